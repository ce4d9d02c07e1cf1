/*
 * Sees to it that a surface has an aperture: an existing one is kept, otherwise the default or the
 * user's answer is written. The result is true only when no prompt was asked for and the default
 * itself was assigned.
 */
#include "wizard/ApertureCompletion.h"

#include "lens/CODEVSurf.h"
#include "platform/UserInterface.h"

namespace {

// True when the default itself was given (surface 1 may take the pupil's).
bool AssignDefault(CODEVSurf& s, int surfaceNumber, double defaultSemiDiameter, double epdSemi)
{
    double semi = defaultSemiDiameter;
    // With a default of 5, an epdSemi of 8 gives surface 1 the value 8 and returns false; an
    // epdSemi of 3 leaves 5 and returns true.
    if (surfaceNumber == 1 && epdSemi != 0.0 && epdSemi >= defaultSemiDiameter) semi = epdSemi;
    s.m_apertureShape = kApertureCircular;
    s.m_aperture[0] = s.m_aperture[1] = semi;
    s.m_aperture[2] = s.m_aperture[3] = 0.0;
    return semi == defaultSemiDiameter;
}

}  // namespace

bool PrepareAperture(CODEVSurf& s, int surfaceNumber, int promptFlag, double defaultSemiDiameter, double epdSemi,
                     UserInterface& ui)
{
    if (s.m_apertureShape != kApertureNone) {
        // A zero size in an existing aperture becomes 1; its shape and decenters stay.
        if (s.m_aperture[0] == 0.0) s.m_aperture[0] = 1.0;
        if (s.m_aperture[1] == 0.0) s.m_aperture[1] = 1.0;
        return false;
    }
    if (!promptFlag) return AssignDefault(s, surfaceNumber, defaultSemiDiameter, epdSemi);

    ApertureRequest request;
    request.m_surfaceNumber = surfaceNumber;
    request.m_label = s.m_label;
    // An answer that fails validation is treated like a cancelled prompt.
    if (!ui.AskAperture(request) || !ValidateApertureAnswer(request).empty()) {
        // A prompt closed without OK leaves the surface with the default.
        AssignDefault(s, surfaceNumber, defaultSemiDiameter, epdSemi);
        return false;
    }
    const double x = request.m_xSemi, y = request.m_ySemi;
    s.m_aperture[2] = request.m_xDecenter;
    s.m_aperture[3] = request.m_yDecenter;
    switch (request.m_apertureType) {
    case 1: s.m_apertureShape = kApertureElliptical; s.m_aperture[0] = x; s.m_aperture[1] = y; break;
    // One size serves both axes here, so the y entry is not used.
    case 2: s.m_apertureShape = kApertureRectangular; s.m_aperture[0] = s.m_aperture[1] = x; break;
    case 3: s.m_apertureShape = kApertureRectangular; s.m_aperture[0] = x; s.m_aperture[1] = y; break;
    default: s.m_apertureShape = kApertureCircular; s.m_aperture[0] = s.m_aperture[1] = x; break;
    }
    return false;
}
