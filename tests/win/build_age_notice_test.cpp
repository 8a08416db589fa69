// The staleness notice against the clock: the wizard shows it only from the
// twelfth month after the build's month on. The machine's clock cannot be
// set here, so this program's own import of the local time is pointed at a
// clock of the test's for a while.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/product_definition.h"
#include "install_test_support.h"
#include "open_wizard.h"
#include "wizard/agreement_win.h"
#include "wizard/build_age.h"

namespace {

SYSTEMTIME g_fakeToday = {};

void WINAPI FakeLocalTime(LPSYSTEMTIME today) { *today = g_fakeToday; }

// The slot of this program's import table through which it calls the
// function; null when it imports no such function.
void** ImportSlot(const char* module, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), module) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// For its lifetime every call of this program to GetLocalTime reads the
// test's clock.
class FakeClock {
  public:
    FakeClock() : slot_(ImportSlot("kernel32.dll", "GetLocalTime")) {
        if (slot_ != nullptr) previous_ = Swap(reinterpret_cast<void*>(&FakeLocalTime));
    }
    ~FakeClock() {
        if (slot_ != nullptr) Swap(previous_);
    }
    bool Works() const { return slot_ != nullptr; }
    void Set(int year, int month, int day) {
        g_fakeToday = {};
        g_fakeToday.wYear = static_cast<WORD>(year);
        g_fakeToday.wMonth = static_cast<WORD>(month);
        g_fakeToday.wDay = static_cast<WORD>(day);
        g_fakeToday.wHour = 12;
    }

  private:
    void* Swap(void* function) {
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        void* old = *slot_;
        *slot_ = function;
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
        return old;
    }
    void** slot_;
    void* previous_ = nullptr;
};

// Today as months after the build's month, and a day of that month.
struct Today {
    int monthsAfterBuild;
    int day;
};

void SetClock(FakeClock& clock, const Today& today) {
    const int months = BuildYear(kProduct.BuildDate) * 12 + (BuildMonth(kProduct.BuildDate) - 1) +
                       today.monthsAfterBuild;
    clock.Set(months / 12, months % 12 + 1, today.day);
}

const struct {
    const char* name;
    Today today;
    bool due;
} kClocks[] = {
    {"the build's own month", {0, 1}, false},
    {"the eleventh month after, on its last day", {11, 31}, false},
    // A new year, not yet twelve months on (as long as the build is not a January's).
    {"January of the year after",
     {13 - BuildMonth(kProduct.BuildDate), 31},
     13 - BuildMonth(kProduct.BuildDate) >= 12},
    {"a clock before the build", {-1, 15}, false},
    {"a clock years before the build", {-60, 15}, false},
    {"the twelfth month after, on its first day", {12, 1}, true},
    {"years after", {120, 16}, true},
};

} // namespace

TEST(StalenessNotice, ShownFromTheTwelfthMonthAfterTheBuildOn) {
    FakeClock clock;
    ASSERT_TRUE(clock.Works()) << "this program does not import GetLocalTime";
    const std::vector<std::string> notice = {StalenessNoticeText(kProduct.HomePageAddress)};
    for (const auto& row : kClocks) {
        SCOPED_TRACE(row.name);
        SetClock(clock, row.today);
        install_test::MessageBoxCatcher boxes;
        // The notice is modal: once the check returns, a shown one has been seen.
        EXPECT_EQ(CheckBuildAge(nullptr), row.due ? 1 : 0);
        EXPECT_EQ(boxes.Texts(), row.due ? notice : std::vector<std::string>{});
    }
}

// The whole wizard's opening, where the check runs from the first refresh.
TEST(StalenessNotice, WizardOpensWithoutItWhileTheBuildIsNotDue) {
    FakeClock clock;
    ASSERT_TRUE(clock.Works()) << "this program does not import GetLocalTime";
    const std::vector<std::string> notice = {StalenessNoticeText(kProduct.HomePageAddress)};
    for (const auto& row : kClocks) {
        SCOPED_TRACE(row.name);
        SetClock(clock, row.today);
        install_test::MessageBoxCatcher boxes;
        const OpenWizard wizard;
        ASSERT_NE(wizard.dialog, nullptr);
        EXPECT_EQ(boxes.Texts(), row.due ? notice : std::vector<std::string>{});
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(wizard.dialog, IDC_WELCOME_TEXT), GWL_STYLE) &
                    WS_VISIBLE)
            << "not on the welcome page";
    }
}
