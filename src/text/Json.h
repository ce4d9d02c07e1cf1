#pragma once

#include <string>

// A JSON string literal, quotes included; control characters escaped, and
// every byte that is not part of a UTF-8 character replaced by U+FFFD.
std::string JsonString(const std::string& text);
