#pragma once

struct CODEVSurf;
struct TranslationJob;
class UserInterface;

// Gives a surface without an aperture one, by asking the user (promptFlag)
// or by assigning the default; keeps an existing aperture consistent.
void PrepareAperture(CODEVSurf& surface, int surfaceNumber, int promptFlag, double defaultSemiDiameter,
                     double epdSemi, UserInterface& ui);

// Completes the apertures of every surface of one zoom position: asked, the
// default, or, when the job says so, the size of the paraxial beam of this
// position (re-estimated at every position).
void PrepareApertures(TranslationJob& job, UserInterface& ui);
