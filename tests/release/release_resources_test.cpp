// What Windows reads from the shipped programs about who made them and what
// they need: the version resources of the installer and of every program of
// the payload, and the manifests of the installer and of the uninstaller.
#include "config/product_definition.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks the version resources and manifests of built program files by reading them from disk,
// without running the programs. The first test walks a table of files, loads each one's version
// block into a reader object and compares its strings and fixed numbers with the product
// definition, so the definition is the single source of the expected values. The second takes the
// manifest text of the installer and the uninstaller and searches it for wanted and unwanted
// fragments. Both build paths by plain joining, so the folder macros must end in a separator.
struct Program {
    const char* folder;
    const char* file;
    DWORD fileType;
};

// The spelling of each file name matters, letter case included: it is compared exactly with
// OriginalFilename and InternalName.
const Program kPrograms[] = {
    {SETUP_FOLDER, "TessarineSetup.exe", VFT_APP},
    {PRODUCT_FILES_FOLDER, "tsr.exe", VFT_APP},
    {PRODUCT_FILES_FOLDER, "clickme.exe", VFT_APP},
    {PRODUCT_FILES_FOLDER, "kelpweb.exe", VFT_APP},
    {PRODUCT_FILES_FOLDER, "showcard.exe", VFT_APP},
    {PRODUCT_FILES_FOLDER, "vornfetch.exe", VFT_APP},
    {PRODUCT_FILES_FOLDER, "VORNUNIN.EXE", VFT_APP},
    {PRODUCT_FILES_FOLDER, "THEMEMOSS.DLL", VFT_DLL},
    {PRODUCT_FILES_FOLDER, "THEMEBLUE.DLL", VFT_DLL},
    {PRODUCT_FILES_FOLDER, "THEMEDUSK.DLL", VFT_DLL},
};

std::string PathOf(const char* folder, const char* file) { return std::string(folder) + file; }

// A value of the product definition's profile item list ("PatchLevel=12").
std::string ProfileItem(const std::string& key) {
    // Semicolons at both ends let the first and last items match like the inner ones, and a key
    // match only as a whole. With "VersionNumber=10;PatchLevel=12", PatchLevel is found at 17, its
    // value starts at 17 + 10 + 2 = 29 and ends before the semicolon at 31, giving "12". A missing
    // key gives an empty string.
    const std::string list = std::string(";") + kProduct.ProfileItemList + ";";
    const size_t at = list.find(";" + key + "=");
    if (at == std::string::npos) return std::string();
    const size_t start = at + key.size() + 2;
    return list.substr(start, list.find(';', start) - start);
}

// Owns the raw version block of one file. Text and Fixed query it without checking that it was
// read, so ask Loaded first.
class VersionInfo {
  public:
    explicit VersionInfo(const std::string& path) {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        if (size == 0) return;
        data_.resize(size);
        // A failed read empties the buffer again, so Loaded reports it like a file without a
        // version resource.
        if (!GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) data_.clear();
    }
    bool Loaded() const { return !data_.empty(); }
    std::string Text(const char* name) {
        // The eight hex digits select one string table by language and code page; strings stored
        // only under another pair come back empty.
        std::string query = std::string("\\StringFileInfo\\040904E4\\") + name;
        char* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), query.c_str(), reinterpret_cast<void**>(&value),
                            &length) ||
            value == nullptr)
            return std::string();
        // The reported length counts the terminating null, which would make comparisons fail:
        // "Moss" comes as 5 and is cut to 4. The test for zero comes first so that value[-1] is
        // not read.
        return std::string(value, length > 0 && value[length - 1] == '\0' ? length - 1 : length);
    }
    const VS_FIXEDFILEINFO* Fixed() {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
            length < sizeof *fixed)
            return nullptr;
        // Points into data_, so it is valid only as long as this object lives.
        return fixed;
    }

  private:
    std::vector<char> data_;
};

std::string ManifestOf(const std::string& path) {
    // Mapped as data, the file's code does not run, and its resources can still be read.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return std::string();
    std::string text;
    // Type 24 is RT_MANIFEST, and id 1 is where Windows looks for the manifest of a program it
    // starts.
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        HGLOBAL loaded = LoadResource(module, found);
        const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        // The resource has no terminating null to rely on, so its size bounds the copy, which must
        // be made before FreeLibrary unmaps the bytes.
        if (bytes) text.assign(bytes, SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

TEST(VersionResources, EveryProgramNamesItsMakerProductAndTheDefinitionsVersion) {
    // The version as the product definition stores it in the profile.
    const std::string versionNumber = ProfileItem("VersionNumber");
    const std::string patchLevel = ProfileItem("PatchLevel");
    ASSERT_FALSE(versionNumber.empty());
    ASSERT_FALSE(patchLevel.empty());

    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.file);
        VersionInfo info(PathOf(program.folder, program.file));
        ASSERT_TRUE(info.Loaded());
        EXPECT_EQ(info.Text("CompanyName"), kProduct.MakerFolderName);
        EXPECT_EQ(info.Text("ProductName"), kProduct.ProductName);
        EXPECT_EQ(info.Text("OriginalFilename"), program.file);
        EXPECT_EQ(info.Text("InternalName"), program.file);
        EXPECT_NE(info.Text("FileDescription"), "");
        EXPECT_NE(info.Text("LegalCopyright").find(kProduct.MakerFolderName), std::string::npos);

        const VS_FIXEDFILEINFO* fixed = info.Fixed();
        ASSERT_NE(fixed, nullptr);
        const unsigned major = HIWORD(fixed->dwFileVersionMS),
                       minor = LOWORD(fixed->dwFileVersionMS);
        const unsigned patch = HIWORD(fixed->dwFileVersionLS),
                       fourth = LOWORD(fixed->dwFileVersionLS);
        // The definition stores major and minor joined without a dot: 3 and 1 are expected as
        // "31".
        EXPECT_EQ(std::to_string(major) + std::to_string(minor), versionNumber);
        EXPECT_EQ(std::to_string(patch), patchLevel);
        EXPECT_EQ(fourth, 0u);
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, program.fileType);

        // Each number is a 16-bit word of at most five digits, so the longer form needs at most 31
        // characters and the null.
        char text[64];
        std::snprintf(text, sizeof text, "%u.%u.%u.0", major, minor, patch);
        EXPECT_EQ(info.Text("FileVersion"), text);
        std::snprintf(text, sizeof text, "%u.%u (patch level %u)", major, minor, patch);
        EXPECT_EQ(info.Text("ProductVersion"), text);
    }
}

// The installer and the uninstaller change Program Files, the Windows folder
// and HKLM; they name every Windows up to 10 and 11, so that the system
// reports its true version to them, and nothing that would change their look.
TEST(Manifests, InstallerAndUninstallerAskForAdministratorRightsAndNameEveryWindows) {
    const char* const kSupportedSystems[] = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
    };
    const char* const kLookChangers[] = {"Microsoft.Windows.Common-Controls", "dpiAware",
                                         "activeCodePage", "gdiScaling"};
    const std::string programs[] = {PathOf(SETUP_FOLDER, "TessarineSetup.exe"),
                                    PathOf(PRODUCT_FILES_FOLDER, "VORNUNIN.EXE")};
    for (const std::string& path : programs) {
        SCOPED_TRACE(path);
        const std::string manifest = ManifestOf(path);
        // An empty text would pass the checks for absent names below.
        ASSERT_FALSE(manifest.empty());
        EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\""),
                  std::string::npos);
        // The search is for exact text, so other letter case or a space before "/>" in the
        // manifest counts as missing.
        for (const char* system : kSupportedSystems)
            EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + system + "\"/>"),
                      std::string::npos)
                << system;
        for (const char* changer : kLookChangers)
            EXPECT_EQ(manifest.find(changer), std::string::npos) << changer;
    }
}

} // namespace
