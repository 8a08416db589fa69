// Measures the install sequence on the payload built into this program and
// compares it with the archive reader alone on the same archive, so that the
// cost the sequence adds (progress lines, record appends, moves, profile) is
// visible. It installs for real: run it in a throwaway Wine prefix. Like the
// installer's start it makes the DDE window and the configuration folders
// first, so it runs on a fresh prefix too.
//
//   install_bench.exe [install folder]
//   install_bench.exe /unpack FOLDER    the unpacking step alone, lines shown
//   install_bench.exe /quiet FOLDER     the same without a window or lines
//
// The two single steps are for timing the whole process from outside, as a
// peer installer is timed; exit status 0 when the files are in FOLDER.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/product_definition.h"
#include "install/config_folders_win.h"
#include "install/folder_path_win.h"
#include "install/install_record_win.h"
#include "install/install_sequence_win.h"
#include "install/program_group_win.h"
#include "payload/crc32.h"
#include "payload/unpack_payload_win.h"
#include "payload/zip_reader.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"

namespace {

int g_lineCount = 0;
double g_lineSeconds = 0; // spent showing and recording the unpacker's lines
double g_writeSeconds = 0;

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PROGRESS_LINE) {
        ++g_lineCount;
        const double start = Now();
        RecordUnpackedFile(window, reinterpret_cast<const char*>(lParam));
        g_lineSeconds += Now() - start;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A visible stand-in for the wizard dialog: the controls the sequence reads,
// painted as the real ones are.
HWND CreateBenchWindow(const std::string& installPath) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BenchWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "InstallBench";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "Install sequence benchmark",
                                  WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                  instance, nullptr);
    struct Control {
        const char* windowClass;
        int id;
        DWORD style;
        int y;
    };
    const Control controls[] = {
        {"EDIT", IDC_INSTALL_PATH, 0, 0},
        {"LISTBOX", IDC_PROGRESS_LIST, WS_VSCROLL, 30},
        {"BUTTON", IDC_NEXT, BS_PUSHBUTTON, 400},
        {"BUTTON", IDC_PREVIOUS, BS_PUSHBUTTON, 400},
        {"BUTTON", IDC_QUIT, BS_PUSHBUTTON, 400},
        {"BUTTON", IDC_DESKTOP, BS_AUTOCHECKBOX, 430},
        {"BUTTON", IDC_START_MENU, BS_AUTOCHECKBOX, 430},
    };
    for (const Control& c : controls) {
        CreateWindowExA(0, c.windowClass, "", WS_CHILD | WS_VISIBLE | c.style, 0, c.y, 600,
                        c.id == IDC_PROGRESS_LIST ? 360 : 24, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    }
    SetDlgItemTextA(window, IDC_INSTALL_PATH, installPath.c_str());
    UpdateWindow(window);
    return window;
}

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// The reader alone: the payload's CRC-32 checked and the payload written out
// (not timed), then extracted without a progress receiver.
double TimeReaderAlone(const std::string& folder) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kProduct.PayloadResource), RT_RCDATA);
    if (found == nullptr) return -1;
    const void* bytes = LockResource(LoadResource(nullptr, found));
    const DWORD size = SizeofResource(nullptr, found);
    // The check that UnpackPayload makes first belongs to the reader's figure:
    // a peer installer checks its data too before unpacking it.
    const double checkStart = Now();
    if (ComputeCrc32(0, bytes, size) != kProduct.PayloadChecksum) return -1;
    const double checkSeconds = Now() - checkStart;
    const double writeStart = Now();
    const char* written = WritePayloadToTempFile(bytes, size);
    g_writeSeconds = Now() - writeStart;
    if (written == nullptr) return -1;
    const std::string archive = written;
    CreateFolderPath((folder + "\\").c_str());
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const int code = ExtractArchive(archive.c_str(), (folder + "\\").c_str(), nullptr);
    QueryPerformanceCounter(&end);
    DeleteFileA(archive.c_str());
    return code == 0 ? checkSeconds + Seconds(start, end) : -1;
}

// The unpacking step as the sequence runs it: payload check, temporary file,
// extraction, and every line shown and recorded in the window.
double TimeUnpacking(HWND window, const std::string& folder) {
    SetDlgItemTextA(window, IDC_INSTALL_PATH, folder.c_str());
    CreateFolderPath((folder + "\\").c_str());
    StartInstalledFileRecord(window, "", folder.c_str(), kProduct.ProductName);
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const int unpacked = UnpackPayload(kProduct.PayloadResource, (folder + "\\").c_str(), window);
    QueryPerformanceCounter(&end);
    SendDlgItemMessageA(window, IDC_PROGRESS_LIST, LB_RESETCONTENT, 0, 0);
    return unpacked ? Seconds(start, end) : -1;
}

void Report(const char* what, double seconds, double mib, double readerSeconds) {
    printf("%-28s %7.3f s  %6.1f MiB/s", what, seconds, mib / seconds);
    if (readerSeconds > 0 && seconds != readerSeconds)
        printf("  (+%.1f%% over the reader)", 100.0 * (seconds - readerSeconds) / readerSeconds);
    printf("\n");
}

// One step on its own, for a run timed from outside: the process's start,
// the loading of this image with its payload and the end count with it, as
// they do for the peer. No message box may stop the run, so failures end it
// with status 1 (and go to standard output). Without lines it is the
// unpacker's own calls with no window (check, temporary file, reader), each
// timed.
int RunSingleStep(bool withLines, const std::string& folder) {
    g_silent = true;
    if (!withLines) {
        const double readerSeconds = TimeReaderAlone(folder);
        if (readerSeconds < 0) return 1;
        printf("unpacking step: %.3f s, 0 member lines, lines shown and recorded 0 s\n",
               readerSeconds + g_writeSeconds);
        printf("reader alone, with the CRC-32 check: %.3f s; temporary file %.3f s\n",
               readerSeconds, g_writeSeconds);
        return 0;
    }
    HWND window = CreateBenchWindow(folder);
    const std::string destination = folder + "\\";
    CreateFolderPath(destination.c_str());
    StartInstalledFileRecord(window, "", folder.c_str(), kProduct.ProductName);
    const double start = Now();
    const int unpacked = UnpackPayload(kProduct.PayloadResource, destination.c_str(), window);
    const double seconds = Now() - start;
    printf("unpacking step: %.3f s, %d member lines, lines shown and recorded %.3f s\n", seconds,
           g_lineCount, g_lineSeconds);
    DestroyWindow(window);
    return unpacked ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    g_instance = GetModuleHandleA(nullptr);
    if (argc == 3 && (strcmp(argv[1], "/unpack") == 0 || strcmp(argv[1], "/quiet") == 0))
        return RunSingleStep(strcmp(argv[1], "/unpack") == 0, argv[2]);
    CreateDdeWindow(g_instance, nullptr);
    const std::string installPath = argc > 1 ? argv[1] : "C:\\bench\\Tessarine";

    const double readerSeconds = TimeReaderAlone(installPath + ".reader");
    HWND window = CreateBenchWindow(installPath);
    CreateConfigFolder(window);
    CreateConfigSubfolder(window, kProduct.ConfigSubfolder);
    const double unpackSeconds = TimeUnpacking(window, installPath + ".unpack");
    const double lineSeconds = g_lineSeconds;
    const int lineCount = g_lineCount;

    SetDlgItemTextA(window, IDC_INSTALL_PATH, installPath.c_str());
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    RunInstallSequence(window);
    QueryPerformanceCounter(&end);
    const double sequenceSeconds = Seconds(start, end);

    const bool installed = IsWindowEnabled(GetDlgItem(window, IDC_QUIT)) != 0;
    const double mib = kProduct.PayloadLength / (1024.0 * 1024.0);
    printf("payload: %.2f MiB, %d member lines, install %s\n", mib, lineCount,
           installed ? "succeeded" : "FAILED");
    Report("reader and CRC-32 check:", readerSeconds, mib, readerSeconds);
    Report("unpacking step:", unpackSeconds, mib, readerSeconds);
    Report("whole install sequence:", sequenceSeconds, mib, readerSeconds);
    printf("of the unpacking step: temporary file %.3f s, lines shown and recorded %.3f s "
           "(%.1f ms a line)\n",
           g_writeSeconds, lineSeconds, 1000.0 * lineSeconds / (lineCount > 0 ? lineCount : 1));
    DestroyWindow(window);
    return installed && readerSeconds > 0 && unpackSeconds > 0 ? 0 : 1;
}
