#pragma once

#include <string>

// The folder of the running program: from the system where it tells, else
// from the name it was started by (argv[0]). Empty when neither helps.
std::string ExecutableDir(const char* argv0);

// The folder of the file that holds this code: the program, or the plug-in
// library when a host program has loaded it (not the host's folder).
// Empty when the system does not tell.
std::string ModuleDir();
