#pragma once

#include <string>

struct TranslationJob;
struct CODEVSurf;
struct WriterState;
class InrStream;

// Writes the whole INR file for the prepared zoom position.
void WriteInrScript(TranslationJob& job, InrStream& file);

// Object-name prefix from the INR file's name.
void SetNamePrefix(TranslationJob& job, const std::string& path);

bool IsDummySurface(const CODEVSurf& s);

// Object name of surface i; suffix "" for the surface's own object, or one of
// EDGE, BEVEL, BEVEL_A, MIRROR_BACK, MIRROR_EDGE.
std::string BuildObjectName(const TranslationJob& job, const WriterState& state, const CODEVSurf& s, int i,
                            const std::string& suffix);

// The OBJECT line of surface i.
void WriteObjectLine(const TranslationJob& job, const WriterState& state, InrStream& file, const CODEVSurf& s,
                     int i);

// ROTATE and SHIFT lines that move an object built at the origin to the
// surface's global placement.
void WritePlacement(const CODEVSurf& s, InrStream& file, int annotate);
