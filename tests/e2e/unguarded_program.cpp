// A program that makes a window without restricting its library search first,
// as most programs do: beside it, a planted library is loaded. The scenarios
// run it to show that the plant works where nothing guards against it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HWND window = CreateWindowExA(0, "BUTTON", "unguarded", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50,
                                  nullptr, nullptr, instance, nullptr);
    if (window != nullptr) DestroyWindow(window);
    return 0;
}
