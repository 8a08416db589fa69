// Payload unpacking: checks the embedded archive against the length and
// CRC-32 fixed when the installer was built, writes it to a temporary file
// and has the archive reader extract it. Every failure is shown twice (a
// message box and a progress line) and no temporary file outlives the call.
#include "payload/unpack_payload_win.h"

#include <string>

#include "config/product_definition.h"
#include "install/install_outcome.h"
#include "install/progress_list_win.h"
#include "install/wide_text_win.h"
#include "payload/crc32.h"
#include "payload/zip_reader_win.h"
#include "shell/app_state_win.h"

namespace {

const char kNoMemoryText[] =
    "There has been an internal error: the installer could not allocate sufficient memory. "
    "Please terminate all other applications running on this system and run this installation "
    "again.";
const char kNoTempFileText[] =
    "There has been an internal error: there is insuffcient space on your primary hard drive or "
    "temporary partition. Please perform a Windows Disk Cleanup operation and run this installer "
    "again.";
const char kExtractionFailedText[] =
    "There has been an internal error: one or more files could not be installed.\n\nThis is "
    "usually caused by an earlier version of the software you're trying to install which is "
    "already running, security applications running on your system preventing the installation "
    "or insufficient space on your destination drive.\n\nPlease check these issues and run this "
    "installer again.";

std::string DamagedText() {
    return std::string("There has been an internal error: this archive in installer has been "
                       "damaged or tampered with. Please download a new copy of the installer "
                       "from ") +
           kProduct.HomePageAddress + " .";
}

// The module whose resources hold the payload: the program itself, unless
// start-up named another.
HMODULE PayloadModule() { return g_instance != nullptr ? g_instance : GetModuleHandleW(nullptr); }

// Shows the wait cursor from construction on. There is no destructor to undo it, so every way out
// of UnpackPayload has to call Restore, which does nothing the second time because it clears the
// kept handle.
struct WaitCursor {
    HCURSOR kept = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    void Restore() {
        if (kept != nullptr) SetCursor(kept);
        kept = nullptr;
    }
};

// Puts the cursor back before the message box opens, so the user does not answer it under an
// hourglass. Pass null for loaded while no resource is held. The result is 0 so that UnpackPayload
// can return the call directly.
int ReportFailure(HWND dialog, WaitCursor& cursor, int outcome, const char* text, HGLOBAL loaded) {
    cursor.Restore();
    NoteInstallFailure(outcome);
    TellUser(nullptr, dialog, text);
    if (loaded != nullptr) FreeResource(loaded);
    return 0;
}

// Where the temporary file goes when the system makes up no name: the root
// of the temporary folder's drive, or of C: when that has no drive letter.
std::wstring FallbackTempFileName(const wchar_t* tempFolder) {
    wchar_t drive = L'C';
    // "D:\Temp\" gives "D:\TEMP$$$.$$$"; an empty folder or a network path such as "\\host\share\"
    // keeps C.
    if (tempFolder[0] != L'\0' && tempFolder[1] == L':' && IsCharAlphaW(tempFolder[0]))
        drive = tempFolder[0];
    return std::wstring(1, drive) + L":\\TEMP$$$.$$$";
}

} // namespace

// Returns the file's name in UTF-8, or null on failure. The text lives in a static string that the
// next successful call overwrites, so callers must copy what they want to keep.
const char* WritePayloadToTempFile(const void* data, unsigned long length) {
    static std::string tempFileName;
    wchar_t tempFolder[MAX_PATH] = L"";
    wchar_t madeName[MAX_PATH] = L"";
    const DWORD folderLength = GetTempPathW(MAX_PATH, tempFolder);
    // GetTempPathW returns 0 on failure and the size it needs when the buffer is too small. Either
    // way the folder is emptied, which sends the name choice below to the fallback.
    if (folderLength == 0 || folderLength >= MAX_PATH) tempFolder[0] = L'\0';
    const std::wstring name =
        tempFolder[0] != L'\0' &&
                GetTempFileNameW(tempFolder, Wide(kProduct.TempFilePrefix).c_str(), 0, madeName) !=
                    0
            ? std::wstring(madeName)
            : FallbackTempFileName(tempFolder);

    // With 0 as its number, GetTempFileNameW has already created an empty file under the made-up
    // name; it is removed here and created anew below.
    DeleteFileW(name.c_str());
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, data, length, &written, nullptr);
    const BOOL closed = CloseHandle(file);
    // A short write or a failed close counts as a failure too, and the partial file is deleted so
    // that nothing is left behind.
    if (!wrote || written != length || !closed) {
        DeleteFileW(name.c_str());
        return nullptr;
    }
    tempFileName = Utf8(name);
    return tempFileName.c_str();
}

int UnpackPayload(int resourceId, const char* destination, HWND dialog) {
    WaitCursor cursor;
    HMODULE module = PayloadModule();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    // A resource that cannot be found ends up here as well, since loaded is then null.
    if (loaded == nullptr)
        return ReportFailure(dialog, cursor, kDamagedPayload, DamagedText().c_str(), nullptr);

    const void* bytes = LockResource(loaded);
    if (bytes == nullptr)
        return ReportFailure(dialog, cursor, kInternalError, kNoMemoryText, loaded);

    const DWORD size = SizeofResource(module, found);
    // The length is compared first, so the checksum is computed only over data of the expected
    // size.
    if (size != kProduct.PayloadLength || ComputeCrc32(0, bytes, size) != kProduct.PayloadChecksum)
        return ReportFailure(dialog, cursor, kDamagedPayload, DamagedText().c_str(), loaded);

    const char* written = WritePayloadToTempFile(bytes, size);
    if (written == nullptr)
        return ReportFailure(dialog, cursor, kNotEnoughSpace, kNoTempFileText, loaded);

    // Copied out of the static buffer, because the name is needed again after extraction to delete
    // the file.
    const std::string archive = written;
    const std::string folder = destination != nullptr ? destination : "";
    FreeResource(loaded);

    const int code = ExtractArchive(archive.c_str(), folder.c_str(), dialog);
    // Runs whatever the extraction returned, and before the failure message, so the file does not
    // linger while the box waits for an answer.
    DeleteFileW(Wide(archive).c_str());
    cursor.Restore();

    if (code == 0) return 1;
    TellUser(nullptr, dialog, kExtractionFailedText);
    return 0;
}
