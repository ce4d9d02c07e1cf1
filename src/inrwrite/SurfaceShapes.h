#pragma once

struct CODEVSurf;
struct FunctionDefinitions;
class InrStream;

// Writes the geometry of one surface in its own frame and counts its
// entities (m_objectNumber takes the newest entity number).
void WriteSurfaceShape(CODEVSurf& s, InrStream& file, int direction, int annotate, int& entityCount,
                       FunctionDefinitions& defined);
