// Resource and control IDs, shared by the resource script and the code.
// Plain #defines because the resource compiler reads this file too.
#pragma once

// Dialogs.
#define IDD_WIZARD 6001
#define IDD_FOLDER_CHOOSER 6002
#define IDD_NEW_FOLDER_NAME 6003
#define IDD_PAGE_WELCOME 7000
#define IDD_PAGE_INFORMATION 7004
#define IDD_PAGE_INSTALL_FOLDER 7007
#define IDD_PAGE_AGREEMENT 7008
#define IDD_PAGE_OPTIONS 7011
#define IDD_PAGE_READY 7012
#define IDD_PAGE_PROGRESS 7013
#define IDD_PAGE_UNPACKED 7014
#define IDD_PAGE_UPDATER_OFFER 7017
#define IDD_PAGE_SUBSCRIPTION 7018
#define IDD_PAGE_FINISH 7019

// Bitmaps, icon and data.
#define IDB_SIDE_BITMAP 4000
#define IDB_FOLDER 6030
#define IDB_FOLDER_SELECTED 6031
#define IDI_SETUP 100
#define IDR_AGREEMENT 4001
#define IDR_PAYLOAD 5001

// Frame controls of the wizard dialog (IDs below 100).
#define IDC_BUTTON_STRIP 20
#define IDC_NEXT 21
#define IDC_PREVIOUS 22
#define IDC_QUIT 23
#define IDC_SIDE_BITMAP 24
#define FIRST_PAGE_CONTROL_ID 100

// Page controls.
#define IDC_WELCOME_TEXT 100
#define IDC_FOLDER_LABEL 101
#define IDC_INSTALL_PATH 102
#define IDC_BROWSE 103
#define IDC_FOLDER_TEXT 104
#define IDC_AGREEMENT_TITLE 105
#define IDC_AGREEMENT_TEXT 106
#define IDC_AGREE 107
#define IDC_WHATS_NEW 120
#define IDC_START_MENU 121
#define IDC_DESKTOP 122
#define IDC_OPTIONS_TEXT 124
#define IDC_INFORMATION_TEXT 125
#define IDC_READY_TEXT 128
#define IDC_READY_PATH 129
#define IDC_READY_HINT 131
#define IDC_PROGRESS_TEXT 132
#define IDC_PROGRESS_LIST 133
#define IDC_UNPACKED_TEXT 134
#define IDC_FINISH_TEXT 135
#define IDC_UPDATER_TEXT 138
#define IDC_INSTALL_UPDATER 139
#define IDC_SUBSCRIPTION_TEXT 140
#define IDC_SUBSCRIBE 141
#define IDC_DONT_ASK_AGAIN 142

// Folder chooser controls.
#define IDC_FOLDER_TREE 11
#define IDC_NEW_FOLDER 18
#define IDC_NEW_FOLDER_PROMPT 101
#define IDC_NEW_FOLDER_EDIT 102

// The shell window's one command: close the application.
#define IDC_SHELL_CLOSE 23

// Private messages of the wizard dialog.
#define WM_RUN_INSTALL 1128
#define WM_PROGRESS_LINE 1129
#define WM_FINAL_OPTIONS 1130
