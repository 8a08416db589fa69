// Resource and control IDs of VORNUNIN.EXE.
#pragma once

#define IDI_UNINSTALLER 100
#define IDD_UNINSTALLER 200
#define IDC_SUMMARY 201
#define IDC_HEADLINE 202
