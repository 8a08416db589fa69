// The product definition: every value that makes this program the installer of
// one particular product. Nothing else in the code holds a product value; to
// build the installer of another product, change this record, the resources it
// names and the page texts.
#pragma once

#include <cstdint>

struct ProductDefinition {
    // Identity and names.
    const char* ProductName;
    const char* ProfileSection;
    const char* MakerFolderName;
    const char* ShellWindowClass;
    const char* ShellWindowTitle;
    const char* ConfigSubfolder;
    const char* GroupName;
    const char* ShortcutName;
    const char* AdViewerName;

    // Folders and files (path values are stored unexpanded).
    const char* DefaultInstallPath;
    const char* ProgramFilesFallback;
    const char* ProfileFile;
    const char* LegacyProfileFile;
    const char* InstallPathKey;
    const char* InstallLogName;
    const char* RecordName;
    const char* UninstallerName;
    const char* ShortcutTarget;
    const char* WhatsNewDocument;
    const char* AdViewerProgram;
    const char* AdViewerGraphic;
    const char* UpdaterInstaller;
    const char* UpdaterProfileFile;
    const char* UpdaterProfileSection;
    const char* UpdateListProfileFile;

    // Resources and build values.
    int PayloadResource;    // RT_RCDATA
    int AgreementResource;  // RT_RCDATA
    int SideBitmapResource; // RT_BITMAP
    const char* TempFilePrefix;
    uint32_t PayloadLength;
    uint32_t PayloadChecksum;
    const char* BuildDate;

    // The maker's web addresses, set when the installer is built.
    const char* HomePageAddress;
    const char* BrowserLookupAddress;
    const char* UpdateListPageAddress;

    // Lists: entries joined by ";", columns inside an entry by a tab
    // ("=" in the profile item list).
    const char* FolderList;
    const char* RequiredRelocationList;
    const char* OptionalRelocationList;
    const char* GroupItemList;
    const char* ProfileItemList;
};

extern const ProductDefinition kProduct;
