#pragma once

#include <vector>

struct CODEVSurf;
struct Lens;
class UserInterface;

// Gives a surface without an aperture one, by asking the user (promptFlag)
// or by assigning the default; keeps an existing aperture consistent.
void PrepareAperture(CODEVSurf& surface, int surfaceNumber, int promptFlag, double defaultSemiDiameter,
                     double epdSemi, UserInterface& ui);

// Completes the apertures of every surface of one zoom position. estimates:
// the paraxial beam's semi-aperture by surface index (empty: none). When
// asking, each surface without an aperture is asked for with its estimate
// shown and its place among the surfaces asked; otherwise one whose estimate
// is above 0 gets it, the others the default.
void PrepareApertures(Lens& lens, int promptFlag, double defaultSemiDiameter, const std::vector<double>& estimates,
                      UserInterface& ui);

// Takes back the apertures an estimate gave, so that the next zoom position
// is estimated afresh.
void ForgetEstimatedApertures(Lens& lens);
