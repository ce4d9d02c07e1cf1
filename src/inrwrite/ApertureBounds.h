#pragma once

struct CODEVSurf;
class InrStream;

// Limits of the entity just written: aperture clause or LOCAL box.
void WriteApertureBounds(const CODEVSurf& s, InrStream& file, int annotate);

// Base surface of a fresnel lens, counted as one entity; false (nothing
// written) for any other surface.
bool WriteFresnelSurface(const CODEVSurf& s, InrStream& file, int annotate, int& entityCount);

// The surface as the rest of its file sees it once the fresnel base is
// written: the base sphere with the facet surface's aperture and placement.
CODEVSurf FresnelBaseSphere(const CODEVSurf& s);
