#pragma once

struct CODEVSurf;
class UserInterface;

// Gives a surface without an aperture one, by asking the user (promptFlag)
// or by assigning the default; keeps an existing aperture consistent. True
// when the surface got the default semidiameter without being asked.
bool PrepareAperture(CODEVSurf& surface, int surfaceNumber, int promptFlag, double defaultSemiDiameter,
                     double epdSemi, UserInterface& ui);
