/*
 * Finds the installer's dialogs by caption, reads the folder tree of the chooser and works its
 * controls from the test's own process. A dialog handle comes first; the tree is then copied into
 * a flat vector whose item handles feed the select and double-click calls. That vector is a
 * snapshot, so it has to be read again after the tree changes. Tree messages that point to data
 * use a block in the installer's memory, while handles travel as plain message values. Clicks and
 * selections are posted, then SyncWithInstaller waits until they are handled.
 */
#include "robot_chooser.h"

#include <tlhelp32.h>

#include <cstring>

#include "resources/resource_ids.h"
#include "robot_internal.h"

using namespace robot_internal;

// The header's extern declarations give these constants external linkage; without that include,
// const would keep them private to this file. They are matched against window captions, so they
// must equal the installer's dialog titles.
const char kFolderChooserCaption[] = "New Folder";
const char kNewFolderNameCaption[] = "New Folder Name";

namespace {

// The system's window class for dialogs. Message boxes share it, so only the caption tells one
// dialog from another.
const char kDialogClass[] = "#32770";
// Room for 1023 characters and the terminator; a longer item text is cut.
const size_t kItemTextCapacity = 1024; // wide characters

// A block of memory in the installer's process, for messages whose data the
// window server does not carry across.
class RemoteBlock {
  public:
    // The process handle is borrowed and must stay open until the block is destroyed, because the
    // destructor frees through it. Allocation can fail, so callers check ok() before using the
    // block.
    RemoteBlock(HANDLE process, size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size,
                                                     MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    ~RemoteBlock() {
        // MEM_RELEASE requires a size of 0 and frees the whole allocation.
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    // A copy would free the same remote address a second time.
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    bool ok() const { return address_ != nullptr; }
    // The result is an address in the installer's process: it may be put in a message or passed to
    // Read and Write, but never dereferenced here. Offsets are not checked against the block's
    // size.
    char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool Write(size_t offset, const void* data, size_t size) const {
        SIZE_T done = 0;
        // A partial transfer counts as a failure, here and in Read.
        return WriteProcessMemory(process_, at(offset), data, size, &done) && done == size;
    }
    bool Read(size_t offset, void* data, size_t size) const {
        SIZE_T done = 0;
        return ReadProcessMemory(process_, at(offset), data, size, &done) && done == size;
    }

  private:
    HANDLE process_;
    void* address_;
};

// The item handle is passed and returned by value, so this message needs no remote block.
HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, UINT relation) {
    DWORD_PTR next = 0;
    if (!SendWithTimeout(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item), &next))
        return nullptr;
    return reinterpret_cast<HTREEITEM>(next);
}

// One item's text, state and images, through a TVITEMW and its text buffer
// placed in the installer's memory.
bool ReadTreeItem(InstallerRun& run, HWND tree, FolderTreeItem& item) {
    // The block holds the TVITEMW first and the text buffer right behind it. The structure has
    // this program's layout, so the installer must have the same pointer size.
    const size_t textOffset = sizeof(TVITEMW);
    RemoteBlock block(run.process.hProcess, textOffset + kItemTextCapacity * sizeof(wchar_t));
    if (!block.ok()) return false;
    TVITEMW query = {};
    query.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    query.hItem = item.handle;
    // The tree reports only the state bits named in this mask.
    query.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
    query.pszText = reinterpret_cast<wchar_t*>(block.at(textOffset));
    query.cchTextMax = kItemTextCapacity;
    const wchar_t none = L'\0';
    DWORD_PTR answered = 0;
    // The request and an empty text must be in place before the message is sent. A zero answer
    // means that the tree did not fill in the item, so nothing is read back.
    if (!block.Write(0, &query, sizeof query) || !block.Write(textOffset, &none, sizeof none) ||
        !SendWithTimeout(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.at(0)), &answered) ||
        !answered || !block.Read(0, &query, sizeof query))
        return false;
    std::vector<wchar_t> text(kItemTextCapacity, L'\0');
    if (!block.Read(textOffset, &text[0], text.size() * sizeof(wchar_t))) return false;
    // Guarantees that wcslen stops inside the buffer even if it came back full.
    text.back() = L'\0';
    item.text = To1252(&text[0], static_cast<int>(wcslen(&text[0])));
    item.selected = (query.state & TVIS_SELECTED) != 0;
    item.expanded = (query.state & TVIS_EXPANDED) != 0;
    item.image = query.iImage;
    item.selectedImage = query.iSelectedImage;
    return true;
}

// Walks the siblings from first and goes down into each before the next, which gives display
// order. A null first is an empty level and succeeds. After a failure, items keeps what was read
// so far.
bool ReadSubtree(InstallerRun& run, HWND tree, HTREEITEM first, const FolderTreeItem* parent,
                 std::vector<FolderTreeItem>& items) {
    for (HTREEITEM handle = first; handle != nullptr;
         handle = NextTreeItem(tree, handle, TVGN_NEXT)) {
        FolderTreeItem item;
        item.handle = handle;
        item.parent = parent ? parent->handle : nullptr;
        item.depth = parent ? parent->depth + 1 : 0;
        if (!ReadTreeItem(run, tree, item)) return false;
        // The parent's path already ends in a backslash: "C:\" and the text "APPS" give "C:\APPS",
        // and the next line makes it "C:\APPS\". A text that ends in a backslash itself gets no
        // second one.
        item.path = (parent ? parent->path : std::string()) + item.text;
        if (item.path.empty() || item.path.back() != '\\') item.path += '\\';
        items.push_back(item);
        const FolderTreeItem copy = item; // items may move while the subtree is read
        if (!ReadSubtree(run, tree, NextTreeItem(tree, handle, TVGN_CHILD), &copy, items))
            return false;
    }
    return true;
}

HWND TreeOf(HWND chooser) { return GetDlgItem(chooser, IDC_FOLDER_TREE); }

// A modal dialog or message box disables its owner but not the owner's controls, so the dialog is
// tested as well as the control.
bool CanBeClicked(HWND dialog, HWND control) {
    return control && IsWindowVisible(control) && IsWindowEnabled(control) &&
           IsWindowEnabled(dialog);
}

} // namespace

HWND FindInstallerDialog(InstallerRun& run, const char* caption) {
    // Before the installer is started there is no process to search.
    if (!run.process.hProcess) return nullptr;
    std::vector<HWND> found =
        FindTopLevel(run.process.dwProcessId, nullptr, kDialogClass, caption, true);
    return found.empty() ? nullptr : found[0];
}

bool WaitForInstallerDialog(InstallerRun& run, const char* caption, HWND& dialog, DWORD timeoutMs) {
    // Kept in a named string so that the pointer given to WaitUntil stays valid for the whole
    // wait.
    const std::string what = std::string("the dialog \"") + caption + "\"";
    // The predicate stores each search result in dialog, so dialog is null whenever the wait
    // fails.
    return WaitUntil(
        run, [&] { return (dialog = FindInstallerDialog(run, caption)) != nullptr; }, timeoutMs,
        what.c_str());
}

// WaitUntil tests the predicate before it looks at the process, so a dialog that vanished because
// the installer ended still counts as closed.
bool WaitForDialogClosed(InstallerRun& run, HWND dialog, DWORD timeoutMs) {
    return WaitUntil(
        run, [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeoutMs,
        "a dialog to close");
}

bool ReadFolderTree(InstallerRun& run, HWND chooser, std::vector<FolderTreeItem>& items) {
    items.clear();
    HWND tree = TreeOf(chooser);
    if (!tree) {
        run.error = "the chooser has no tree";
        return false;
    }
    // TVGN_ROOT yields the first top-level item; the other drives are reached as its siblings.
    if (!ReadSubtree(run, tree, NextTreeItem(tree, nullptr, TVGN_ROOT), nullptr, items)) {
        run.error = "could not read the chooser's tree";
        return false;
    }
    return true;
}

// With "c:\apps", the search is for "c:\apps\", which matches an item path "C:\Apps\". The pointer
// returned points into items and is valid only while that vector is unchanged.
const FolderTreeItem* FindTreeItem(const std::vector<FolderTreeItem>& items,
                                   const std::string& path) {
    std::string wanted = path;
    if (wanted.empty() || wanted.back() != '\\') wanted += '\\';
    for (const FolderTreeItem& item : items)
        if (_stricmp(item.path.c_str(), wanted.c_str()) == 0) return &item;
    return nullptr;
}

std::vector<FolderTreeItem> TreeChildren(const std::vector<FolderTreeItem>& items,
                                         HTREEITEM parent) {
    std::vector<FolderTreeItem> children;
    for (const FolderTreeItem& item : items)
        if (item.parent == parent) children.push_back(item);
    return children;
}

bool SelectTreeItem(InstallerRun& run, HWND chooser, HTREEITEM item) {
    HWND tree = TreeOf(chooser);
    if (!CanBeClicked(chooser, tree) ||
        !PostMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item))) {
        run.error = "could not select a tree item";
        return false;
    }
    // Success means that the message was handled, not that the tree accepted the selection; read
    // the tree again to see that.
    return SyncWithInstaller(run);
}

bool DoubleClickTreeItem(InstallerRun& run, HWND chooser, HTREEITEM item) {
    HWND tree = TreeOf(chooser);
    RemoteBlock block(run.process.hProcess, sizeof(RECT));
    RECT label = {};
    // TVM_GETITEMRECT expects the item handle in the first bytes of the same RECT that it fills
    // in.
    std::memcpy(&label, &item, sizeof item); // the item goes in, its rectangle comes out
    DWORD_PTR found = 0;
    // TRUE asks for the rectangle of the text alone, without icon or indentation. An item under a
    // collapsed parent has no rectangle, and the call fails.
    if (!CanBeClicked(chooser, tree) || !block.ok() || !block.Write(0, &label, sizeof label) ||
        !SendWithTimeout(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block.at(0)),
                         &found) ||
        !found || !block.Read(0, &label, sizeof label)) {
        run.error = "could not find a tree item's label to double-click";
        return false;
    }
    // The middle of the label in the tree's client coordinates: left 40, right 100, top 16 and
    // bottom 32 give the point (70, 24).
    const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    // The order in which Windows delivers a real double click: the second press arrives as
    // WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN.
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(tree, WM_LBUTTONUP, 0, at);
    PostMessageW(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(tree, WM_LBUTTONUP, 0, at);
    return SyncWithInstaller(run);
}

bool ClickDialogButton(InstallerRun& run, HWND dialog, int id) {
    // Looked up once, before the wait: an ID the dialog does not have uses up the whole timeout
    // and then fails.
    HWND button = GetDlgItem(dialog, id);
    // A message box that was just dismissed gives its owner back only when
    // the installer has returned from it: wait for that as a person would.
    const bool clickable = WaitUntil(
        run, [&] { return CanBeClicked(dialog, button); }, kDefaultWaitMs, "a dialog button");
    // Posted, because a click may open a modal dialog and a sent message would not return until
    // that closed. The error set here replaces the one from WaitUntil.
    if (!clickable || !PostMessageW(button, BM_CLICK, 0, 0)) {
        run.error = "button " + std::to_string(id) + " of a dialog cannot be clicked";
        return false;
    }
    return SyncWithInstaller(run);
}

bool SetDialogItemText(InstallerRun& run, HWND dialog, int id, const std::string& text) {
    HWND control = GetDlgItem(dialog, id);
    // Code page 1252 has one byte per character, so the wide text has as many elements as the
    // input. An empty text skips the conversion, which rejects a zero length.
    std::wstring wide(text.size(), L'\0');
    if (!text.empty())
        MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                            static_cast<int>(wide.size()));
    DWORD_PTR done = 0;
    // The system carries WM_SETTEXT's string across processes itself, so no remote block is
    // needed.
    if (!control ||
        !SendWithTimeout(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()), &done)) {
        run.error = "could not set the text of control " + std::to_string(id);
        return false;
    }
    return true;
}

// A missing control gives an empty string, the same as a control without text.
std::string GetDialogItemText(InstallerRun&, HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    std::string text;
    if (control && !ControlTextOf(control, text)) text = ServerText(control);
    return text;
}

bool InstallerHasLoaded(InstallerRun& run, const char* libraryName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, run.process.dwProcessId);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    MODULEENTRY32 module = {};
    // Module32First fails unless the size is set beforehand.
    module.dwSize = sizeof module;
    bool found = false;
    for (BOOL more = Module32First(snapshot, &module); more && !found;
         more = Module32Next(snapshot, &module))
        found = _stricmp(module.szModule, libraryName) == 0;
    CloseHandle(snapshot);
    return found;
}
