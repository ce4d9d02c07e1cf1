#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// printf-style formatting into a string, byte-identical to the C library's
// printf in the "C" locale for the conversions the INR templates use
// (d i u c s f F e E, with flags, width and precision), without the
// library's locale look-ups. Anything else is handed to vsnprintf.
// Returns where in out the first floating-point value that is not finite
// was written (std::string::npos: none), for callers that refuse such text.
std::size_t AppendFormatV(std::string& out, const char* format, va_list args);
std::size_t AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
