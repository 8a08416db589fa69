// Resource and command IDs of tsr.exe, the Tessarine catalogue window.
#pragma once

#define IDI_TSR 100
#define IDR_TSR_MENU 200
#define IDR_TSR_KEYS 201
#define IDD_TSR_ABOUT 300
#define IDC_ABOUT_VERSION 301

#define IDC_CATEGORY_LIST 1001
#define IDC_TOPIC_LIST 1002
#define IDC_STATUS_BAR 1003

#define IDM_REFRESH 2001
#define IDM_EXIT 2002
#define IDM_MANUAL 2101
#define IDM_WHATS_NEW 2102
#define IDM_ORDER_FORM 2103
#define IDM_ABOUT 2104
#define IDM_THEME_MENU 2200
#define IDM_THEME_FIRST 2201 // one command per theme library found
#define IDM_THEME_LAST 2299
