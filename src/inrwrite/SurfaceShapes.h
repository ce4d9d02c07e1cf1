#pragma once

struct CODEVSurf;
struct InrWriter;

// Writes the geometry of surface i in its own frame and counts its entities
// (a hologram substrate LUMARA has no entity for still takes a number).
void WriteSurfaceShape(InrWriter& w, int i);

// What the surface is when its shape has no LUMARA entity ("a Zernike surface
// (SPS ZRN)"), so that its block writes no object; nullptr when it has one.
const char* UntranslatedShape(const CODEVSurf& s);
