#pragma once

#include <cstddef>
#include <string_view>

// File paths as the user gives them: a slash ends a folder name as a
// backslash does, whatever the system.

// Where the file name starts: after the last slash or backslash (on Windows
// else after a drive letter's colon), else 0.
std::size_t FileNameStart(std::string_view path);

// The dot that starts the file name's extension (its last dot), or npos when
// the file name has none.
std::size_t ExtensionDot(std::string_view path);
