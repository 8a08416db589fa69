// The wizard dialog (resource 6001): the page machine over the real dialog.
#pragma once

#include <windows.h>

#include "wizard/page_machine.h"

// The one wizard state of the process (the install sequence sets its
// installed flag).
extern WizardState g_wizardState;

INT_PTR CALLBACK WizardDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the wizard modally, owned by the given window; returns when it has ended.
void RunWizard(HWND owner);

// The wizard end outside Quit (a failed installation, a missing agreement):
// the install log, command 23 posted to the shell window, the end of the dialog.
void EndWizardAfterFailure(HWND dialog);
