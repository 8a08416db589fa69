// The product's version and build date, written here once. The product
// definition stores them in its profile items and its build date; the version
// resources of the installer and of the product's programs, the payload's
// archive comment and the release note take them from here too. Macros only:
// the resource compiler, the build and scripts/release read this file as well.
#pragma once

#define PRODUCT_VERSION_MAJOR 6
#define PRODUCT_VERSION_MINOR 4
#define PRODUCT_PATCH_LEVEL 12
#define PRODUCT_BUILD_DATE "Apr 16 2008"

#define PRODUCT_TEXT_OF_(value) #value
#define PRODUCT_TEXT_OF(value) PRODUCT_TEXT_OF_(value)

// The profile's "VersionNumber": major and minor version as one number ("64").
#define PRODUCT_VERSION_NUMBER_TEXT                                                                \
    PRODUCT_TEXT_OF(PRODUCT_VERSION_MAJOR) PRODUCT_TEXT_OF(PRODUCT_VERSION_MINOR)
#define PRODUCT_PATCH_LEVEL_TEXT PRODUCT_TEXT_OF(PRODUCT_PATCH_LEVEL)

// The four numbers of a version resource, and their text ("6.4.12.0").
#define PRODUCT_FILE_VERSION PRODUCT_VERSION_MAJOR, PRODUCT_VERSION_MINOR, PRODUCT_PATCH_LEVEL, 0
#define PRODUCT_FILE_VERSION_TEXT                                                                  \
    PRODUCT_TEXT_OF(PRODUCT_VERSION_MAJOR)                                                         \
    "." PRODUCT_TEXT_OF(PRODUCT_VERSION_MINOR) "." PRODUCT_PATCH_LEVEL_TEXT ".0"
// The version as people read it ("6.4 (patch level 12)").
#define PRODUCT_VERSION_TEXT                                                                       \
    PRODUCT_TEXT_OF(PRODUCT_VERSION_MAJOR)                                                         \
    "." PRODUCT_TEXT_OF(PRODUCT_VERSION_MINOR) " (patch level " PRODUCT_PATCH_LEVEL_TEXT ")"
