// Building the wizard's pages: every page template's controls are copied into
// the wizard dialog, then given their texts, captions and defaults.
#pragma once

#include <windows.h>

struct WizardState;

// Copies every control of one page template into the wizard dialog; always 1.
int ClonePageTemplate(HWND wizard, int templateId);

// Reads one profile string into a control's text, one trailing backslash cut;
// 1 when a value was found and set, 0 otherwise (the control is unchanged).
int ReadProfileToControl(HWND dialog, int controlId, const char* profileFile, const char* section,
                         const char* key);

// The install folder the wizard proposes, into path box 102: the previous
// installation's, from the profile, else the default. An unattended
// installation takes the same.
void SetDefaultInstallPath(HWND wizard);

// All eleven pages, in page order, with the offer flags and page indices.
void BuildWizardPages(HWND wizard, WizardState& state);
