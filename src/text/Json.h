#pragma once

#include <string>

// A JSON string literal, quotes included; control characters escaped.
std::string JsonString(const std::string& text);
