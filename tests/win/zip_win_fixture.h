// A scratch folder under the temporary folder, an archive written into it and
// the reader run with a window that collects the progress lines.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/zip_reader_win.h"
#include "resources/resource_ids.h"
#include "tests/support/test_files_win.h"
#include "tests/unit/zip_test_archive.h"

namespace zipwin {

using test_files::Exists;
using test_files::ReadFileBytes;

// A crash in any later test must fail the run, not end it with status 0.
class KeepSignalsUntouched : public ::testing::Environment {
  public:
    // Runs once before the first test of the whole program, so tests outside the fixture are
    // covered too.
    void SetUp() override { SetExitOnSignals(false); }
};

// The text behind lParam is copied into the vector, so the sender's buffer need only last for the
// call. The window's user data must already point to the vector when a progress line arrives.
inline LRESULT CALLBACK CollectLines(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PROGRESS_LINE) {
        auto* lines =
            reinterpret_cast<std::vector<std::string>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        lines->push_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ZipWinTest : public ::testing::Test {
  protected:
    std::string root; // ends in a backslash
    std::string dest; // no backslash at the end
    std::vector<std::string> lines;
    HWND window = nullptr;

    void SetUp() override {
        SetExitOnSignals(false);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id and tick count keep runs apart, as in zipwin412-90500. If the folder
        // exists all the same, creating it fails and stops the test.
        root = std::string(temp) + "zipwin" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount()) + "\\";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        dest = root + "dest";
        ASSERT_TRUE(CreateDirectoryA(dest.c_str(), nullptr));

        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = CollectLines;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZipWinTestLines";
        // From the second test in a process on, this fails because the class name is taken, and
        // the window uses the first registration.
        RegisterClassA(&windowClass);
        // A message-only window is never shown and receives no broadcasts.
        window = CreateWindowA("ZipWinTestLines", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        // The window keeps the address of this fixture's vector, so it must be destroyed before
        // the fixture is.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&lines));
    }

    void TearDown() override {
        // GoogleTest calls TearDown even when an assertion ended SetUp early, so the window may
        // still be null.
        if (window) DestroyWindow(window);
        test_files::RemoveTree(root);
    }

    // The archive lies beside dest, not in it, and each call replaces the last one. EXPECT is used
    // because ASSERT can't return from a function that has a result.
    std::string WriteArchive(const std::string& bytes) {
        const std::string path = root + "archive.zip";
        EXPECT_TRUE(test_files::WriteFileBytes(path, bytes)) << path;
        return path;
    }

    // Clearing first means lines holds this run's output alone, so a test can extract several
    // times.
    int Extract(const std::string& bytes, const std::string& destination) {
        lines.clear();
        return ExtractArchive(WriteArchive(bytes).c_str(), destination.c_str(), window);
    }
};

// Fields not set here keep their defaults; tests then change the date, time or method on the
// returned copy.
inline ziptest::Member Stored(const std::string& name, const std::string& data) {
    ziptest::Member m;
    m.name = name;
    m.data = data;
    return m;
}

inline std::string ArchiveOf(const std::vector<ziptest::Member>& members) {
    ziptest::Archive a;
    a.members = members;
    return ziptest::Build(a);
}

} // namespace zipwin
