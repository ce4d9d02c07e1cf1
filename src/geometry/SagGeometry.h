#pragma once

struct CODEVSurf;

// Lateral bounds of an aperture and the lowest and highest sag over it.
struct ApertureBox {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
};

// z of the surface at (x, y) of its own frame.
double SurfaceSag(const CODEVSurf& s, double x, double y);
// True when SurfaceSag is the plain conic and, as computed, a monotone
// function of x^2 + y^2 from 0 to h2: the sags at the ends of a range of
// r^2 within it then bound, exactly, the sag of every point between.
bool ConicSagMonotoneTo(const CODEVSurf& s, double h2);
ApertureBox ApertureExtremes(const CODEVSurf& s, bool widen);
// Kinds whose entity is a swept profile curve, which cannot bound anything.
bool IsSweptProfile(const CODEVSurf& s);
double CpcSag(const CODEVSurf& s, double x, double y);
