/*
 * Binds the library at run time: the lookups fill one static table, which callers receive only
 * after every step has succeeded.
 */
#include "ui/common_controls_win.h"

namespace {

typedef BOOL(WINAPI* InitCommonControlsExFunction)(const INITCOMMONCONTROLSEX*);

template <typename Function> bool LookUp(HMODULE library, const char* name, Function& function) {
    // Going through void* avoids compiler warnings about casting between unrelated function types.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

bool LoadInto(CommonControls& controls) {
    HMODULE library = LoadLibraryW(L"comctl32.dll");
    if (library == nullptr) return false;
    InitCommonControlsExFunction initialise = nullptr;
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_TREEVIEW_CLASSES};
    if (LookUp(library, "InitCommonControlsEx", initialise) && initialise(&classes) &&
        LookUp(library, "ImageList_Create", controls.ImageListCreate) &&
        LookUp(library, "ImageList_Add", controls.ImageListAdd) &&
        LookUp(library, "ImageList_GetImageCount", controls.ImageListGetImageCount) &&
        LookUp(library, "ImageList_Destroy", controls.ImageListDestroy))
        return true;
    // Pointers already stored in controls may dangle from here on; returning false keeps the table
    // from being handed out.
    FreeLibrary(library);
    return false;
}

} // namespace

const CommonControls* LoadCommonControls() {
    static CommonControls controls;
    static bool loaded = false;
    // A failure is not remembered: loaded stays false, so the next call tries again from the
    // start.
    if (!loaded) loaded = LoadInto(controls);
    return loaded ? &controls : nullptr;
}
