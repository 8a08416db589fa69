// Reading the controls of dialog templates in both forms, from bytes laid out
// by hand, and refusing templates that end too soon.
#include "wizard/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds dialog templates byte by byte, in the plain and the extended form, and reads them back
// with ReadDialogTemplateControls. Header must come first and its count must equal the number of
// Control calls that follow, since the reader learns from it how many controls to expect. All of
// them append to one Bytes, whose length decides the padding.
struct Bytes {
    std::vector<unsigned char> data;
    void Word(uint16_t v) {
        data.push_back(static_cast<unsigned char>(v));
        data.push_back(static_cast<unsigned char>(v >> 8));
    }
    void Dword(uint32_t v) {
        Word(static_cast<uint16_t>(v));
        Word(static_cast<uint16_t>(v >> 16));
    }
    // Each byte becomes one 16-bit unit with a zero high byte, which is right for the ASCII texts
    // used here; a zero word ends the text.
    void Text(const std::string& s) {
        for (char c : s)
            Word(static_cast<unsigned char>(c));
        Word(0);
    }
    void Align() {
        while (data.size() % 4)
            data.push_back(0);
    }
};

// With this style bit the header also carries a point size and a typeface name; without it those
// fields must be left out.
constexpr uint32_t kSetFont = 0x40;

// The header of a template with a font and `count` controls.
Bytes Header(bool extended, uint16_t count) {
    Bytes b;
    if (extended) {
        // The words 1 and 0xFFFF mark the extended form; a plain template starts with its style at
        // once.
        b.Word(1);
        b.Word(0xFFFF);
        b.Dword(0); // help ID
        b.Dword(0); // extended style
        b.Dword(0x80000000 | kSetFont);
    } else {
        b.Dword(0x80000000 | kSetFont);
        b.Dword(0);
    }
    b.Word(count);
    for (int i = 0; i < 4; ++i)
        b.Word(10);
    b.Word(0);       // no menu
    b.Word(0);       // default class
    b.Text("Title"); // caption
    b.Word(9);       // point size
    if (extended) {
        b.Word(400);
        b.data.push_back(0);
        b.data.push_back(0);
    }
    b.Text("Arial");
    return b;
}

void Control(Bytes& b, bool extended, int id, uint32_t style, bool classByName,
             const std::string& title, uint16_t extra) {
    b.Align();
    // The two forms order these fields differently: the extended one has help ID, extended style,
    // style, the plain one style, then extended style.
    if (extended) {
        b.Dword(0);
        b.Dword(0x200);
        b.Dword(style);
    } else {
        b.Dword(style);
        b.Dword(0x200);
    }
    b.Word(static_cast<uint16_t>(-3)); // a negative x
    b.Word(4);
    b.Word(50);
    b.Word(14);
    if (extended)
        b.Dword(static_cast<uint32_t>(id));
    else
        b.Word(static_cast<uint16_t>(id));
    // A class is either a text or the word 0xFFFF followed by a number, so the reader must handle
    // both lengths.
    if (classByName) {
        b.Text("LISTBOX");
    } else {
        b.Word(0xFFFF);
        b.Word(0x0080); // button
    }
    b.Text(title);
    b.Word(extra);
    for (uint16_t i = 0; i < extra; ++i)
        b.data.push_back(0xEE);
}

} // namespace

TEST(DialogTemplate, ControlsOfBothForms) {
    for (bool extended : {false, true}) {
        Bytes b = Header(extended, 3);
        Control(b, extended, 133, 0x50200000, true, "", 0);
        // In the plain form this control takes 34 bytes and 3 of creation data, 37 in all, so the
        // next one starts at 40; in the extended form 43 bytes lead to 44.
        Control(b, extended, 21, 0x5001000B, false, "Next", 3); // odd creation data
        Control(b, extended, 7, 0x50000000, false, "", 0);
        std::vector<DialogTemplateControl> controls;
        ASSERT_TRUE(ReadDialogTemplateControls(b.data.data(), b.data.size(), controls));
        ASSERT_EQ(controls.size(), 3u);
        EXPECT_EQ(controls[0].id, 133);
        EXPECT_EQ(controls[0].style, 0x50200000u);
        EXPECT_EQ(controls[0].exStyle, 0x200u);
        EXPECT_EQ(controls[0].x, -3);
        EXPECT_EQ(controls[0].height, 14);
        EXPECT_EQ(controls[1].id, 21);
        EXPECT_EQ(controls[1].style, 0x5001000Bu);
        EXPECT_EQ(controls[2].id, 7); // found only if the creation data was skipped right
    }
}

TEST(DialogTemplate, TruncatedTemplatesAreRefused) {
    for (bool extended : {false, true}) {
        Bytes b = Header(extended, 2);
        Control(b, extended, 100, 0x50000000, false, "Text", 0);
        Control(b, extended, 101, 0x50000000, false, "More", 0);
        std::vector<DialogTemplateControl> controls;
        ASSERT_TRUE(ReadDialogTemplateControls(b.data.data(), b.data.size(), controls));
        // The last cut removes half of the final control's creation data count, so even one lost
        // byte must be noticed.
        for (size_t cut :
             {size_t{0}, size_t{3}, size_t{20}, b.data.size() / 2, b.data.size() - 1}) {
            // One stale entry goes in first, so an empty list afterwards shows that the failed
            // read cleared it.
            controls.assign(1, DialogTemplateControl{});
            EXPECT_FALSE(ReadDialogTemplateControls(b.data.data(), cut, controls)) << cut;
            EXPECT_TRUE(controls.empty()) << cut;
        }
    }
    std::vector<DialogTemplateControl> controls;
    EXPECT_FALSE(ReadDialogTemplateControls(nullptr, 0, controls));
}
