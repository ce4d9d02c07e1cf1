#include "inrwrite/InrStream.h"

#include <cstdarg>

#include "text/FastFormat.h"

void InrStream::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintfV(format, args);
    va_end(args);
}

void InrStream::PrintfV(const char* format, va_list args)
{
    AppendFormatV(m_text, format, args);
    SpillWhenFull();
}
