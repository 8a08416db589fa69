// A scratch folder under the temporary folder, an archive written into it and
// the reader run with a window that collects the progress lines.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/zip_reader_win.h"
#include "resources/resource_ids.h"
#include "tests/unit/zip_test_archive.h"

namespace zipwin {

// A crash in any later test must fail the run, not end it with status 0.
class KeepSignalsUntouched : public ::testing::Environment {
  public:
    void SetUp() override { SetExitOnSignals(false); }
};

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
        root = std::string(temp) + "zipwin" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount()) + "\\";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        dest = root + "dest";
        ASSERT_TRUE(CreateDirectoryA(dest.c_str(), nullptr));

        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = CollectLines;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZipWinTestLines";
        RegisterClassA(&windowClass);
        window = CreateWindowA("ZipWinTestLines", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&lines));
    }

    void TearDown() override {
        if (window) DestroyWindow(window);
        RemoveTree(root);
    }

    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                std::string path = folder + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path + "\\");
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string WriteArchive(const std::string& bytes) {
        std::string path = root + "archive.zip";
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return path;
    }

    int Extract(const std::string& bytes, const std::string& destination) {
        lines.clear();
        return ExtractArchive(WriteArchive(bytes).c_str(), destination.c_str(), window);
    }

    static bool Exists(const std::string& path) {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    static std::string Read(const std::string& path) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return "<missing>";
        std::string content(GetFileSize(file, nullptr), '\0');
        DWORD got = 0;
        if (!content.empty())
            ReadFile(file, &content[0], static_cast<DWORD>(content.size()), &got, nullptr);
        CloseHandle(file);
        return content;
    }
};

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
