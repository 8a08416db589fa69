// The agreement text from the program's resources, and the staleness notice.
// A missing agreement means a damaged installer: the wizard says so and ends.
#include "wizard/agreement.h"

#include <cstdlib>
#include <string>

#include "config/product_definition.h"
#include "resources/resource_ids.h"
#include "shell/app_state.h"
#include "wizard/build_age.h"
#include "wizard/line_ends.h"
#include "wizard/wizard_dialog.h"

namespace {

constexpr DWORD kMinimumTextSize = 16; // anything shorter counts as missing
constexpr size_t kTextSlack = 1024;    // room beyond the doubled size, zero-filled

} // namespace

char* LoadResourceText(int resourceId) {
    HRSRC found = FindResourceA(g_instance, MAKEINTRESOURCEA(resourceId), RT_RCDATA);
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(g_instance, found);
    if (loaded == nullptr) return nullptr;
    const DWORD size = SizeofResource(g_instance, found);
    if (size < kMinimumTextSize) {
        FreeResource(loaded);
        return nullptr;
    }
    const void* bytes = LockResource(loaded);
    if (bytes == nullptr) {
        FreeResource(loaded);
        return nullptr;
    }
    // At most every byte doubles (CR becomes CR LF), so 2 * size always fits.
    char* text = static_cast<char*>(calloc(2 * static_cast<size_t>(size) + kTextSlack, 1));
    if (text == nullptr) {
        FreeResource(loaded);
        return nullptr;
    }
    const size_t length = ConvertLineEnds(static_cast<const unsigned char*>(bytes), size, text);
    text[length] = '\0';
    FreeResource(loaded);
    return text;
}

void LoadAgreementText(HWND dialog) {
    char* text = LoadResourceText(kProduct.AgreementResource);
    if (text != nullptr) {
        SetDlgItemTextA(dialog, IDC_AGREEMENT_TEXT, text);
        free(text);
        return;
    }
    const std::string message =
        std::string("There has been an internal error: this installer has been damaged or "
                    "tampered with. Please download a new copy of the installer from ") +
        kProduct.HomePageAddress + " .";
    MessageBoxA(dialog, message.c_str(), "Message", MB_ICONINFORMATION);
    EndWizardAfterFailure(dialog);
}

// Once per run, from the welcome page's first refresh: only the year and the
// month of today's local date count.
int CheckBuildAge(HWND owner) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    if (!IsBuildStale(kProduct.BuildDate, today.wYear, today.wMonth)) return 0;
    MessageBoxA(owner, StalenessNoticeText(kProduct.HomePageAddress).c_str(), "Message",
                MB_ICONINFORMATION);
    return 1;
}
