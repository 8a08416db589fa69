// Where the system may look for libraries that the installer loads later.
#pragma once

// Restricts the library search to the system folder, so that a library
// planted beside the installer (in a download folder, say) under the name of
// a system one is never loaded. Must run first thing at start, before any
// window is made. Where the system lacks the call for it, at least the
// current folder is taken out of the search; on the oldest systems nothing
// changes. Both calls are looked up at run time, so that those systems still
// start.
void RestrictLibrarySearch();
