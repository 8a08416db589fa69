// tsr.exe: Tessarine, the topic catalogue. The main window lists the
// catalogue's top-level categories on the left and the topics of the chosen
// one on the right, drawn in the colours of the chosen theme library.
#include "catalogue.h"
#include "product_info.h"
#include "program_folder.h"
#include "theme_choice.h"
#include "theme_interface.h"
#include "tsr_resource.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windows.h>

#include <string.h>
#include <string>
#include <vector>

#include "install/wide_text_win.h"

namespace {

const wchar_t kWindowClass[] = L"TessarineCatalogue";
const char kDefaultTheme[] = "THEMEMOSS.DLL";
const char kPlainTheme[] = "Plain"; // the look without a theme library
const int kMaxThemes = IDM_THEME_LAST - IDM_THEME_FIRST + 1;
const int kHeaderHeight = 64; // the band that names the chosen category
const int kMargin = 8;
const int kCategoryWidth = 220;

struct ThemeEntry {
    std::string fileName;
    std::string name; // as the menu offers it
};

// The window's state; the program has one main window.
HINSTANCE g_instance;
Catalogue g_catalogue;
std::string g_programFolder;
std::vector<ThemeEntry> g_themes;
int g_currentTheme = -1;
ThemeDescription g_theme;
HBRUSH g_backgroundBrush;
HBRUSH g_headerBrush;
HFONT g_headerFont;

void SetDefaultTheme() {
    g_theme.size = sizeof g_theme;
    static_assert(sizeof kPlainTheme <= sizeof g_theme.name, "the name is too long");
    memcpy(g_theme.name, kPlainTheme, sizeof kPlainTheme);
    g_theme.background = GetSysColor(COLOR_WINDOW);
    g_theme.text = GetSysColor(COLOR_WINDOWTEXT);
    g_theme.accent = GetSysColor(COLOR_ACTIVECAPTION);
}

int CategoryCount() { return static_cast<int>(g_catalogue.categories.size()); }
int ThemeCount() { return static_cast<int>(g_themes.size()); }

// Loads the theme library's colours and tile; keeps the plain look when the
// library is missing or describes itself in a way this version does not know.
void ApplyTheme(HWND window, int index) {
    if (g_backgroundBrush) DeleteObject(g_backgroundBrush);
    if (g_headerBrush) DeleteObject(g_headerBrush);
    g_backgroundBrush = NULL;
    SetDefaultTheme();
    g_currentTheme = -1;

    if (index >= 0 && index < ThemeCount()) {
        const std::string path = g_programFolder + "theme\\" + g_themes[index].fileName;
        HMODULE library = LoadLibraryW(Wide(path).c_str());
        if (library) {
            ThemeDescribeFunction describe = reinterpret_cast<ThemeDescribeFunction>(
                reinterpret_cast<void*>(GetProcAddress(library, THEME_DESCRIBE_EXPORT)));
            ThemeDescription description;
            description.size = sizeof description;
            if (describe && describe(&description)) {
                g_theme = description;
                g_currentTheme = index;
                HBITMAP tile = LoadBitmapW(library, MAKEINTRESOURCEW(THEME_TILE_BITMAP));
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
    for (int i = 0; i < ThemeCount(); ++i)
        CheckMenuItem(themes, IDM_THEME_FIRST + i,
                      MF_BYCOMMAND | (i == g_currentTheme ? MF_CHECKED : MF_UNCHECKED));
    InvalidateRect(window, NULL, TRUE);
}

// "THEMEMOSS.DLL" is offered as "Moss".
std::string ThemeMenuName(const std::wstring& fileName) {
    std::wstring name = fileName.size() > 5 ? fileName.substr(5, 31) : std::wstring();
    name = name.substr(0, name.find(L'.'));
    if (name.size() > 1) CharLowerBuffW(&name[1], static_cast<DWORD>(name.size() - 1));
    return Utf8(name);
}

void FindThemes(HWND window) {
    g_themes.clear();
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(g_programFolder + "theme\\THEME*.DLL").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            g_themes.push_back({Utf8(found.cFileName), ThemeMenuName(found.cFileName)});
        } while (ThemeCount() < kMaxThemes && FindNextFileW(search, &found));
        FindClose(search);
    }

    HMENU themes = GetSubMenu(GetSubMenu(GetMenu(window), 1), 0);
    while (GetMenuItemCount(themes) > 0)
        DeleteMenu(themes, 0, MF_BYPOSITION);
    for (int i = 0; i < ThemeCount(); ++i)
        AppendMenuW(themes, MF_STRING, IDM_THEME_FIRST + i, Wide(g_themes[i].name).c_str());
    if (g_themes.empty()) AppendMenuW(themes, MF_STRING | MF_GRAYED, 0, L"(no themes installed)");
}

int FindThemeByFileName(const std::string& fileName) {
    for (int i = 0; i < ThemeCount(); ++i)
        if (lstrcmpiW(Wide(g_themes[i].fileName).c_str(), Wide(fileName).c_str()) == 0) return i;
    return -1;
}

void ShowCategory(HWND window) {
    HWND categories = GetDlgItem(window, IDC_CATEGORY_LIST);
    HWND topics = GetDlgItem(window, IDC_TOPIC_LIST);
    SendMessageW(topics, LB_RESETCONTENT, 0, 0);
    int selected = static_cast<int>(SendMessageW(categories, LB_GETCURSEL, 0, 0));
    if (selected >= 0 && selected < CategoryCount()) {
        for (const CatalogueTopic& topic : g_catalogue.categories[selected].topics) {
            const std::wstring line = Wide(topic.title + "  -  " + topic.summary);
            SendMessageW(topics, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
    }
    RECT header = {0, 0, 0, kHeaderHeight};
    GetClientRect(window, &header);
    header.bottom = kHeaderHeight;
    InvalidateRect(window, &header, TRUE);
}

void LoadAndListCatalogue(HWND window) {
    std::string folder;
    g_catalogue.categories.clear();
    if (GetCatalogueFolder(folder)) LoadCatalogue(folder, g_catalogue);
    HWND categories = GetDlgItem(window, IDC_CATEGORY_LIST);
    SendMessageW(categories, LB_RESETCONTENT, 0, 0);
    for (const CatalogueCategory& category : g_catalogue.categories)
        SendMessageW(categories, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Wide(category.name).c_str()));
    if (CategoryCount() > 0) SendMessageW(categories, LB_SETCURSEL, 0, 0);
    ShowCategory(window);

    const std::string status =
        g_catalogue.categories.empty()
            ? "The catalogue is empty: no top-level categories are installed."
            : std::to_string(CategoryCount()) + " top-level categories";
    SetWindowTextW(GetDlgItem(window, IDC_STATUS_BAR), Wide(status).c_str());
}

// Opens a file of the product, relative to the program's folder.
void OpenProductFile(HWND window, const char* relativePath) {
    const std::string path = g_programFolder + relativePath;
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(window, L"open", Wide(path).c_str(), NULL,
                                                Wide(g_programFolder).c_str(), SW_SHOWNORMAL)) <=
        32) {
        const std::string message = "Tessarine could not open " + path + ".";
        MessageBoxW(window, Wide(message).c_str(), Wide(PRODUCT_NAME).c_str(), MB_ICONINFORMATION);
    }
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDC_ABOUT_VERSION, Wide("Version " PRODUCT_VERSION_TEXT).c_str());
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
            CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"", listStyle, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, NULL);
        SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                     FALSE);
    }
    CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                    window, reinterpret_cast<HMENU>(IDC_STATUS_BAR), g_instance, NULL);
    g_headerFont =
        CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");

    FindThemes(window);
    ApplyTheme(window, FindThemeByFileName(ReadThemeChoice(ProfilePath(), kDefaultTheme)));
    LoadAndListCatalogue(window);
    return TRUE;
}

void OnSize(HWND window, int width, int height) {
    HWND status = GetDlgItem(window, IDC_STATUS_BAR);
    SendMessageW(status, WM_SIZE, 0, 0);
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
    int selected = static_cast<int>(SendMessageW(categories, LB_GETCURSEL, 0, 0));
    std::wstring title = L"Tessarine";
    std::wstring description = L"Your catalogue of topics";
    if (selected >= 0 && selected < CategoryCount()) {
        title = Wide(g_catalogue.categories[selected].name);
        description = Wide(g_catalogue.categories[selected].description);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, g_headerFont);
    RECT text = {kMargin * 2, 6, band.right - kMargin, 34};
    DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    text.top = 36;
    text.bottom = kHeaderHeight - 4;
    DrawTextW(dc, description.c_str(), -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

void OnCommand(HWND window, int id, int notification) {
    if (id >= IDM_THEME_FIRST && id < IDM_THEME_FIRST + ThemeCount()) {
        int index = id - IDM_THEME_FIRST;
        ApplyTheme(window, index);
        const std::string profile = ProfilePath();
        if (!profile.empty()) WriteThemeChoice(profile, g_themes[index].fileName);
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
        DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_TSR_ABOUT), window, AboutProc, 0);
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
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    g_instance = instance;
    g_programFolder = ProgramFolder();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TSR));
    windowClass.hCursor = LoadCursorW(NULL, IDC_ARROW);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_TSR_MENU);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassW(&windowClass)) return 1;

    HWND window = CreateWindowExW(0, kWindowClass, L"Tessarine", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 760, 520, NULL, NULL, instance, NULL);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    HACCEL keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_TSR_KEYS));
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        if (TranslateAcceleratorW(window, keys, &message)) continue;
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
