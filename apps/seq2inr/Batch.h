#pragma once

#include "CommandLine.h"

// Translates (or reports on) every input of the command line, several at a
// time when asked, and returns the worst exit status. What each input says
// is printed whole and in the order of the inputs.
int RunInputs(const CliOptions& options, const char* argv0);
