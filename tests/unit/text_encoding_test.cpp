// UTF-8 checks and lengths as Windows counts them, and the choice of a text
// file's form.
#include "install/text_encoding.h"

#include <gtest/gtest.h>

#include "tests/unit/latin1_code_page.h"

TEST(TextEncoding, Utf8TextAndItsLengthInUtf16Units) {
    struct Row {
        const char* name;
        std::string text;
        bool wellFormed;
        size_t units;
    };
    // Text that is not well formed still has a length: in these rows each byte counts as one unit,
    // so "caf\xE9" gives 4 and the three bytes of a surrogate half give 3.
    const Row rows[] = {
        {"empty", "", true, 0},
        {"ASCII", "C:\\Program Files", true, 16},
        {"Cyrillic: two bytes, one unit", "\xD0\x94\xD0\xBC\xD0\xB8", true, 3},
        {"Greek", "\xCE\x95\xCE\xBB", true, 2},
        {"Chinese: three bytes, one unit", "\xE7\x8E\x8B\xE5\xB0\x8F", true, 2},
        {"outside the BMP: a surrogate pair", "a\xF0\x9F\x98\x80", true, 3},
        {"highest character", "\xF4\x8F\xBF\xBF", true, 2},
        {"code page byte", "caf\xE9", false, 4},
        {"stray continuation", "\x80x", false, 2},
        {"overlong slash", "\xC0\xAF", false, 2},
        {"overlong three bytes", "\xE0\x80\xAF", false, 3},
        {"surrogate half", "\xED\xA0\x80", false, 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, 4},
        {"cut sequence", "\xE7\x8E", false, 2},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsUtf8Text(row.text), row.wellFormed) << row.name;
        EXPECT_EQ(Utf16Length(row.text), row.units) << row.name;
    }
}

TEST(TextEncoding, FilesStayInTheCodePageUntilATextHasNoFormThere) {
    Latin1CodePage codePage;
    // The code page has a byte for é, so C3 A9 shrinks to E9 and no mark is written. The Cyrillic
    // letter in the next check has none, which turns the whole file into UTF-8 behind the mark EF
    // BB BF.
    EXPECT_EQ(EncodeTextFile("C:\\caf\xC3\xA9\r\n", codePage), "C:\\caf\xE9\r\n");
    EXPECT_EQ(EncodeTextFile("C:\\\xD0\x94\r\n", codePage), "\xEF\xBB\xBF"
                                                            "C:\\\xD0\x94\r\n");

    std::string text;
    ASSERT_TRUE(DecodeTextFile("C:\\caf\xE9", codePage, text));
    EXPECT_EQ(text, "C:\\caf\xC3\xA9");
    // The mark decides the form and is not part of the decoded text. Its literal stands apart
    // because the "C" after it would be read as one more hex digit of \xBF.
    ASSERT_TRUE(DecodeTextFile("\xEF\xBB\xBF"
                               "C:\\\xD0\x94",
                               codePage, text));
    EXPECT_EQ(text, "C:\\\xD0\x94");
    // After the mark a lone E9 must fail; it is not read through the code page instead, as the
    // unmarked file above was.
    EXPECT_FALSE(DecodeTextFile("\xEF\xBB\xBF"
                                "C:\\caf\xE9",
                                codePage, text))
        << "a marked file that is no UTF-8";
}
