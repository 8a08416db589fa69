// How a program of the product was started, for the tests of whoever starts
// it: when the environment variable BRIGHTMOSS_START_RECORD names a file, the
// program appends one line to it as it starts, with tab-separated fields
//   process=<id>  program=<its own path>  show=<show state, or "default" when
//   the starter left it to the system>  priority=<priority class, decimal>
//   command=<the command line as received>
// Each line is UTF-8 (without a byte-order mark), whatever letters the paths
// hold. Without the variable nothing is written.
#pragma once

#define START_RECORD_VARIABLE "BRIGHTMOSS_START_RECORD"

void RecordHowStarted();
