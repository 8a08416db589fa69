// Names and version of the product, shared by its programs and their version
// resources (this header is read by the resource compiler too: macros only).
#pragma once

// The version: PRODUCT_VERSION_TEXT, PRODUCT_FILE_VERSION and its text.
#include "config/product_version.h"

// The names the installer uses too: PRODUCT_NAME, PRODUCT_MAKER and the others.
#include "config/product_names.h"

#define PRODUCT_COPYRIGHT "Copyright (C) 2001-2008 Brightmoss"

// Where the product keeps its per-user data, below the application-data folder.
#define PRODUCT_CONFIG_FOLDER PRODUCT_MAKER "\\" PRODUCT_CONFIG_SUBFOLDER
#define PRODUCT_PROFILE_FILE PRODUCT_MAKER "\\" PRODUCT_PROFILE_FILE_NAME
#define PRODUCT_PROFILE_SECTION "Tessarine"
