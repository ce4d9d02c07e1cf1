#pragma once

struct CODEVSurf;
struct InrWriter;

// Limits of the entity just written for surface s: aperture clause or LOCAL box.
void WriteApertureBounds(InrWriter& w, const CODEVSurf& s);

// Base surface of a fresnel lens at surface i, counted as one entity; false
// (nothing written) for any other surface.
bool WriteFresnelSurface(InrWriter& w, int i);

// The surface as the rest of its file sees it once the fresnel base is
// written: the base sphere with the facet surface's aperture and placement.
CODEVSurf FresnelBaseSphere(const CODEVSurf& s);
