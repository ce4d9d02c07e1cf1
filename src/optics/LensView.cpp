/*
 * Views a lens model as the simpler surface list that the paraxial trace needs, and uses it to
 * size the beam on surfaces without an aperture, to solve for the image distance and to report
 * elements that cannot exist. Sizing goes from the view through the paraxial trace to real rays,
 * and falls back to the paraxial beam where the rays give nothing. BeamSizing carries the glass
 * table and the aperture statements, so that several estimates can share one loaded table. The
 * edge check works on the model directly, through its sags, and needs neither glass data nor a
 * trace.
 */
#include "optics/LensView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "geometry/SagGeometry.h"
#include "lens/Lens.h"
#include "lens/ShapeTraits.h"
#include "materials/GlassNames.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "optics/RealRays.h"
#include "platform/FileNames.h"
#include "platform/UserInterface.h"
#include "text/Keyword.h"
#include "text/NumberText.h"
#include "text/Scanners.h"

namespace {

// Zero offsets and tilts leave the surface on the axis, except in the reverse and return modes,
// which count as decentered whatever their values.
bool IsDecentered(const CODEVSurf& s)
{
    if (s.m_decenterMode == kDecenterNone) return false;
    for (double v : s.m_decenter)
        if (v != 0.0) return true;
    return s.m_decenterMode == kDecenterReverse || s.m_decenterMode == kDecenterReturn;
}

// The medium names as the file gave them, for media the writer has renamed.
class OriginalMedia {
public:
    // The table is built once per lens, so that each surface costs one lookup rather than a walk
    // through the model glasses. emplace leaves an existing entry alone, which is what keeps the
    // first of two equal names.
    explicit OriginalMedia(const Lens& lens)
    {
        for (const ModelGlass& g : lens.m_modelGlasses) {
            // the first of a name, as a search from the front finds
            m_codes.emplace(g.m_name, MessageNumber(g.m_nd, 6) + ":" + MessageNumber(g.m_vd, 4));
        }
    }
    // For an unknown name this returns a reference to the argument itself, so do not pass a
    // temporary and keep the result. A known glass with nd 1.5168 and vd 64.17 gives
    // 1.516800:64.1700.
    const std::string& Of(const std::string& name) const
    {
        const auto it = m_codes.find(name);
        return it == m_codes.end() ? name : it->second;
    }

private:
    std::unordered_map<std::string, std::string> m_codes;
};

// Larger than any lens in any unit: a beam that has run off to such a
// height is no aperture, and its sag would overflow in the writers.
constexpr double kLargestAperture = 1e6;

// Why an estimated semi-aperture cannot be used on the surface, or empty.
std::string UnusableAperture(const CODEVSurf& s, double semi)
{
    // This test has to come first: NaN fails both comparisons below and would pass as usable.
    if (!std::isfinite(semi)) return "the estimate is not a finite number";
    if (semi > kLargestAperture)
        return "the estimate " + MessageNumber(semi) + " is larger than any lens (1e6 lens units)";
    // The sag is tried along y and along x, as a surface can be defined in one section and not in
    // the other. A conic, for instance, has no real sag beyond the height where its root turns
    // negative.
    if (semi > 0.0 && (!std::isfinite(SurfaceSag(s, 0.0, semi)) || !std::isfinite(SurfaceSag(s, semi, 0.0))))
        return "the sag at the estimate " + MessageNumber(semi) + " cannot be evaluated";
    return {};
}

}  // namespace

SystemApertureStatements SystemAperturesOf(const Lens& lens)
{
    SystemApertureStatements out{lens.m_fNumber, lens.m_imageNA};
    // NaN fails the comparison too, so both fields end up as either a positive finite number or 0
    // for not given.
    if (!(out.m_fNumber > 0.0) || !std::isfinite(out.m_fNumber)) out.m_fNumber = 0.0;
    if (!(out.m_imageNA > 0.0) || !std::isfinite(out.m_imageNA)) out.m_imageNA = 0.0;
    return out;
}

OpticalLens ViewOfLens(const Lens& model, const SystemApertureStatements& apertures, int zoomPosition)
{
    OpticalLens lens;
    lens.m_zoomPosition = zoomPosition;
    lens.m_stop = model.m_stopSurface;
    lens.m_wavelengths = model.m_wavelengths;
    lens.m_referenceWavelength = model.m_refWavelength;
    lens.m_fieldKind = model.m_fieldType;
    lens.m_fieldX = model.m_fieldX;
    lens.m_fieldY = model.m_fieldY;
    lens.m_entrancePupilDiameter = 2.0 * model.m_epdSemi;
    lens.m_objectNA = model.m_objectNA;
    // A pupil diameter or object NA in the model takes precedence; f-number and image NA are
    // passed on only when both are missing.
    if (lens.m_entrancePupilDiameter <= 0.0 && lens.m_objectNA <= 0.0) {
        lens.m_fNumber = apertures.m_fNumber;
        lens.m_imageNA = apertures.m_imageNA;
    }
    lens.m_unitLetter = model.m_unitLetter ? model.m_unitLetter : 'M';
    for (const auto& g : model.m_privateGlasses) {
        if (!g) continue;
        ListedMedium m;
        m.m_name = g->m_name;
        // The count is held to the size of the fixed arrays, so a larger one cannot read past
        // them.
        for (int k = 0; k < g->m_count && k < PRVCatGlass::kMaxValues; ++k) {
            m.m_wavelengths.push_back(g->m_wavelengths[k]);
            m.m_indices.push_back(g->m_indices[k]);
        }
        lens.m_listedMedia.push_back(std::move(m));
    }

    const GradientGlassIndex gradients(model);
    const OriginalMedia original(model);
    // Never beyond the surfaces that exist; for a model without surfaces this is -1, so the
    // reserve below asks for 0 and the loop is skipped.
    const int last = std::min(model.m_lastSurface, static_cast<int>(model.m_surfaces.size()) - 1);
    // Grown one by one, the vector would hold two copies at its last growth.
    lens.m_surfaces.reserve(static_cast<std::size_t>(std::max(last + 1, 0)));
    for (int i = 0; i <= last; ++i) {
        const CODEVSurf* s = model.Surface(i);
        // Stopping at a gap, not skipping it, keeps the index in the view equal to the index in
        // the model, which the functions below depend on.
        if (s == nullptr) break;
        OpticalSurface o;
        o.m_radius = s->m_radiusY;
        o.m_thickness = s->m_thickness;
        o.m_medium = original.Of(s->m_material);
        o.m_mirror = s->m_isMirror != 0;
        o.m_decentered = IsDecentered(*s);
        o.m_apertureGiven = s->m_apertureShape != kApertureNone && s->m_apertureAssigned == kApertureFromFile;
        if (s->m_apertureShape != kApertureNone) {
            o.m_semiAperture = s->m_apertureShape == kApertureCircular ? s->m_aperture[0] : s->m_aperture[1];
            o.m_apertureCentre = s->m_aperture[3];
            o.m_apertureOrigin = s->m_apertureAssigned;
        }
        // The power of a Fresnel surface lies in its own curvature, not in the base shape: 0.02
        // gives a radius of 50.
        if (s->m_hasFresnel && s->m_fresnelCurvature != 0.0) o.m_radius = 1.0 / s->m_fresnelCurvature;
        // A shape without traits is treated as an ordinary curved surface.
        const ShapeTraits* traits = TraitsOf(s->m_shapeKind);
        const ParaxialPower power = traits ? traits->paraxial : ParaxialPower::kCurvature;
        if (power == ParaxialPower::kIdealLens || s->m_isLensModule) {
            o.m_thinLensFocalLength = s->m_moduleFocalLength;
            if (s->m_moduleFocalLength == 0.0) o.m_ignoredPower = "lens module without focal length";
        }
        const bool phase = s->m_diffractType == kDiffractRadialPhase || s->m_diffractType == kDiffractXyPhase;
        // Phase surfaces are kept apart because their quadratic term can be traced; other
        // diffractive kinds are only reported as ignored power.
        if (power == ParaxialPower::kDiffractive || (s->m_diffractType != 0 && !phase)) {
            o.m_ignoredPower = "diffractive power";
        } else if (phase) {
            // Radial: C1 multiplies r^2; x-y: C3 is x^2 and C5 is y^2, and the
            // trace is in the YZ section.
            const bool radial = s->m_diffractType == kDiffractRadialPhase;
            o.m_phaseSquare = s->PhaseCoeff(radial ? 1 : 5);
            o.m_diffractOrder = s->m_diffractOrder;
            o.m_constructionWavelength = s->m_hoeWavelength;
            if (o.m_phaseSquare != 0.0 && !(s->m_hoeWavelength > 0.0))
                o.m_ignoredPower = "phase without a construction wavelength (HWL)";
            else if (!radial && s->PhaseCoeff(3) != s->PhaseCoeff(5))
                o.m_ignoredPower = "x^2 phase term (the trace uses the y^2 term)";
        }
        // There is one reason per surface and a later one replaces an earlier one, so a gradient
        // glass is named even where a phase is ignored too.
        if (gradients.Find(s->m_material) != nullptr) o.m_ignoredPower = "index gradient of " + s->m_material;
        lens.m_surfaces.push_back(std::move(o));
    }
    return lens;
}

// Adds the placements and sags that the plain view leaves out, in lists parallel to its surfaces.
// Each sag function holds a pointer to the model's surface, not a copy, so the model must outlive
// the view and its surfaces must not move meanwhile.
OpticalLens PlacedViewOfLens(const Lens& model, const SystemApertureStatements& apertures, int zoomPosition)
{
    OpticalLens lens = ViewOfLens(model, apertures, zoomPosition);
    lens.m_placements.reserve(lens.m_surfaces.size());
    lens.m_sags.reserve(lens.m_surfaces.size());
    for (std::size_t i = 0; i < lens.m_surfaces.size(); ++i) {
        const CODEVSurf* s = model.Surface(static_cast<int>(i));
        lens.m_placements.push_back(s->m_placement);
        lens.m_sags.push_back([s](double y) { return SurfaceSag(*s, 0.0, y); });
    }
    return lens;
}

// Makes a table of its own for callers with nothing to share, then follows the constructor below,
// message included.
BeamSizing::BeamSizing(const std::string& glassDataPath, const SystemApertureStatements& apertures,
                       UserInterface& ui)
    : BeamSizing(std::make_shared<SharedGlassTable>(glassDataPath), apertures, ui)
{
}

BeamSizing::BeamSizing(std::shared_ptr<SharedGlassTable> table, const SystemApertureStatements& apertures,
                       UserInterface& ui)
    : m_table(std::move(table)), m_apertures(apertures)
{
    // Get() reads the file here if nobody has yet, so a problem with the glass data is reported at
    // once and not in the middle of an estimate.
    if (m_table->Get() == nullptr)
        ui.ShowMessage(m_table->Path().empty() ? std::string("No glass data found; catalog glasses get index 1.6")
                                               : "Glass data not loaded: " + m_table->Error());
}

// The quiet form: it neither asks for the table nor tells the user when there is none.
BeamSizing::BeamSizing(std::shared_ptr<SharedGlassTable> table, const SystemApertureStatements& apertures)
    : m_table(std::move(table)), m_apertures(apertures)
{
}

// Returns one semi-aperture per surface, by index, with 0 where the default is to be used; an
// empty list means that nothing could be traced. With quietIfUntraceable set, an untraceable lens
// gives the empty list without a message.
std::vector<double> EstimateSemiApertures(const Lens& model, const BeamSizing& sizing, int zoomPosition,
                                          UserInterface& ui, bool quietIfUntraceable)
{
    // Without any aperture statement nothing can be traced; found before the
    // lens is viewed, which costs time on very large files.
    const SystemApertureStatements& stated = sizing.Apertures();
    if (!(model.m_epdSemi > 0.0) && !(model.m_objectNA > 0.0) && !(stated.m_fNumber > 0.0) &&
        !(stated.m_imageNA > 0.0)) {
        if (!quietIfUntraceable)
            ui.ShowMessage("Apertures cannot be estimated: The file gives no aperture (EPD, FNO, NA or NAO)."
                           "\nSurfaces without an aperture get the default semidiameter.");
        return {};
    }
    OpticalLens lens = ViewOfLens(model, sizing.Apertures(), zoomPosition);
    MediumIndex media(sizing.Catalog(), lens.m_listedMedia);
    const ParaxialTrace trace = TraceParaxial(lens, media);
    // Must come before the media warnings, or a quiet call would still show them.
    if (!trace.m_ok && quietIfUntraceable) return {};
    for (const std::string& w : media.Warnings()) ui.ShowMessage("Warning: " + w);
    if (!trace.m_ok) {
        ui.ShowMessage("Apertures cannot be estimated: " + trace.m_reason +
                       "\nSurfaces without an aperture get the default semidiameter.");
        return {};
    }
    // Only the surfaces that take the estimate need the rim's exact maximum.
    std::vector<bool> estimated(lens.m_surfaces.size(), false);
    // These are surfaces without an aperture, and those whose aperture is itself an earlier
    // estimate and may be replaced. Entry 0, the object, stays false.
    for (std::size_t i = 1; i < estimated.size(); ++i) {
        const CODEVSurf* s = model.Surface(static_cast<int>(i));
        estimated[i] = s && (s->m_apertureShape == kApertureNone || s->m_apertureAssigned == kApertureEstimated);
    }
    // The view's surfaces go before the rays are traced: on a long lens they
    // and the trace's own placements were the peak of memory together.
    const RealTraceView traceView = RealTraceViewOf(lens);
    // Swapping with an empty vector gives the memory back, which clear() need not do. From here on
    // the view has no surfaces, so sizes are taken from the estimated list.
    std::vector<OpticalSurface>().swap(lens.m_surfaces);
    const RealApertures real = TraceRealApertures(model, traceView, trace, estimated);
    std::vector<double> semi(estimated.size(), 0.0);
    std::vector<int> fallback;
    std::string unusable;
    for (std::size_t i = 1; i < semi.size(); ++i) {
        const bool fromRays = i < real.m_fromRays.size() && real.m_fromRays[i];
        // The paraxial beam fills in wherever the rays gave no result, so each surface after the
        // object gets a value.
        semi[i] = fromRays ? real.m_semi[i] : trace.BeamSemiAperture(i);
        // Only estimates are checked, as the other surfaces keep the aperture they have. A
        // rejected one skips the fallback list, so that no surface appears in both messages.
        if (estimated[i]) {
            if (const std::string why = UnusableAperture(*model.Surface(static_cast<int>(i)), semi[i]); !why.empty()) {
                unusable += "\nSurface " + std::to_string(i) + ": " + why;
                semi[i] = 0.0;  // the default instead
                continue;
            }
        }
        if (!fromRays && estimated[i]) fallback.push_back(static_cast<int>(i));
    }
    if (!fallback.empty()) {
        std::string list;
        for (std::size_t k = 0; k < fallback.size(); ++k) {
            // With ten surfaces the first eight are listed, followed by ", ...", which keeps the
            // message short on a long lens.
            if (k == 8) {
                list += ", ...";
                break;
            }
            list += (k ? ", " : "") + std::to_string(fallback[k]);
        }
        ui.ShowMessage("Apertures from the paraxial beam on surface" + std::string(fallback.size() > 1 ? "s " : " ") +
                       list + ": " + real.m_reason + ".");
    }
    if (!unusable.empty())
        ui.ShowMessage("Estimated apertures not used:" + unusable + "\nThese surfaces get the default semidiameter.");
    return semi;
}

// Finds the thickness after the given surface that puts the paraxial image on the next one. It
// cuts the lens off behind that surface, gives it a simple axial beam and reads the image distance
// from the trace. On failure m_ok stays unset and m_reason holds a phrase for the caller's
// message.
ImageDistanceSolve SolveImageDistance(const Lens& model, const GlassCatalog* catalog, int surface, int zoomPosition)
{
    ImageDistanceSolve out;
    OpticalLens lens = ViewOfLens(model, {}, zoomPosition);
    // With six surfaces, 0 to 5, the solve is accepted on 1 to 4: the object has no refraction to
    // solve for, and nothing follows the image.
    if (surface < 1 || surface + 1 >= static_cast<int>(lens.m_surfaces.size())) {
        out.m_reason = "it is not on a surface before the image";
        return out;
    }
    // The surfaces up to the solved one, the next as the image; the axial
    // ray's height and slope do not depend on the aperture or the stop.
    lens.m_surfaces.resize(static_cast<std::size_t>(surface) + 2);
    // The real stop may have been cut off; surface 1 is present in each list that gets this far.
    lens.m_stop = 1;
    lens.m_fieldX.clear();
    lens.m_fieldY.clear();
    lens.m_fNumber = lens.m_imageNA = 0.0;
    // The trace needs an aperture of some size to start a ray: a diameter for a distant object, a
    // numerical aperture for a near one. Exactly one is set, and its size cancels out of the
    // paraxial distance.
    const bool infinite = std::fabs(lens.m_surfaces[0].m_thickness) >= kInfiniteObjectDistance;
    lens.m_entrancePupilDiameter = infinite ? 1.0 : 0.0;
    lens.m_objectNA = infinite ? 0.0 : 0.01;
    MediumIndex media(catalog, lens.m_listedMedia);
    const double wavelength = lens.m_referenceWavelength > 0.0 ? lens.m_referenceWavelength : 587.56;
    for (int k = 0; k <= surface; ++k) {
        const OpticalSurface& s = lens.m_surfaces[static_cast<std::size_t>(k)];
        // A mirror does not refract into a new medium, so its name is not looked up. The object
        // space is checked in any case.
        if (k > 0 && s.m_mirror) continue;
        // An index that is merely assumed would still trace and give a believable but wrong
        // distance, so the solve refuses before tracing.
        if (!media.Find(s.m_medium, wavelength).m_known) {
            out.m_reason = catalog == nullptr ? "no glass data was found" : s.m_medium + " has no index here";
            return out;
        }
    }
    const ParaxialTrace trace = TraceParaxial(lens, media);
    if (!trace.m_ok) {
        out.m_reason = trace.m_reason;
        // Drops the full stop and the capital, so that the trace's sentence reads like the other
        // reasons here: "No rays." becomes "no rays".
        if (!out.m_reason.empty() && out.m_reason.back() == '.') out.m_reason.pop_back();
        if (!out.m_reason.empty()) out.m_reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out.m_reason[0])));
        return out;
    }
    const double distance = trace.m_firstOrder.m_imageDistance;
    // Light that leaves the surface parallel never meets the axis, so no finite thickness can be
    // given.
    if (!std::isfinite(distance)) {
        out.m_reason = "the image is at infinity";
        return out;
    }
    out.m_ok = true;
    out.m_distance = distance;
    return out;
}

namespace {

// The farthest point from the aperture's centre: for a rectangle the corner, so half-sides 3 and 4
// give 5; for other shapes the larger of the two values.
double LargestSemi(const CODEVSurf& s)
{
    if (s.m_apertureShape == kApertureRectangular) return std::hypot(s.m_aperture[0], s.m_aperture[1]);
    return std::max(s.m_aperture[0], s.m_aperture[1]);
}

}  // namespace

namespace {

// True when no height sampled below can give a negative edge: with both
// sags monotone, the samples at the two ends bound every sample between,
// and the sum below is as monotone as its terms.
bool EdgeCannotCross(const CODEVSurf& s, const CODEVSurf& b, double reach)
{
    // The same first and last heights as the 32 samples in EdgeProblems; change both together, or
    // the bound no longer covers the samples.
    const int ends[] = {1, 32};
    double h[2], front[2], back[2];
    for (int e = 0; e < 2; ++e) {
        h[e] = reach * ends[e] / 32.0;
        front[e] = SurfaceSag(s, 0.0, h[e]);
        back[e] = SurfaceSag(b, 0.0, h[e]);
    }
    const double r2 = std::max(h[0] * h[0], h[1] * h[1]);
    // Without monotone sags the two ends say nothing about the heights between, and the caller has
    // to sample.
    if (!ConicSagMonotoneTo(s, r2) || !ConicSagMonotoneTo(b, r2)) return false;
    // Takes the lowest back sag with the highest front sag, even if they occur at different
    // heights, so it errs toward sampling. Thickness 2, back -1.2 and front 0.5 leave 0.3, and the
    // samples can be skipped.
    return s.m_thickness + std::min(back[0], back[1]) - std::max(front[0], front[1]) >= 0.0;
}

}  // namespace

// Lists spheres with an aperture wider than their radius, and neighbouring faces that cross inside
// their common aperture. Empty means that neither was found; surfaces without an aperture are not
// judged.
std::string EdgeProblems(const Lens& lens)
{
    std::string out;
    bool tooWide = false;
    for (int k = 1; k < lens.m_lastSurface; ++k) {
        const CODEVSurf* s = lens.Surface(k);
        if (s == nullptr || s->m_apertureShape == kApertureNone) continue;
        const double semi = LargestSemi(*s);
        // A sphere ends at a height equal to its radius. Other shapes are left out, since their
        // limit is not the radius alone.
        if (s->m_shapeKind == kShapeSphere && s->m_radiusY != 0.0 && semi > std::fabs(s->m_radiusY)) {
            out += "Surface " + std::to_string(k) + ": semi-aperture " + MessageNumber(semi) + " is larger than |radius| " +
                   MessageNumber(std::fabs(s->m_radiusY)) + "\n";
            tooWide = true;
        }
        // Two faces of one element: glass after this surface, the next one
        // not the image, neither moved off the axis.
        const CODEVSurf* b = lens.Surface(k + 1);
        if (b == nullptr || k + 1 >= lens.m_lastSurface || b->m_apertureShape == kApertureNone) continue;
        if (s->m_isMirror || keyword::Is(s->m_material, "AIR") || s->m_material.empty()) continue;
        // Both sags are taken from one shared axis, so the edge can be compared only if neither
        // face is moved and both apertures have the same centre.
        if (IsDecentered(*s) || IsDecentered(*b) || s->m_aperture[2] != b->m_aperture[2] ||
            s->m_aperture[3] != b->m_aperture[3])
            continue;
        // Beyond the smaller aperture only one of the faces exists, so they cannot meet there.
        const double reach = std::min(semi, LargestSemi(*b));
        if (EdgeCannotCross(*s, *b, reach)) continue;
        double worst = 0.0, at = 0.0;
        for (int i = 1; i <= 32; ++i) {
            const double h = reach * i / 32.0;
            // Radii 50 and -50 with thickness 2 have sags of about 1.01 and -1.01 at height 10, so
            // the edge is 2 - 2.02 = -0.02 and the faces cross.
            const double edge = s->m_thickness + SurfaceSag(*b, 0.0, h) - SurfaceSag(*s, 0.0, h);
            if (edge < worst) worst = edge, at = h;
        }
        if (worst < 0.0)
            out += "Surfaces " + std::to_string(k) + " and " + std::to_string(k + 1) + " cross: edge thickness " +
                   MessageNumber(worst) + " at height " + MessageNumber(at) + "\n";
    }
    if (out.empty()) return out;
    // The hint about curvatures is given only if the file's mode and each radius suit it: a single
    // curved surface with a radius of 1 or more ends the loop and drops it.
    bool smallRadii = lens.m_radiusMode == 1;
    for (int k = 1; k < lens.m_lastSurface && smallRadii; ++k)
        if (const CODEVSurf* s = lens.Surface(k)) smallRadii = s->m_radiusY == 0.0 || std::fabs(s->m_radiusY) < 1.0;
    out = "These elements cannot be built:\n" + out;
    if (tooWide && smallRadii) out += "if these values are curvatures, the file needs RDM N\n";
    // Removes the last line break; the early return above ensures that there is one.
    out.pop_back();
    return out;
}

std::string DefaultGlassDataPath(const std::string& executableDir)
{
    namespace fs = std::filesystem;
    // The folder comes in and the result goes out as UTF-8, so names outside ASCII survive where
    // the platform's own path encoding differs.
    const fs::path dir = PathFromUtf8(executableDir);
    std::error_code ec;
    // The folder of the program is tried before the shared one. With the error code a missing or
    // unreadable candidate counts as not found instead of throwing. For /opt/bin the second one is
    // returned as /opt/share/seq2inr/glasses.tsv, without the "..".
    for (const fs::path& candidate : {dir / "glasses.tsv", dir / ".." / "share" / "seq2inr" / "glasses.tsv"})
        if (fs::is_regular_file(candidate, ec)) return Utf8FromPath(candidate.lexically_normal());
    return {};
}
