// The reader runs on a thread of its own while the window's thread hands its
// lines to the window, in order, and draws the progress list: a drawing of
// the list costs about as much as a frame of decoding, and the decoding no
// longer waits for it. The window's thread takes no messages meanwhile, as
// when it ran the reader itself: each line reaches the window by a direct
// call of its procedure, and input waits until the step is over.
#include "payload/zip_reader_win.h"

#include <process.h>

#include <string>
#include <vector>

#include "install/progress_list_win.h"
#include "resources/resource_ids.h"

namespace {

void SendLineToWindow(void* context, const char* line) {
    SendMessageW(static_cast<HWND>(context), WM_PROGRESS_LINE, 0, reinterpret_cast<LPARAM>(line));
}

void ShowLinesInTime(void*) { TickProgressList(); }

// The lines the reader has sent and the window has not yet been handed.
struct LineQueue {
    CRITICAL_SECTION lock;
    std::vector<std::string> lines;
    HANDLE added = nullptr; // set at each line
};

struct Extraction {
    const char* archivePath;
    const char* destinationFolder;
    LineQueue queue;
    int code = 0; // the reader's, once its thread has ended
};

void QueueLine(void* context, const char* line) {
    LineQueue& queue = *static_cast<LineQueue*>(context);
    EnterCriticalSection(&queue.lock);
    queue.lines.emplace_back(line);
    LeaveCriticalSection(&queue.lock);
    SetEvent(queue.added);
}

unsigned __stdcall ExtractOnItsOwnThread(void* parameter) {
    Extraction& extraction = *static_cast<Extraction*>(parameter);
    const ProgressSink sink = {QueueLine, &extraction.queue, nullptr};
    extraction.code = ExtractArchive(extraction.archivePath, extraction.destinationFolder, &sink);
    return 0;
}

void HandLinesTo(HWND window, LineQueue& queue) {
    std::vector<std::string> taken;
    EnterCriticalSection(&queue.lock);
    taken.swap(queue.lines);
    LeaveCriticalSection(&queue.lock);
    for (const std::string& line : taken)
        SendLineToWindow(window, line.c_str());
}

// Where no thread can be made, the reader runs here and draws the list from
// its own ticks.
int ExtractOnThisThread(const char* archivePath, const char* destinationFolder, HWND window) {
    const ProgressSink sink = {SendLineToWindow, window, ShowLinesInTime};
    return ExtractArchive(archivePath, destinationFolder, &sink);
}

} // namespace

int ExtractArchive(const char* archivePath, const char* destinationFolder, HWND progressWindow) {
    if (progressWindow == nullptr) {
        const ProgressSink* none = nullptr;
        return ExtractArchive(archivePath, destinationFolder, none);
    }
    Extraction extraction;
    extraction.archivePath = archivePath;
    extraction.destinationFolder = destinationFolder;
    LineQueue& queue = extraction.queue;
    queue.added = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (queue.added == nullptr)
        return ExtractOnThisThread(archivePath, destinationFolder, progressWindow);
    InitializeCriticalSection(&queue.lock);
    HANDLE reader = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, ExtractOnItsOwnThread, &extraction, 0, nullptr));
    if (reader == nullptr) {
        DeleteCriticalSection(&queue.lock);
        CloseHandle(queue.added);
        return ExtractOnThisThread(archivePath, destinationFolder, progressWindow);
    }

    // Woken by each line, by the end of the reader, and when held lines are
    // due to be drawn.
    const HANDLE awaited[] = {reader, queue.added};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, awaited, FALSE, ProgressListWaitMs());
        if (woken == WAIT_FAILED) WaitForSingleObject(reader, INFINITE);
        HandLinesTo(progressWindow, queue);
        TickProgressList();
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) break;
    }
    // The reader has ended: whatever it sent last has been handed over.
    CloseHandle(reader);
    DeleteCriticalSection(&queue.lock);
    CloseHandle(queue.added);
    return extraction.code;
}
