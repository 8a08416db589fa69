// Page building. Each page template is opened as a hidden modeless dialog only
// to copy its controls: the frame and the templates share style, size and
// font, so a copy keeps the pixel position its template gives it.
#include "wizard/page_build_win.h"

#include <cwchar>
#include <string>
#include <vector>

#include "config/path_macros_win.h"
#include "config/product_definition.h"
#include "finish/offers_win.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "wizard/agreement_win.h"
#include "wizard/dialog_template.h"
#include "wizard/page_machine.h"
#include "wizard/page_texts.h"

namespace {

constexpr int kTextCapacity = 260; // control texts and class names in UTF-16 units, NUL included
constexpr int kComboBoxDropHeight = 200;
// RT_DIALOG, spelled out: the header's macro is the narrow form unless UNICODE is defined.
const LPCWSTR kDialogResource = MAKEINTRESOURCEW(5);

// What the template dialog's procedure needs: where the copies go, and the
// controls as the template lays them out.
struct CloneContext {
    HWND wizard;
    std::vector<DialogTemplateControl> layout;
};

std::vector<DialogTemplateControl> TemplateLayout(int templateId) {
    std::vector<DialogTemplateControl> layout;
    HRSRC found = FindResourceW(g_instance, MAKEINTRESOURCEW(templateId), kDialogResource);
    HGLOBAL loaded = found ? LoadResource(g_instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes != nullptr)
        ReadDialogTemplateControls(static_cast<const unsigned char*>(bytes),
                                   SizeofResource(g_instance, found), layout);
    return layout;
}

// A control hides a scroll bar it does not need yet and drops its style bit;
// the copy must keep the bar the template asked for, or it never shows one.
DWORD TemplateScrollBars(const CloneContext& context, int id) {
    for (const DialogTemplateControl& c : context.layout)
        if (c.id == id) return c.style & (WS_VSCROLL | WS_HSCROLL);
    return 0;
}

void CopyControl(HWND templateDialog, HWND control, const CloneContext& context) {
    HWND wizard = context.wizard;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(wizard, WM_GETFONT, 0, 0));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE));
    const int id = GetDlgCtrlID(control);
    const DWORD style =
        static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) | TemplateScrollBars(context, id);
    RECT rect;
    GetWindowRect(control, &rect);
    wchar_t text[kTextCapacity] = L"";
    GetWindowTextW(control, text, kTextCapacity);
    wchar_t className[kTextCapacity] = L"";
    GetClassNameW(control, className, kTextCapacity);
    // A combo box's window rectangle covers only its closed height.
    if (lstrcmpiW(className, L"combobox") == 0) rect.bottom += kComboBoxDropHeight;

    POINT topLeft = {rect.left, rect.top};
    POINT bottomRight = {rect.right, rect.bottom};
    ScreenToClient(templateDialog, &topLeft);
    ScreenToClient(templateDialog, &bottomRight);
    HWND copy =
        CreateWindowExW(exStyle, className, text, style, topLeft.x, topLeft.y,
                        bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, wizard,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_instance, nullptr);
    if (copy != nullptr) SendMessageW(copy, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

INT_PTR CALLBACK PageTemplateProc(HWND templateDialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    const auto* context = reinterpret_cast<const CloneContext*>(lParam);
    for (HWND control = GetWindow(templateDialog, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT))
        CopyControl(templateDialog, control, *context);
    EndDialog(templateDialog, 1);
    return FALSE;
}

void SetPageTexts(HWND wizard, int templateId) {
    for (int i = 0; i < kPageTextCount; ++i)
        if (kPageTexts[i].templateId == templateId)
            SetDlgItemTextW(wizard, kPageTexts[i].controlId, Wide(kPageTexts[i].text).c_str());
}

// What a page needs beyond its texts, in the order the pages are built.
void ApplyPageDefaults(HWND wizard, WizardState& state, int templateId) {
    switch (templateId) {
    case IDD_PAGE_INSTALL_FOLDER: SetDefaultInstallPath(wizard); break;
    case IDD_PAGE_AGREEMENT: LoadAgreementText(wizard); break;
    case IDD_PAGE_OPTIONS:
        CheckDlgButton(wizard, IDC_WHATS_NEW, BST_CHECKED);
        CheckDlgButton(wizard, IDC_START_MENU, BST_CHECKED);
        CheckDlgButton(wizard, IDC_DESKTOP, BST_CHECKED);
        break;
    case IDD_PAGE_UNPACKED: state.unpackedIndex = FindPageIndex(templateId); break;
    case IDD_PAGE_UPDATER_OFFER:
        state.updaterOfferSuppressed = IsUpdaterInstalled(wizard) != 0;
        state.updaterOfferIndex = FindPageIndex(templateId);
        break;
    case IDD_PAGE_SUBSCRIPTION:
        CheckDlgButton(wizard, IDC_DONT_ASK_AGAIN, BST_UNCHECKED);
        state.subscriptionPromptSuppressed = IsUpdateListPromptSuppressed(wizard) != 0;
        state.subscriptionIndex = FindPageIndex(templateId);
        break;
    default: break;
    }
}

} // namespace

void SetDefaultInstallPath(HWND wizard) {
    const std::string path = ExpandPathMacros(wizard, kProduct.DefaultInstallPath);
    SetDlgItemTextW(wizard, IDC_INSTALL_PATH, Wide(path).c_str());
    const std::string profile = ExpandPathMacros(wizard, kProduct.ProfileFile);
    ReadProfileToControl(wizard, IDC_INSTALL_PATH, profile.c_str(), kProduct.ProfileSection,
                         kProduct.InstallPathKey);
}

int ClonePageTemplate(HWND wizard, int templateId) {
    const CloneContext context = {wizard, TemplateLayout(templateId)};
    HWND templateDialog = CreateDialogParamW(g_instance, MAKEINTRESOURCEW(templateId), nullptr,
                                             PageTemplateProc, reinterpret_cast<LPARAM>(&context));
    if (templateDialog != nullptr) {
        ShowWindow(templateDialog, SW_HIDE);
        DestroyWindow(templateDialog);
    }
    return 1;
}

int ReadProfileToControl(HWND dialog, int controlId, const char* profileFile, const char* section,
                         const char* key) {
    wchar_t value[kTextCapacity] = L"";
    GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"", value, kTextCapacity,
                             Wide(profileFile).c_str());
    size_t length = std::wcslen(value);
    if (length == 0) return 0;
    if (value[length - 1] == L'\\') value[--length] = L'\0';
    // A value of a lone backslash names no folder; the control keeps its path.
    if (length == 0) return 0;
    SetDlgItemTextW(dialog, controlId, value);
    return 1;
}

void BuildWizardPages(HWND wizard, WizardState& state) {
    for (const WizardPage& page : kWizardPages) {
        ClonePageTemplate(wizard, page.templateId);
        SetPageTexts(wizard, page.templateId);
        ApplyPageDefaults(wizard, state, page.templateId);
    }
}
