/*
 * Gives each surface that lacks an aperture one, from the user's answer, the ray estimate or the
 * default, and records the source in m_apertureAssigned. PrepareApertures counts the surfaces to
 * ask for, then walks them again, settling estimates itself and passing the rest to
 * CompleteAperture. Between zoom positions ForgetEstimatedApertures has to run first, or an old
 * estimate would pass for an existing aperture.
 */
#include "prepare/ApertureCompletion.h"

#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "platform/UserInterface.h"

namespace {

void AssignDefault(CODEVSurf& s, int surfaceNumber, double defaultSemiDiameter, double epdSemi)
{
    double semi = defaultSemiDiameter;
    // With a default of 1 and an epdSemi of 12.5, surface 1 gets 12.5; with a default of 20 it
    // keeps 20.
    if (surfaceNumber == 1 && epdSemi != 0.0 && epdSemi >= defaultSemiDiameter) semi = epdSemi;
    s.m_apertureShape = kApertureCircular;
    s.m_aperture[0] = s.m_aperture[1] = semi;
    s.m_aperture[2] = s.m_aperture[3] = 0.0;
    // Surface 1 given the pupil's size did not get the default.
    s.m_apertureAssigned = semi == defaultSemiDiameter ? kApertureDefault : kAperturePupil;
}

// request: what the prompt shows besides the surface (its place among the
// surfaces asked, the rays' estimate).
void CompleteAperture(CODEVSurf& s, int surfaceNumber, int promptFlag, double defaultSemiDiameter, double epdSemi,
                      UserInterface& ui, ApertureRequest request)
{
    if (s.m_apertureShape != kApertureNone) {
        // Each zero semidiameter is replaced on its own; the shape, the decenters and
        // m_apertureAssigned stay as they were.
        if (s.m_aperture[0] == 0.0) s.m_aperture[0] = 1.0;
        if (s.m_aperture[1] == 0.0) s.m_aperture[1] = 1.0;
        return;
    }
    if (!promptFlag) {
        AssignDefault(s, surfaceNumber, defaultSemiDiameter, epdSemi);
        return;
    }

    request.m_surfaceNumber = surfaceNumber;
    request.m_label = s.m_label;
    // The answer is validated here too, whatever the back end checked. Nothing has been written to
    // the surface yet, so a refused answer leaves no trace of itself.
    if (!ui.AskAperture(request) || !ValidateApertureAnswer(request).empty()) {
        // A prompt closed without OK leaves the surface with the default.
        AssignDefault(s, surfaceNumber, defaultSemiDiameter, epdSemi);
        return;
    }
    const double x = request.m_xSemi, y = request.m_ySemi;
    s.m_apertureAssigned = kApertureAnswered;
    s.m_aperture[2] = request.m_xDecenter;
    s.m_aperture[3] = request.m_yDecenter;
    // A square is stored as a rectangle with both semidiameters equal to X; a type outside 1 to 3
    // becomes circular.
    switch (request.m_apertureType) {
    case 1: s.m_apertureShape = kApertureElliptical; s.m_aperture[0] = x; s.m_aperture[1] = y; break;
    case 2: s.m_apertureShape = kApertureRectangular; s.m_aperture[0] = s.m_aperture[1] = x; break;
    case 3: s.m_apertureShape = kApertureRectangular; s.m_aperture[0] = x; s.m_aperture[1] = y; break;
    default: s.m_apertureShape = kApertureCircular; s.m_aperture[0] = s.m_aperture[1] = x; break;
    }
}

}  // namespace

void PrepareAperture(CODEVSurf& s, int surfaceNumber, int promptFlag, double defaultSemiDiameter, double epdSemi,
                     UserInterface& ui)
{
    CompleteAperture(s, surfaceNumber, promptFlag, defaultSemiDiameter, epdSemi, ui, ApertureRequest{});
}

void ForgetEstimatedApertures(Lens& lens)
{
    for (int i = 1; i <= lens.m_lastSurface; ++i) {
        CODEVSurf* s = lens.Surface(i);
        // Defaults and answers are kept, so a surface settled that way is not asked for again at
        // the next position.
        if (s && s->m_apertureAssigned == kApertureEstimated) {
            s->m_apertureShape = kApertureNone;
            s->m_apertureAssigned = kApertureFromFile;
        }
    }
}

void PrepareApertures(Lens& lens, int promptFlag, double defaultSemiDiameter, const std::vector<double>& estimates,
                      UserInterface& ui)
{
    // An index past the end counts as no estimate, so an empty vector sends every surface to the
    // prompt or the default.
    const auto estimateAt = [&estimates](int i) { return i < static_cast<int>(estimates.size()) ? estimates[i] : 0.0; };
    // The prompt says which of how many surfaces it asks for.
    int toAsk = 0;
    // Counted before the main loop, which fills in shapes as it goes; both loops test the same
    // condition, so the last prompt reads "n of n".
    if (promptFlag)
        for (int i = 1; i <= lens.m_lastSurface; ++i)
            if (const CODEVSurf* s = lens.Surface(i); s && s->m_apertureShape == kApertureNone) ++toAsk;
    int asked = 0;
    for (int i = 1; i <= lens.m_lastSurface; ++i) {
        CODEVSurf* s = lens.Surface(i);
        if (s == nullptr) continue;
        const double estimate = estimateAt(i);
        ApertureRequest request;
        if (s->m_apertureShape == kApertureNone && promptFlag) {
            // Asking wins: the estimate is shown, the initial values stay.
            request.m_askedIndex = ++asked;
            request.m_askedCount = toAsk;
            request.m_estimate = estimate;
        } else if (s->m_apertureShape == kApertureNone && estimate > 0.0) {
            s->m_apertureShape = kApertureCircular;
            s->m_aperture[0] = s->m_aperture[1] = estimate;
            // The estimate is measured from the file's aperture decenter, which stays.
            s->m_apertureAssigned = kApertureEstimated;
            continue;
        }
        // Surfaces that already have an aperture come here as well, to have zero semidiameters
        // replaced.
        CompleteAperture(*s, i, promptFlag, defaultSemiDiameter, lens.m_epdSemi, ui, request);
    }
}
