#pragma once

#include <string>

// The default INR path for a sequence-file path: ".seq" at the very end
// becomes ".inr", any other extension is replaced, and a name without one
// gets ".inr" appended. The letter case of the path is kept.
std::string DefaultInrPath(const std::string& path);
