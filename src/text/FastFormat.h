#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting into a string, byte-identical to the C library's
// printf in the "C" locale for the conversions the INR templates use
// (d i u c s f F e E, with flags, width and precision), without the
// library's locale look-ups. Anything else is handed to vsnprintf.
void AppendFormatV(std::string& out, const char* format, va_list args);
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
