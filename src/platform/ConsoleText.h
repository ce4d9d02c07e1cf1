#pragma once

#include <string>
#include <vector>

// The command line's arguments in UTF-8: on Windows read again as wide
// characters from the system (argv holds them in the ANSI code page there),
// elsewhere argv as it is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// On Windows: standard output and error show UTF-8 text on a console with
// the console's wide-character calls (other targets, files and pipes, get
// the bytes), and standard input is read as bytes. Elsewhere nothing.
void UseUtf8StandardStreams();
