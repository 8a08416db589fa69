#include "payload/zip_reader_win.h"

#include "resources/resource_ids.h"

namespace {

void SendLineToWindow(void* context, const char* line) {
    SendMessageW(static_cast<HWND>(context), WM_PROGRESS_LINE, 0, reinterpret_cast<LPARAM>(line));
}

} // namespace

int ExtractArchive(const char* archivePath, const char* destinationFolder, HWND progressWindow) {
    const ProgressSink sink = {SendLineToWindow, progressWindow};
    return ExtractArchive(archivePath, destinationFolder, progressWindow ? &sink : nullptr);
}
