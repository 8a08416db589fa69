// The exit status of an unattended installation: what happened, one code
// each. The first failure of an installation decides it.
#pragma once

enum InstallOutcome {
    kInstalled = 0,
    kBadCommandLine = 1,
    kDamagedPayload = 2,
    kNotEnoughSpace = 3,        // for the temporary file, or on the install volume
    kInstallFolderUnusable = 4, // it cannot be made, or nothing can be written into it
    kMemberNotExtracted = 5,
    kRequiredMoveFailed = 6,
    kAnotherInstallation = 7,
    kInternalError = 8, // no memory, no window for the installation
};
