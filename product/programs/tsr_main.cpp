// tsr.exe: Tessarine, the topic catalogue. The main window lists the
// catalogue's top-level categories on the left and the topics of the chosen
// one on the right, drawn in the colours of the chosen theme library.
#include "catalogue.h"
#include "product_info.h"
#include "program_folder.h"
#include "theme_interface.h"
#include "tsr_resource.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

namespace {

const char kWindowClass[] = "TessarineCatalogue";
const char kDefaultTheme[] = "THEMEMOSS.DLL";
const int kMaxThemes = IDM_THEME_LAST - IDM_THEME_FIRST + 1;
const int kHeaderHeight = 64; // the band that names the chosen category
const int kMargin = 8;
const int kCategoryWidth = 220;

struct ThemeEntry {
    char fileName[MAX_PATH];
    char name[32];
};

// The window's state; the program has one main window.
HINSTANCE g_instance;
Catalogue g_catalogue;
char g_programFolder[MAX_PATH];
ThemeEntry g_themes[kMaxThemes];
int g_themeCount;
int g_currentTheme = -1;
ThemeDescription g_theme;
HBRUSH g_backgroundBrush;
HBRUSH g_headerBrush;
HFONT g_headerFont;

void GetProfilePath(char* path) {
    char appData[MAX_PATH];
    path[0] = '\0';
    if (SUCCEEDED(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, 0, appData)))
        wsprintfA(path, "%s\\%s", appData, PRODUCT_PROFILE_FILE);
}

void SetDefaultTheme() {
    g_theme.size = sizeof g_theme;
    lstrcpyA(g_theme.name, "Plain");
    g_theme.background = GetSysColor(COLOR_WINDOW);
    g_theme.text = GetSysColor(COLOR_WINDOWTEXT);
    g_theme.accent = GetSysColor(COLOR_ACTIVECAPTION);
}

// Loads the theme library's colours and tile; keeps the plain look when the
// library is missing or describes itself in a way this version does not know.
void ApplyTheme(HWND window, int index) {
    if (g_backgroundBrush) DeleteObject(g_backgroundBrush);
    if (g_headerBrush) DeleteObject(g_headerBrush);
    g_backgroundBrush = NULL;
    SetDefaultTheme();
    g_currentTheme = -1;

    if (index >= 0 && index < g_themeCount) {
        char path[MAX_PATH];
        wsprintfA(path, "%stheme\\%s", g_programFolder, g_themes[index].fileName);
        HMODULE library = LoadLibraryA(path);
        if (library) {
            ThemeDescribeFunction describe = reinterpret_cast<ThemeDescribeFunction>(
                reinterpret_cast<void*>(GetProcAddress(library, THEME_DESCRIBE_EXPORT)));
            ThemeDescription description;
            description.size = sizeof description;
            if (describe && describe(&description)) {
                g_theme = description;
                g_currentTheme = index;
                HBITMAP tile = LoadBitmapA(library, MAKEINTRESOURCEA(THEME_TILE_BITMAP));
                if (tile) {
                    g_backgroundBrush = CreatePatternBrush(tile);
                    DeleteObject(tile); // the brush keeps its own copy
                }
            }
            FreeLibrary(library);
        }
    }
    if (!g_backgroundBrush) g_backgroundBrush = CreateSolidBrush(g_theme.background);
    g_headerBrush = CreateSolidBrush(g_theme.accent);

    HMENU themes = GetSubMenu(GetSubMenu(GetMenu(window), 1), 0);
    for (int i = 0; i < g_themeCount; ++i)
        CheckMenuItem(themes, IDM_THEME_FIRST + i,
                      MF_BYCOMMAND | (i == g_currentTheme ? MF_CHECKED : MF_UNCHECKED));
    InvalidateRect(window, NULL, TRUE);
}

void FindThemes(HWND window) {
    char pattern[MAX_PATH];
    wsprintfA(pattern, "%stheme\\THEME*.DLL", g_programFolder);
    g_themeCount = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            ThemeEntry* entry = &g_themes[g_themeCount];
            lstrcpynA(entry->fileName, found.cFileName, sizeof entry->fileName);
            // "THEMEMOSS.DLL" is offered as "Moss".
            lstrcpynA(entry->name, found.cFileName + 5, sizeof entry->name);
            char* dot = entry->name;
            while (*dot && *dot != '.')
                ++dot;
            *dot = '\0';
            CharLowerA(entry->name + 1);
            ++g_themeCount;
        } while (g_themeCount < kMaxThemes && FindNextFileA(search, &found));
        FindClose(search);
    }

    HMENU themes = GetSubMenu(GetSubMenu(GetMenu(window), 1), 0);
    while (GetMenuItemCount(themes) > 0)
        DeleteMenu(themes, 0, MF_BYPOSITION);
    for (int i = 0; i < g_themeCount; ++i)
        AppendMenuA(themes, MF_STRING, IDM_THEME_FIRST + i, g_themes[i].name);
    if (g_themeCount == 0) AppendMenuA(themes, MF_STRING | MF_GRAYED, 0, "(no themes installed)");
}

int FindThemeByFileName(const char* fileName) {
    for (int i = 0; i < g_themeCount; ++i)
        if (lstrcmpiA(g_themes[i].fileName, fileName) == 0) return i;
    return -1;
}

void ShowCategory(HWND window) {
    HWND categories = GetDlgItem(window, IDC_CATEGORY_LIST);
    HWND topics = GetDlgItem(window, IDC_TOPIC_LIST);
    SendMessageA(topics, LB_RESETCONTENT, 0, 0);
    int selected = static_cast<int>(SendMessageA(categories, LB_GETCURSEL, 0, 0));
    if (selected >= 0 && selected < g_catalogue.categoryCount) {
        const CatalogueCategory& category = g_catalogue.categories[selected];
        for (int i = 0; i < category.topicCount; ++i) {
            char line[CATALOGUE_NAME_LENGTH + CATALOGUE_TEXT_LENGTH + 4];
            wsprintfA(line, "%s  -  %s", category.topics[i].title, category.topics[i].summary);
            SendMessageA(topics, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        }
    }
    RECT header = {0, 0, 0, kHeaderHeight};
    GetClientRect(window, &header);
    header.bottom = kHeaderHeight;
    InvalidateRect(window, &header, TRUE);
}

void LoadAndListCatalogue(HWND window) {
    char folder[MAX_PATH];
    g_catalogue.categoryCount = 0;
    if (GetCatalogueFolder(folder, sizeof folder)) LoadCatalogue(folder, &g_catalogue);
    HWND categories = GetDlgItem(window, IDC_CATEGORY_LIST);
    SendMessageA(categories, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < g_catalogue.categoryCount; ++i)
        SendMessageA(categories, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(g_catalogue.categories[i].name));
    if (g_catalogue.categoryCount > 0) SendMessageA(categories, LB_SETCURSEL, 0, 0);
    ShowCategory(window);

    char status[96];
    if (g_catalogue.categoryCount == 0)
        lstrcpyA(status, "The catalogue is empty: no top-level categories are installed.");
    else
        wsprintfA(status, "%d top-level categories", g_catalogue.categoryCount);
    SetWindowTextA(GetDlgItem(window, IDC_STATUS_BAR), status);
}

// Opens a file of the product, relative to the program's folder.
void OpenProductFile(HWND window, const char* relativePath) {
    char path[MAX_PATH];
    wsprintfA(path, "%s%s", g_programFolder, relativePath);
    if (reinterpret_cast<INT_PTR>(
            ShellExecuteA(window, "open", path, NULL, g_programFolder, SW_SHOWNORMAL)) <= 32) {
        char message[MAX_PATH + 64];
        wsprintfA(message, "Tessarine could not open %s.", path);
        MessageBoxA(window, message, PRODUCT_NAME, MB_ICONINFORMATION);
    }
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, "Version " PRODUCT_VERSION_TEXT);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL OnCreate(HWND window) {
    DWORD listStyle =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    const int lists[] = {IDC_CATEGORY_LIST, IDC_TOPIC_LIST};
    for (int id : lists) {
        HWND list =
            CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", listStyle, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, NULL);
        SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
    }
    CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                    window, reinterpret_cast<HMENU>(IDC_STATUS_BAR), g_instance, NULL);
    g_headerFont =
        CreateFontA(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");

    FindThemes(window);
    char profile[MAX_PATH], themeFile[MAX_PATH];
    GetProfilePath(profile);
    GetPrivateProfileStringA(PRODUCT_PROFILE_SECTION, "Theme", kDefaultTheme, themeFile,
                             sizeof themeFile, profile);
    ApplyTheme(window, FindThemeByFileName(themeFile));
    LoadAndListCatalogue(window);
    return TRUE;
}

void OnSize(HWND window, int width, int height) {
    HWND status = GetDlgItem(window, IDC_STATUS_BAR);
    SendMessageA(status, WM_SIZE, 0, 0);
    RECT statusRect;
    GetWindowRect(status, &statusRect);
    int bottom = height - (statusRect.bottom - statusRect.top) - kMargin;
    int top = kHeaderHeight + kMargin;
    int listHeight = bottom > top ? bottom - top : 0;
    MoveWindow(GetDlgItem(window, IDC_CATEGORY_LIST), kMargin, top, kCategoryWidth, listHeight,
               TRUE);
    int topicLeft = 2 * kMargin + kCategoryWidth;
    int topicWidth = width - topicLeft - kMargin;
    MoveWindow(GetDlgItem(window, IDC_TOPIC_LIST), topicLeft, top, topicWidth > 0 ? topicWidth : 0,
               listHeight, TRUE);
    InvalidateRect(window, NULL, TRUE);
}

void OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT band;
    GetClientRect(window, &band);
    band.bottom = kHeaderHeight;
    FillRect(dc, &band, g_headerBrush);

    HWND categories = GetDlgItem(window, IDC_CATEGORY_LIST);
    int selected = static_cast<int>(SendMessageA(categories, LB_GETCURSEL, 0, 0));
    const char* title = "Tessarine";
    const char* description = "Your catalogue of topics";
    if (selected >= 0 && selected < g_catalogue.categoryCount) {
        title = g_catalogue.categories[selected].name;
        description = g_catalogue.categories[selected].description;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, g_headerFont);
    RECT text = {kMargin * 2, 6, band.right - kMargin, 34};
    DrawTextA(dc, title, -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    text.top = 36;
    text.bottom = kHeaderHeight - 4;
    DrawTextA(dc, description, -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

void OnCommand(HWND window, int id, int notification) {
    if (id >= IDM_THEME_FIRST && id < IDM_THEME_FIRST + g_themeCount) {
        int index = id - IDM_THEME_FIRST;
        ApplyTheme(window, index);
        char profile[MAX_PATH];
        GetProfilePath(profile);
        if (profile[0])
            WritePrivateProfileStringA(PRODUCT_PROFILE_SECTION, "Theme", g_themes[index].fileName,
                                       profile);
        return;
    }
    switch (id) {
    case IDC_CATEGORY_LIST:
        if (notification == LBN_SELCHANGE) ShowCategory(window);
        break;
    case IDM_REFRESH: LoadAndListCatalogue(window); break;
    case IDM_EXIT: DestroyWindow(window); break;
    case IDM_MANUAL: OpenProductFile(window, "html\\manual.htm"); break;
    case IDM_WHATS_NEW: OpenProductFile(window, "Whatsnew.Doc"); break;
    case IDM_ORDER_FORM: OpenProductFile(window, "order.doc"); break;
    case IDM_ABOUT:
        DialogBoxParamA(g_instance, MAKEINTRESOURCEA(IDD_TSR_ABOUT), window, AboutProc, 0);
        break;
    }
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window) ? 0 : -1;
    case WM_SIZE: OnSize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, g_backgroundBrush);
        return 1;
    }
    case WM_PAINT: OnPaint(window); return 0;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_DESTROY:
        DeleteObject(g_backgroundBrush);
        DeleteObject(g_headerBrush);
        DeleteObject(g_headerFont);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    g_instance = instance;
    GetProgramFolder(g_programFolder);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TSR));
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDR_TSR_MENU);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassA(&windowClass)) return 1;

    HWND window = CreateWindowExA(0, kWindowClass, "Tessarine", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 760, 520, NULL, NULL, instance, NULL);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    HACCEL keys = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_TSR_KEYS));
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        if (TranslateAcceleratorA(window, keys, &message)) continue;
        if (IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
