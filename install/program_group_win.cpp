// Until the DDE conversation is built: the hidden DDE window exists (start-up
// needs it), and the group step reports failure.
#include "install/program_group.h"

namespace {
const char kDdeClass[] = "ddeClass";
}

HWND CreateDdeWindow(HINSTANCE instance, HINSTANCE previousInstance) {
    if (previousInstance == nullptr) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = instance;
        wc.lpszClassName = kDdeClass;
        if (!RegisterClassA(&wc)) return nullptr;
    }
    return CreateWindowExA(0, kDdeClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

int CreateProgramGroup(HWND, const char*, const char*) { return 0; }
