/*
 * Wraps a window handle in a ProgressSink, so that the archive reader can report to a window
 * without knowing about windows.
 */
#include "payload/zip_reader_win.h"

#include "install/progress_list_win.h"
#include "resources/resource_ids.h"

namespace {

void SendLineToWindow(void* context, const char* line) {
    // SendMessageW returns only after the window has handled the line, so the text stays valid
    // while the handler reads it.
    SendMessageW(static_cast<HWND>(context), WM_PROGRESS_LINE, 0, reinterpret_cast<LPARAM>(line));
}

void ShowLinesInTime(void*) { TickProgressList(); }

} // namespace

int ExtractArchive(const char* archivePath, const char* destinationFolder, HWND progressWindow) {
    const ProgressSink sink = {SendLineToWindow, progressWindow, ShowLinesInTime};
    return ExtractArchive(archivePath, destinationFolder, progressWindow ? &sink : nullptr);
}
