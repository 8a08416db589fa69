// Resource and control IDs of clickme.exe.
#pragma once

#define IDI_CLICKME 100
#define IDD_CLICKME 200
#define IDC_TIP_TITLE 201
#define IDC_TIP_TEXT 202
#define IDC_CLICK_ME 203
#define IDC_START_TESSARINE 204
#define IDC_TIP_NUMBER 205
