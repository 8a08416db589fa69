// Names and version of the product, shared by its programs and their version
// resources (this header is read by the resource compiler too: macros only).
#pragma once

#define PRODUCT_NAME "Tessarine"
#define PRODUCT_MAKER "Brightmoss"
#define PRODUCT_VERSION_TEXT "6.4 (patch level 12)"
#define PRODUCT_FILE_VERSION 6, 4, 12, 0
#define PRODUCT_FILE_VERSION_TEXT "6.4.12.0"
#define PRODUCT_COPYRIGHT "Copyright (C) 2001-2008 Brightmoss"

// Where the product keeps its per-user data, below the application-data folder.
#define PRODUCT_CONFIG_FOLDER "Brightmoss\\Tessarine"
#define PRODUCT_PROFILE_FILE "Brightmoss\\vorntsr.ini"
#define PRODUCT_PROFILE_SECTION "Tessarine"
