#include "inrwrite/InrStream.h"

#include <cstdarg>
#include <cstdio>

void InrStream::Printf(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        va_end(copy);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        m_text.append(buffer, static_cast<std::size_t>(length));
    } else {
        // Long texts (function definitions, huge numbers in %f) take a second pass.
        std::string big(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, copy);
        big.resize(static_cast<std::size_t>(length));
        m_text += big;
    }
    va_end(copy);
}
