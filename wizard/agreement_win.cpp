// The agreement text from the program's resources, and the staleness notice.
// A missing agreement means a damaged installer: the wizard says so and ends.
#include "wizard/agreement_win.h"

#include <cstdlib>
#include <string>

#include "config/product_definition.h"
#include "install/wide_text_win.h"
#include "resources/resource_ids.h"
#include "shell/app_state_win.h"
#include "ui/message_box_win.h"
#include "wizard/build_age.h"
#include "wizard/line_ends.h"
#include "wizard/wizard_dialog_win.h"

namespace {

constexpr DWORD kMinimumTextSize = 16; // anything shorter counts as missing
constexpr size_t kTextSlack = 1024;    // room beyond the doubled size, zero-filled
// The agreement's bytes are code page 1252 whatever the machine's own.
constexpr UINT kAgreementCodePage = 1252;
// RT_RCDATA, spelled out: the header's macro is the narrow form unless UNICODE is defined.
const LPCWSTR kRawDataResource = MAKEINTRESOURCEW(10);

std::wstring DecodeAgreement(const char* text) {
    const int length = MultiByteToWideChar(kAgreementCodePage, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(kAgreementCodePage, 0, text, -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length) - 1); // the terminator
    return wide;
}

} // namespace

char* LoadResourceText(int resourceId) {
    HRSRC found = FindResourceW(g_instance, MAKEINTRESOURCEW(resourceId), kRawDataResource);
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
        SetDlgItemTextW(dialog, IDC_AGREEMENT_TEXT, DecodeAgreement(text).c_str());
        free(text);
        return;
    }
    const std::string message =
        std::string("There has been an internal error: this installer has been damaged or "
                    "tampered with. Please download a new copy of the installer from ") +
        kProduct.HomePageAddress + " .";
    ShowMessage(dialog, message);
    EndWizardAfterFailure(dialog);
}

// Once per run, from the welcome page's first refresh: only the year and the
// month of today's local date count.
int CheckBuildAge(HWND owner) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    if (!IsBuildStale(kProduct.BuildDate, today.wYear, today.wMonth)) return 0;
    ShowMessage(owner, StalenessNoticeText(kProduct.HomePageAddress));
    return 1;
}
