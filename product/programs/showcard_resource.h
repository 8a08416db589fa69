// Resource IDs of showcard.exe.
#pragma once

#define IDI_SHOWCARD 100
