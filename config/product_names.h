// The product's names and the program group's items, shared by the
// installer's product definition and the product's own programs (the
// uninstaller above all, which must know what the installation made without
// the installer's code). Macros only: the resource compiler reads it too.
#pragma once

#define PRODUCT_NAME "Tessarine"
#define PRODUCT_MAKER "Brightmoss"
// The program group and the product's folder in the maker's settings folder.
#define PRODUCT_GROUP_NAME "Tessarine"
#define PRODUCT_CONFIG_SUBFOLDER "Tessarine"
#define PRODUCT_PROFILE_FILE_NAME "vorntsr.ini"
#define PRODUCT_RECORD_NAME "INSTALLD.TXT"
#define PRODUCT_UNINSTALLER_NAME "VORNUNIN.EXE"

// The group's items: path, tab, description (the link's name), and an icon
// file after a second tab where the item's own file has none.
#define PRODUCT_GROUP_ITEM_LIST                                                                    \
    "%%INSTALLPATH%%tsr.exe\tTessarine;"                                                           \
    "%%INSTALLPATH%%clickme.exe\tClick Me;"                                                        \
    "%%INSTALLPATH%%kelpweb.exe\tBrightmoss Web Page;"                                             \
    "%%INSTALLPATH%%html\\manual.htm\tDocumentation Read Me First\t%%INSTALLPATH%%document.icn;"   \
    "%%INSTALLPATH%%order.doc\tOrder Form\t%%INSTALLPATH%%document.icn"
