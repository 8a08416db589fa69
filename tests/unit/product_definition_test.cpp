// The product definition's lists are stored exactly as the product needs them.
#include "config/product_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks the text once and pushes a part at each separator, then pushes what remains after the
// loop. A text with n separators therefore gives n + 1 parts: "a;b;" becomes "a", "b" and an empty
// part, and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

} // namespace

TEST(ProductDefinition, Names) {
    EXPECT_STREQ(kProduct.ProductName, "Tessarine");
    EXPECT_STREQ(kProduct.ShellWindowClass, "BRIGHTMOSSINSTALLER");
    EXPECT_STREQ(kProduct.ShellWindowTitle, "Install Tessarine by Brightmoss");
    EXPECT_STREQ(kProduct.AdViewerName, "Showcard");
    EXPECT_STREQ(kProduct.UpdateListProfileFile, "%%WINDOWSFOLDER%%BrightmossUpdateList.INI");
    EXPECT_EQ(kProduct.PayloadResource, 5001);
    EXPECT_EQ(kProduct.AgreementResource, 4001);
    EXPECT_EQ(kProduct.SideBitmapResource, 4000);
    EXPECT_STREQ(kProduct.BuildDate, "Apr 16 2008");
    EXPECT_NE(std::string(kProduct.HomePageAddress), "");
}

TEST(ProductDefinition, RequiredRelocationListHasSevenEntriesAndATrailingSeparator) {
    const std::string list = kProduct.RequiredRelocationList;
    // The next line cuts off the last character unseen, so the test must stop here if that
    // character is not the separator.
    ASSERT_EQ(list.back(), ';');
    // Without this cut, Split would return an eighth, empty entry for the text behind the last
    // ';'.
    std::vector<std::string> entries = Split(list.substr(0, list.size() - 1), ';');
    // Has to be an ASSERT: the loop below indexes expected by the entry's number, and expected has
    // seven rows.
    ASSERT_EQ(entries.size(), 7u);
    // Each row is one entry split at its tab: the files to move, then where they go. Comparing the
    // parts shows a missing tab as a row of one part.
    const std::vector<std::vector<std::string>> expected = {
        {"%%INSTALLPATH%%*.HTM", "%%INSTALLPATH%%html\\"},
        {"%%INSTALLPATH%%HTML*.GIF", "%%INSTALLPATH%%html\\"},
        {"%%INSTALLPATH%%HTML*.JPG", "%%INSTALLPATH%%html\\"},
        {"%%INSTALLPATH%%HTML*.PNG", "%%INSTALLPATH%%html\\"},
        {"%%INSTALLPATH%%THEME*.DLL", "%%INSTALLPATH%%theme\\"},
        {"%%INSTALLPATH%%*.TopLevel", "%%CONFIGFOLDER%%\\Tessarine\\toplevel\\"},
        {"%%INSTALLPATH%%VORNUNIN.EXE", "%%WINDOWSFOLDER%%VORNUNIN.EXE"},
    };
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(Split(entries[i], '\t'), expected[i]);
}

TEST(ProductDefinition, OtherListsAsStored) {
    // This list ends without a separator; one at its end would show here as a sixth, empty folder.
    EXPECT_EQ(Split(kProduct.FolderList, ';'),
              (std::vector<std::string>{"%%INSTALLPATH%%html", "%%INSTALLPATH%%theme",
                                        "%%CONFIGFOLDER%%Tessarine\\toplevel",
                                        "%%CONFIGFOLDER%%Tessarine\\cache",
                                        "%%CONFIGFOLDER%%Tessarine\\search"}));
    // Compared as one text, so the order, the tabs and the absence of a final ';' all count,
    // unlike the required list, which must end with one.
    EXPECT_STREQ(kProduct.OptionalRelocationList,
                 "%%INSTALLPATH%%toplevel\\*.toplevel\t%%CONFIGFOLDER%%Tessarine\\toplevel\\;"
                 "%%INSTALLPATH%%search\\*.search\t%%CONFIGFOLDER%%Tessarine\\search\\");
    const std::vector<std::string> items = Split(kProduct.GroupItemList, ';');
    // Guards items[3] and items[0] below against a shorter list.
    ASSERT_EQ(items.size(), 5u);
    // An item has two or three fields: what it starts, its title and, as here, an icon file. The
    // first item, checked next, leaves the icon out.
    EXPECT_EQ(Split(items[3], '\t'), (std::vector<std::string>{"%%INSTALLPATH%%html\\manual.htm",
                                                               "Documentation Read Me First",
                                                               "%%INSTALLPATH%%document.icn"}));
    EXPECT_EQ(Split(items[0], '\t'),
              (std::vector<std::string>{"%%INSTALLPATH%%tsr.exe", "Tessarine"}));
    EXPECT_STREQ(kProduct.ProfileItemList,
                 "ApplicationPath=%%INSTALLPATH%%;PatchLevel=12;VersionNumber=64");
}
