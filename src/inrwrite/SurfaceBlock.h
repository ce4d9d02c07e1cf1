#pragma once

#include <string>
#include <vector>

struct Lens;
struct WriteOptions;
struct CODEVSurf;
struct InrWriter;
class InrStream;

// Writes the whole INR file for the prepared zoom position.
void WriteInrScript(const Lens& lens, const WriteOptions& options, InrStream& file);

// Object-name prefix from the INR file's name, made safe inside a quoted name.
void SetNamePrefix(WriteOptions& options, const std::string& path);

bool IsDummySurface(const CODEVSurf& s);

// What the user is told of every surface whose block writes no object for
// want of a LUMARA entity, one message each, in surface order.
std::vector<std::string> UntranslatedSurfaceMessages(const Lens& lens);

// Object name of surface i, named as s (the surface, or a copy with another
// label); suffix "" for the surface's own object, or one of EDGE, BEVEL,
// BEVEL_A, MIRROR_BACK, MIRROR_EDGE.
std::string BuildObjectName(const InrWriter& w, const CODEVSurf& s, int i, const std::string& suffix);

// The OBJECT line of surface i, named as s.
void WriteObjectLine(InrWriter& w, const CODEVSurf& s, int i);

// ROTATE and SHIFT lines that move an object built at the origin to the
// global placement of s.
void WritePlacement(InrWriter& w, const CODEVSurf& s);
