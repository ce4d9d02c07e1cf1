#include "prepare/ZoomPreparation.h"

#include <cmath>
#include <string>
#include <vector>

#include "lens/GlobalTransform.h"
#include "lens/Lens.h"
#include "materials/GlassNames.h"
#include "optics/LensView.h"
#include "platform/ScriptedUi.h"
#include "platform/UserInterface.h"
#include "prepare/ApertureCompletion.h"
#include "prepare/TranslationRequest.h"
#include "seqread/CommandParser.h"
#include "text/NumberText.h"
#include "text/Scanners.h"

bool AnySurfaceWithoutAperture(const Lens& lens)
{
    for (int i = 1; i <= lens.m_lastSurface; ++i)
        if (const CODEVSurf* s = lens.Surface(i); s && s->m_apertureShape == kApertureNone) return true;
    return false;
}

void ApplyZoomLines(Lens& lens, CommandParser& parser, int position)
{
    if (position == 0) return;
    for (const ZoomLine& line : lens.m_zoomLines) {
        parser.Parse(Tokenize(line.m_text), line.m_text, position, line.m_line);
    }
    // A zoomed glass is also the medium in front of the next surface, and of
    // a mirror that stays in it.
    for (int i = 1; i <= lens.m_lastSurface; ++i) {
        CODEVSurf* s = lens.Surface(i);
        const CODEVSurf* previous = lens.Surface(i - 1);
        if (s == nullptr || previous == nullptr || s->m_prevMaterial == previous->m_material) continue;
        if (s->m_isMirror && s->m_material == s->m_prevMaterial) s->m_material = previous->m_material;
        s->m_prevMaterial = previous->m_material;
    }
}

bool AnyImageSolve(const Lens& lens)
{
    for (int i = 0; i <= lens.m_lastSurface; ++i)
        if (const CODEVSurf* s = lens.Surface(i); s && s->m_imageSolveLine != 0) return true;
    return false;
}

// PIM: the thickness the file stores stays when it is the solved one (an
// export stores the solved value); otherwise the solved one is used, and said.
void SolveImageDistances(Lens& lens, const BeamSizing* beamSizing, int position, UserInterface& ui)
{
    for (int i = 0; i <= lens.m_lastSurface; ++i) {
        CODEVSurf* s = lens.Surface(i);
        if (s == nullptr || s->m_imageSolveLine == 0) continue;
        const ImageDistanceSolve solve =
            SolveImageDistance(lens, beamSizing ? beamSizing->Catalog() : nullptr, i, position);
        const std::string at = (s->m_imageSolveLine > 0 ? "line " + std::to_string(s->m_imageSolveLine) + ": " : "") +
                               std::string("PIM: ");
        if (!solve.m_ok) {
            if (!s->m_imageSolveTold)
                ui.ShowMessage(at + "the image distance could not be worked out (" + solve.m_reason +
                               "); the stored " + MessageNumber(s->m_thickness) + " was kept");
            s->m_imageSolveTold = true;
            continue;
        }
        if (std::fabs(solve.m_distance - s->m_thickness) <= 1e-4) continue;
        ui.ShowMessage(at + "image distance " + MessageNumber(solve.m_distance) + " instead of the stored " +
                       MessageNumber(s->m_thickness) +
                       (position > 0 && !lens.m_zoomLines.empty() ? " (zoom position " + std::to_string(position) + ")" : std::string()));
        s->m_thickness = solve.m_distance;
    }
}

void PrepareZoomPosition(Lens& lens, CommandParser& parser, const AperturePolicy& apertures, UserInterface& ui,
                         int position, int originSurface, const BeamSizing* beamSizing)
{
    ApplyZoomLines(lens, parser, position);
    SolveImageDistances(lens, beamSizing, position, ui);

    std::vector<double> estimates;
    if (beamSizing != nullptr && apertures.SizesAperturesToBeam()) {
        ForgetEstimatedApertures(lens);
        // Only a lens that lacks apertures is traced (and can fail to be).
        if (AnySurfaceWithoutAperture(lens))
            estimates = EstimateSemiApertures(lens, *beamSizing, position, ui);
    } else if (beamSizing != nullptr && apertures.m_promptApertures && AnySurfaceWithoutAperture(lens)) {
        // Shown in the prompt beside its values; a lens the rays cannot pass
        // is the prompt's business, not a message of its own.
        ScriptedUi quiet;
        estimates = EstimateSemiApertures(lens, *beamSizing, position, quiet, true);
    }
    PrepareApertures(lens, apertures.m_promptApertures, apertures.m_defaultSemiDiameter, estimates, ui);
    const std::string edges = EdgeProblems(lens);
    if (!edges.empty()) ui.ShowMessage(edges);

    ComputeAllPlacements(lens);

    if (originSurface != 0) {
        if (const CODEVSurf* origin = lens.Surface(originSurface)) {
            const TransformMatrix inverse = origin->m_placement.Inverse();
            for (int i = 1; i <= lens.m_lastSurface; ++i)
                if (CODEVSurf* s = lens.Surface(i)) s->m_placement = inverse.Multiply(s->m_placement);
        }
    }

    NameMaterials(lens);
}
