/*
 * Brings the lens into the state one zoom position needs, changing it in place. The steps build on
 * each other: zoom lines first, then apertures, then placements, then material names.
 */
#include "entry/ZoomPreparation.h"

#include <string>
#include <vector>

#include "entry/TranslationOptions.h"
#include "lens/GlobalTransform.h"
#include "lens/Lens.h"
#include "materials/GlassNames.h"
#include "optics/LensView.h"
#include "platform/UserInterface.h"
#include "seqread/CommandParser.h"
#include "text/Scanners.h"
#include "wizard/ApertureCompletion.h"

void ApplyZoomLines(Lens& lens, CommandParser& parser, int position)
{
    // Position 0 keeps the lens as read.
    if (position == 0) return;
    for (const std::string& line : lens.m_zoomLines) {
        parser.Parse(Tokenize(line), line, position);
    }
}

void PrepareZoomPosition(Lens& lens, CommandParser& parser, const TranslationOptions& options, UserInterface& ui,
                         int position, int originSurface, const BeamSizing* beamSizing)
{
    ApplyZoomLines(lens, parser, position);

    std::vector<double> estimates;
    if (beamSizing != nullptr && options.SizesAperturesToBeam()) {
        // Has to run before the search for missing apertures below, which decides whether the beam
        // is traced at all.
        ForgetEstimatedApertures(lens);
        // Only a lens that lacks apertures is traced (and can fail to be).
        bool missing = false;
        for (int i = 1; i <= lens.m_lastSurface && !missing; ++i)
            if (const CODEVSurf* s = lens.Surface(i)) missing = s->m_apertureShape == kApertureNone;
        if (missing)
            estimates = EstimateSemiApertures(lens, *beamSizing, position, ui, options.m_estimateApertures == 2);
    }
    // estimates is still empty here when nothing was to be sized.
    PrepareApertures(lens, options.m_promptApertures, options.m_defaultSemiDiameter, estimates, ui);
    const std::string edges = EdgeProblems(lens);
    if (!edges.empty()) ui.ShowMessage(edges);

    ComputeAllPlacements(lens);

    if (originSurface != 0) {
        if (const CODEVSurf* origin = lens.Surface(originSurface)) {
            // Taken once before the loop, which overwrites the origin's own placement too. With
            // plain shifts along the axis, an origin at 10 moves to 0 and a surface at 25 to 15.
            // An origin surface that does not exist leaves the placements as computed.
            const TransformMatrix inverse = origin->m_placement.Inverse();
            for (int i = 1; i <= lens.m_lastSurface; ++i)
                if (CODEVSurf* s = lens.Surface(i)) s->m_placement = inverse.Multiply(s->m_placement);
        }
    }

    NameMaterials(lens);
}
