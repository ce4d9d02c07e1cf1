#pragma once

struct CODEVSurf;
struct InrWriter;

// Writes the geometry of surface i in its own frame and counts it as one
// entity.
void WriteSurfaceShape(InrWriter& w, int i);
