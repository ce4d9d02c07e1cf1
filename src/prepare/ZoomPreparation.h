#pragma once

struct Lens;
struct AperturePolicy;
class BeamSizing;
class CommandParser;
class UserInterface;

// True when a surface after the object has no aperture of its own.
bool AnySurfaceWithoutAperture(const Lens& lens);

// True when a thickness is to be solved for the paraxial image (PIM); its
// solve needs the glass table.
bool AnyImageSolve(const Lens& lens);

// Applies the zoom lines of one position (0: none) through the parser that
// read the lens, and nothing else.
void ApplyZoomLines(Lens& lens, CommandParser& parser, int position);

// Makes the lens ready for the INR file of one zoom position: applies the
// zoom lines of that position (0: none) through the parser that read the
// lens, solves the image distances (PIM, with beamSizing's glass table),
// completes missing apertures, places every surface (relative to
// surface originSurface when that is not 0) and names the materials.
// beamSizing: when given, surfaces without an aperture are sized to the
// paraxial beam of this position when apertures.SizesAperturesToBeam(), and
// the aperture prompt shows that size when asking.
void PrepareZoomPosition(Lens& lens, CommandParser& parser, const AperturePolicy& apertures, UserInterface& ui,
                         int position, int originSurface, const BeamSizing* beamSizing = nullptr);
