#pragma once

struct CODEVSurf;
struct FunctionDefinitions;
class InrStream;

// Writes the geometry of one surface in its own frame and counts it as one
// entity.
void WriteSurfaceShape(const CODEVSurf& s, InrStream& file, int direction, int annotate, int& entityCount,
                       FunctionDefinitions& defined);
