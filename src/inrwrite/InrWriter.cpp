/*
 * Sends one of two templates to the stream, chosen by the annotation option, and keeps the running
 * entity count that relative references rely on. Both templates read the same argument list, so
 * their conversions must match in type and order.
 */
#include "inrwrite/InrWriter.h"

#include <cstdarg>

void InrWriter::Line(const char* annotated, const char* plain, ...)
{
    va_list args;
    va_start(args, plain);
    file.PrintfV(Annotated() ? annotated : plain, args);
    va_end(args);
}

int InrWriter::Entity(const char* annotated, const char* plain, ...)
{
    va_list args;
    va_start(args, plain);
    file.PrintfV(Annotated() ? annotated : plain, args);
    va_end(args);
    // Counts even when the stream has already refused the text and drops this line.
    return ++state.m_entityCount;
}

int InrWriter::DoubleEntity(const char* annotated, const char* plain, ...)
{
    va_list args;
    va_start(args, plain);
    file.PrintfV(Annotated() ? annotated : plain, args);
    va_end(args);
    return state.m_entityCount += 2;
}

void InrWriter::Comment(const char* format, ...)
{
    if (!Annotated()) return;
    va_list args;
    va_start(args, format);
    file.PrintfV(format, args);
    va_end(args);
}

void InrWriter::Colour()
{
    if (options.m_consistentColour) file.Printf("\n  REDEFINE COLOR %d", state.m_colourIndex);
}
