// Resource and control IDs of vornfetch.exe.
#pragma once

#define IDI_VORNFETCH 100
#define IDD_VORNFETCH 200
#define IDC_FETCH_STATUS 201
#define IDC_FETCH_PROGRESS 202
#define IDC_FETCH_START 203
