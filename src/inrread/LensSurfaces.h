#pragma once

#include <string>

#include "optics/RealRays.h"

struct CODEVSurf;

// The lens side of the verification: the surfaces it traces beyond those
// the real-ray trace passes. Shapes whose sag the geometry layer knows (SPS
// ODD and SCN, splines), ideal lenses and lens modules, fresnel surfaces
// and linear gratings. `why` names what it cannot trace.
bool VerifiableSurface(const CODEVSurf& surface, std::string& why);

// Whether the paraxial trace's note that it left out a surface's power
// leaves the verification's rays as they are: a linear grating bends them
// here by the grating equation.
bool PowerLeftOutIsTraced(const CODEVSurf& surface);

// The surface after a lens module belongs to the module: the ray leaves the
// module on its vertex plane.
bool InsideLensModule(const CODEVSurf& previous);

// Whether the file bounds the surface by its aperture: a swept spline edge
// ends where its profile ends, which the file compares instead.
bool ApertureInFile(const CODEVSurf& surface);

// PassSurface for every verifiable surface. wavelength is in lens units.
// An ideal lens bends by its focal length where the ray crosses its vertex
// plane (a lens module moves it on to its far face, thickness away, at the
// same height); a fresnel surface is met on its base sphere (CUF) and
// bends by its own shape's normal there; a grating adds order × wavelength
// / spacing to the tangential momentum along its ruling direction (GRX,
// GRY, GRZ, in the surface's frame).
RayStop PassLensSurface(const CODEVSurf& surface, const TransformMatrix& placement, const TransformMatrix& inverse,
                        double n1, double n2, bool refract, double wavelength, RealRay& ray, Vec3& local);
