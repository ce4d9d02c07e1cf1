#pragma once

#include <string>

// The folder of the running program: from the system where it tells, else
// from the name it was started by (argv[0]). Empty when neither helps.
std::string ExecutableDir(const char* argv0);
