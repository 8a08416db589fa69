// Resource and control IDs of kelpweb.exe.
#pragma once

#define IDI_KELPWEB 100
#define IDD_KELPWEB 200
#define IDC_ADDRESS 201
#define IDC_OPEN_PAGE 202
