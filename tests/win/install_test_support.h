// Helpers of the install tests under Wine: a stand-in wizard window with the
// controls the installation reads, a catcher that answers the installation's
// message boxes, and the uninstall entry; the file helpers come from
// tests/support/test_files_win.h.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/product_definition.h"
#include "install/install_sequence_win.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "tests/support/test_files_win.h"

namespace install_test {

// The install tests reach the shared file helpers through this namespace.
using test_files::Exists;
using test_files::ReadFileBytes;
using test_files::RemoveTree;
using test_files::SavedFile;
using test_files::ScratchFolder;
using test_files::WriteFileBytes;

// A popup window owned by a "shell" window, holding the path box, the
// progress list and the check boxes of the wizard, so that the installation's
// GetDlgItem calls find what they find in the real wizard. Its windows are
// Unicode ones, as the wizard's are: an ANSI edit control would keep only
// what the code page has of a path.
struct WizardWindow {
    HWND shell = nullptr;
    HWND dialog = nullptr;

    explicit WizardWindow(const std::string& installPath) {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        shell = CreateWindowExA(0, "STATIC", "shell", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                instance, nullptr);
        dialog = CreateWindowExW(0, WizardClass(), L"wizard", WS_POPUP, 0, 0, 600, 400, shell,
                                 nullptr, instance, nullptr);
        Child("EDIT", installPath, IDC_INSTALL_PATH, 0);
        Child("LISTBOX", "", IDC_PROGRESS_LIST, 0);
        const int boxes[] = {IDC_WHATS_NEW, IDC_START_MENU, IDC_DESKTOP, IDC_DONT_ASK_AGAIN};
        for (int id : boxes)
            Child("BUTTON", "", id, BS_AUTOCHECKBOX);
        const int buttons[] = {IDC_NEXT, IDC_PREVIOUS, IDC_QUIT};
        for (int id : buttons)
            Child("BUTTON", "", id, BS_PUSHBUTTON);
    }
    // The unpacker's lines reach the install sequence as in the real wizard.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PROGRESS_LINE) {
            RecordUnpackedFile(window, reinterpret_cast<const char*>(lParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static const wchar_t* WizardClass() {
        static const wchar_t name[] = L"InstallTestWizard";
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Procedure;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = name;
            registered = RegisterClassW(&wc) != 0;
        }
        return name;
    }
    ~WizardWindow() {
        DestroyWindow(dialog);
        DestroyWindow(shell);
    }
    void Child(const char* windowClass, const std::string& text, int id, DWORD style) {
        CreateWindowExW(0, Wide(windowClass).c_str(), Wide(text).c_str(),
                        WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    }
    void Check(int id, bool ticked) {
        CheckDlgButton(dialog, id, ticked ? BST_CHECKED : BST_UNCHECKED);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        HWND list = GetDlgItem(dialog, IDC_PROGRESS_LIST);
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
            std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
            lines.push_back(Utf8(buffer.data()));
        }
        return lines;
    }
};

// Answers every message box of this process captioned "Message" with OK and
// keeps the texts, so that failure paths can run inside a test.
class MessageBoxCatcher {
  public:
    MessageBoxCatcher() : worker_([this] { Run(); }) {}
    ~MessageBoxCatcher() {
        stop_ = true;
        worker_.join();
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> copy;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            copy = texts_;
        }
        return copy;
    }

  private:
    // Texts are fetched with a time-out: the test's own thread may be busy or
    // waiting for this one, and a plain WM_GETTEXT to its windows would then
    // never return.
    static std::string TextOf(HWND window) {
        char text[2048] = "";
        DWORD_PTR result = 0;
        SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, 200, &result);
        return text;
    }
    static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char windowClass[16] = "";
        GetClassNameA(window, windowClass, sizeof windowClass);
        if (process == GetCurrentProcessId() && strcmp(windowClass, "#32770") == 0 &&
            IsWindowVisible(window) && TextOf(window) == "Message") {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static BOOL CALLBACK LongestText(HWND child, LPARAM longest) {
        const std::string text = TextOf(child);
        std::string& best = *reinterpret_cast<std::string*>(longest);
        if (text.size() > best.size()) best = text;
        return TRUE;
    }
    void Run() {
        while (!stop_) {
            HWND box = nullptr;
            EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
            if (box != nullptr) {
                std::string text;
                EnumChildWindows(box, LongestText, reinterpret_cast<LPARAM>(&text));
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    texts_.push_back(text);
                }
                SendMessageA(box, WM_COMMAND, IDOK, 0);
                while (IsWindow(box) && !stop_)
                    Sleep(10);
            }
            Sleep(20);
        }
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::thread worker_;
};

// The product's uninstall entry in the prefix's registry.
inline const std::string kUninstallKey =
    std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kProduct.ProductName;

inline bool ReadUninstallValue(const char* name, std::string& data, DWORD& size) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey.c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    char buffer[2048] = "";
    DWORD type = 0;
    size = sizeof buffer;
    const bool read = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                                       &size) == ERROR_SUCCESS &&
                      type == REG_SZ;
    RegCloseKey(key);
    data = buffer;
    return read;
}

// Holds the uninstall key's two values for the length of a test and starts
// every test without the key.
struct SavedUninstallKey {
    bool existed[2] = {};
    std::string values[2];
    const char* names[2] = {"DisplayName", "UninstallString"};
    SavedUninstallKey() {
        for (int i = 0; i < 2; ++i) {
            DWORD size;
            existed[i] = ReadUninstallValue(names[i], values[i], size);
        }
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey.c_str());
    }
    ~SavedUninstallKey() {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey.c_str());
        if (!existed[0] && !existed[1]) return;
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey.c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        for (int i = 0; i < 2; ++i) {
            if (existed[i])
                RegSetValueExA(key, names[i], 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(values[i].c_str()),
                               static_cast<DWORD>(values[i].size() + 1));
        }
        RegCloseKey(key);
    }
};

inline bool UninstallKeyExists() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey.c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

} // namespace install_test
