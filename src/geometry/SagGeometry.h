#pragma once

struct CODEVSurf;

// Lateral bounds of an aperture and the lowest and highest sag over it.
struct ApertureBox {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
};

// z of the surface at (x, y) of its own frame.
double SurfaceSag(const CODEVSurf& s, double x, double y);
ApertureBox ApertureExtremes(const CODEVSurf& s, bool widen);
// Kinds whose entity is a swept profile curve, which cannot bound anything.
bool IsSweptProfile(const CODEVSurf& s);
double CpcSag(const CODEVSurf& s, double x, double y);
