#pragma once

struct CODEVSurf;
class InrStream;

// Limits of the entity just written: aperture clause or LOCAL box.
void WriteApertureBounds(const CODEVSurf& s, InrStream& file, int annotate);

// Base surface of a fresnel lens; afterwards the record stands for the base.
void WriteFresnelSurface(CODEVSurf& s, InrStream& file, int annotate, int& entityCount);
