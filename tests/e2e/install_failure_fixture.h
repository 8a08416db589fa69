// The fixtures of the scenarios in which the installation gives up: the walk
// into the installation until the installer ends, what is due by then, and
// the volumes of the fault scenarios.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "installation_fixture.h"

class InstallFailure : public InstallationScenario {
  protected:
    // Runs into the installation and waits for the installer to give up.
    void InstallUntilItEnds(const std::string& exePath = "") {
        ASSERT_NO_FATAL_FAILURE(StartInstallation("", exePath));
        ASSERT_NO_FATAL_FAILURE(ExpectEnded(kInstallWaitMs));
    }
    std::vector<std::string> StartupAnd(const std::string& failure) const {
        std::vector<std::string> messages = ExpectedStartupMessages();
        messages.push_back(failure);
        return messages;
    }
    // The record's header and the three files the sequence names first.
    std::vector<ExpectedLine> RecordStart() const {
        std::vector<ExpectedLine> head = ExpectedRecordHead({}, folders_);
        head.resize(12);
        return head;
    }
    // A text file holding exactly these lines.
    void ExpectFileLines(const std::string& path, const std::vector<ExpectedLine>& lines) const {
        const std::vector<std::string> actual = ReadLinesOf(path);
        EXPECT_TRUE(LinesMatch(actual, 0, lines)) << path;
        EXPECT_EQ(actual.size(), lines.size()) << path;
    }
    // What a failure before the first member leaves: the log's header lines
    // and the failure, the record's start, nothing unpacked, no temporary
    // file (none matches the pattern), and so no uninstaller for an entry.
    void ExpectNothingUnpacked(const std::string& failure, const std::string& tempFiles) const {
        std::vector<ExpectedLine> log = ExpectedLogHead({}, folders_);
        log.push_back({failure});
        ExpectFileLines(folders_.install + "InstallLog.txt", log);
        ExpectFileLines(folders_.install + "INSTALLD.TXT", RecordStart());
        ExpectUninstallEntry(Uninstaller::Nowhere);
        EXPECT_EQ(FilesIn(folders_.install),
                  (std::vector<std::string>{"INSTALLD.TXT", "InstallLog.txt"}));
        EXPECT_TRUE(FilesMatching(tempFiles).empty()) << "a temporary file was left";
    }
    // The four lines the sequence adds first, as the progress list holds them.
    std::vector<ExpectedLine> ProgressHead() const {
        std::vector<ExpectedLine> head = ExpectedLogHead({}, folders_);
        head.erase(head.begin(), head.begin() + 2);
        return head;
    }
    // Keeps the progress list as it is when the message box with this text
    // shows: where the log cannot be written, that is all there is to read.
    void KeepProgressListAt(const std::string& text) {
        run_.onMessageBox = [this, text](const std::string& shown) {
            if (shown == text) ReadProgressList(run_, listAtMessage_);
        };
    }

    std::vector<std::string> listAtMessage_;
};

// Every member's file in the folder with its whole bytes.
inline void ExpectWholeMembers(const std::string& folder,
                               const std::vector<PayloadMember>& members) {
    for (const PayloadMember& m : members) {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes(folder + m.name, bytes)) << "missing: " << m.name;
        EXPECT_EQ(bytes.size(), m.size) << m.name;
        EXPECT_EQ(Crc32Of(bytes), m.crc) << m.name;
    }
}

inline std::string EnvironmentText(const char* name) {
    char value[1024] = "";
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? value : "";
}

// Fault scenarios on volumes of their own, which the runner mounts: S: of
// 2 MiB, less than the payload, and R: read-only with an empty folder
// Tessarine.
class VolumeFault : public InstallFailure {
  protected:
    void SetUp() override {
        const std::string unavailable = EnvironmentText("TESSARINE_VOLUMES_UNAVAILABLE");
        if (!unavailable.empty()) GTEST_SKIP() << "no test volumes: " << unavailable;
        ASSERT_TRUE(FolderExists("S:\\") && FolderExists("R:\\Tessarine"))
            << "the runner made no volumes (is TESSARINE_E2E_VOLUMES set?)";
        InstallFailure::SetUp();
    }
    void TearDown() override {
        InstallFailure::TearDown();
        for (const auto& saved : savedTemp_)
            SetEnvironmentVariableA(saved.first.c_str(),
                                    saved.second.empty() ? nullptr : saved.second.c_str());
    }
    // The installer, started from here, takes its temporary folder from us.
    void UseTempFolder(const std::string& folder) {
        for (const char* name : {"TEMP", "TMP"}) {
            savedTemp_[name] = EnvironmentText(name);
            SetEnvironmentVariableA(name, folder.c_str());
        }
    }

    std::map<std::string, std::string> savedTemp_;
};
