#pragma once

#include <string>

// The prefix of every object name, taken from an INR file's name: the name
// before its extension, upper-cased, with every character that would break
// a quoted INR name (blank, quotes, ";", control characters, further dots)
// made "_". Empty for a name without an extension.
std::string NamePrefixFromPath(const std::string& path);
