// The wizard's frame: the side picture, the button strip, the owner-drawn
// buttons and path boxes, and the dialog's place on the screen.
#pragma once

#include <windows.h>

// Gives control 24 the side bitmap's size at the client area's top left; it
// keeps its template size when the bitmap resource is missing.
void SizeSideBitmapControl(HWND dialog);

// Answers WM_DRAWITEM; TRUE when the item was drawn.
BOOL DrawWizardItem(HWND dialog, const DRAWITEMSTRUCT* item);

void CenterWizardDialog(HWND dialog);
