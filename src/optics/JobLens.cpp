/*
 * Turns a translation job, with its surfaces as they stand, into the plain lens description that
 * the paraxial trace works on, and from that trace estimates how far the beam reaches on each
 * surface. The sequence file itself is scanned for FNO and NA. EstimateSemiApertures runs the
 * whole chain: load the glass data, scan the file, build the lens, trace it, collect the
 * semi-apertures. ApplyZoomLines changes the job through the parser, so it has to run before
 * LensFromJob if the lens is to show that zoom position.
 */
#include "optics/JobLens.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "elements/SagGeometry.h"
#include "entry/TranslationJob.h"
#include "materials/GlassNames.h"
#include "optics/GlassCatalog.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "platform/UserInterface.h"
#include "seqread/CommandParser.h"
#include "seqread/Keyword.h"
#include "seqread/Scanners.h"
#include "seqread/SequenceReader.h"

namespace {

// A mode whose offsets and tilts are all zero moves nothing and does not count. The reverse and
// return modes count even with zero values.
bool IsDecentered(const CODEVSurf& s)
{
    if (s.m_decenterMode == kDecenterNone) return false;
    for (double v : s.m_decenter)
        if (v != 0.0) return true;
    return s.m_decenterMode == kDecenterReverse || s.m_decenterMode == kDecenterReturn;
}

// The medium name as the file gave it, for media the writer has renamed.
std::string OriginalMedium(const TranslationJob& job, const std::string& name)
{
    // The first model glass of that name supplies the text: nd 1.5168 and vd 64.17 give
    // 1.516800:64.1700. A name that is no model glass comes back unchanged.
    for (const ModelGlass& g : job.m_modelGlasses) {
        if (g.m_name != name) continue;
        char code[64];
        std::snprintf(code, sizeof code, "%.6f:%.4f", g.m_nd, g.m_vd);
        return code;
    }
    return name;
}

}  // namespace

SystemApertureStatements ScanSystemApertures(const std::string& path, UserInterface& ui)
{
    SystemApertureStatements out;
    SequenceReader reader(ui);
    if (!reader.Open(path)) return out;
    std::string statement;
    while (reader.ReadStatement(statement)) {
        const std::vector<std::string> tokens = Tokenize(statement);
        if (tokens.size() < 2) continue;
        // Order matters: FNO 4 followed by EPD 10 leaves both values at 0, while EPD 10 followed
        // by FNO 4 leaves the f-number at 4.
        if (keyword::Is(tokens[0], "FNO")) out.m_fNumber = ToReal(tokens[1]);
        else if (keyword::Is(tokens[0], "NA")) out.m_imageNA = ToReal(tokens[1]);
        else if (keyword::Is(tokens[0], "EPD") || keyword::Is(tokens[0], "NAO")) out = {};  // the later one holds
    }
    // The negated comparison also catches NaN, so whatever is not a positive finite number becomes
    // 0, which stands for not given.
    if (!(out.m_fNumber > 0.0) || !std::isfinite(out.m_fNumber)) out.m_fNumber = 0.0;
    if (!(out.m_imageNA > 0.0) || !std::isfinite(out.m_imageNA)) out.m_imageNA = 0.0;
    return out;
}

OpticalLens LensFromJob(const TranslationJob& job, const SystemApertureStatements& apertures, int zoomPosition)
{
    OpticalLens lens;
    lens.m_zoomPosition = zoomPosition;
    lens.m_stop = job.m_stopSurface;
    lens.m_wavelengths = job.m_wavelengths;
    lens.m_referenceWavelength = job.m_refWavelength;
    lens.m_fieldKind = job.m_fieldType;
    lens.m_fieldX = job.m_fieldX;
    lens.m_fieldY = job.m_fieldY;
    lens.m_entrancePupilDiameter = 2.0 * job.m_epdSemi;
    lens.m_objectNA = job.m_objectNA;
    // The scanned values count only when the job has neither a pupil diameter nor an object NA, so
    // the lens never carries two competing definitions of its aperture.
    if (lens.m_entrancePupilDiameter <= 0.0 && lens.m_objectNA <= 0.0) {
        lens.m_fNumber = apertures.m_fNumber;
        lens.m_imageNA = apertures.m_imageNA;
    }
    lens.m_unitLetter = job.m_unitLetter ? job.m_unitLetter : 'M';
    for (const auto& g : job.m_privateGlasses) {
        if (!g) continue;
        ListedMedium m;
        m.m_name = g->m_name;
        for (int k = 0; k < g->m_count && k < PRVCatGlass::kMaxValues; ++k) {
            m.m_wavelengths.push_back(g->m_wavelengths[k]);
            m.m_indices.push_back(g->m_indices[k]);
        }
        lens.m_listedMedia.push_back(std::move(m));
    }

    // With no surfaces the second term is -1, and the loop below does not run.
    const int last = std::min(job.m_lastSurface, static_cast<int>(job.m_surfaces.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const CODEVSurf* s = job.Surface(i);
        if (s == nullptr) break;
        OpticalSurface o;
        o.m_radius = s->m_radiusY;
        o.m_thickness = s->m_thickness;
        o.m_medium = OriginalMedium(job, s->m_material);
        o.m_mirror = s->m_isMirror != 0;
        o.m_label = s->m_label;
        o.m_placement = s->m_placement;
        o.m_decentered = IsDecentered(*s);
        o.m_apertureGiven = s->m_apertureShape != kApertureNone && s->m_apertureAssigned == kApertureFromFile;
        // A circular aperture keeps its radius in the first value; for other shapes the second
        // value, the one along y, is taken.
        if (s->m_apertureShape != kApertureNone)
            o.m_semiAperture = s->m_apertureShape == kApertureCircular ? s->m_aperture[0] : s->m_aperture[1];
        // The Fresnel curvature replaces the base radius: a curvature of 0.02 gives a radius of
        // 50.
        if (s->m_hasFresnel && s->m_fresnelCurvature != 0.0) o.m_radius = 1.0 / s->m_fresnelCurvature;
        if (s->m_shapeKind == kShapeIdealLens || s->m_isLensModule) {
            o.m_thinLensFocalLength = s->m_moduleFocalLength;
            if (s->m_moduleFocalLength == 0.0) o.m_ignoredPower = "lens module without focal length";
        }
        if (s->m_shapeKind == kShapeGrating || s->m_shapeKind == kShapeHologram || s->m_diffractType != 0)
            o.m_ignoredPower = "diffractive power";
        if (IsGradientGlass(job, *s)) o.m_ignoredPower = "index gradient of " + s->m_material;
        // The sag function owns a copy of the surface, so it stays valid after the job changes or
        // is gone.
        const CODEVSurf copy = *s;
        o.m_sag = [copy](double y) { return SurfaceSag(copy, 0.0, y); };
        lens.m_surfaces.push_back(std::move(o));
    }
    return lens;
}

std::vector<double> EstimateSemiApertures(const TranslationJob& job, UserInterface& ui)
{
    GlassCatalog catalog;
    std::string error;
    const bool haveCatalog = !job.m_glassDataPath.empty() && catalog.Load(job.m_glassDataPath, error);
    if (!haveCatalog)
        ui.ShowMessage(job.m_glassDataPath.empty() ? std::string("No glass data found; catalog glasses get index 1.6")
                                                   : "Glass data not loaded: " + error);
    const OpticalLens lens = LensFromJob(job, ScanSystemApertures(job.m_inputPath, ui), job.m_zoomPosition);
    MediumIndex media(haveCatalog ? &catalog : nullptr, lens.m_listedMedia);
    const ParaxialTrace trace = TraceParaxial(lens, media);
    for (const std::string& w : media.Warnings()) ui.ShowMessage("Warning: " + w);
    if (!trace.m_ok) {
        ui.ShowMessage("Apertures cannot be estimated: " + trace.m_reason +
                       "\nSurfaces without an aperture get the default semidiameter.");
        return {};
    }
    // Entry 0, the object surface, stays 0; the others are indexed like the lens's surfaces.
    std::vector<double> semi(lens.m_surfaces.size(), 0.0);
    for (std::size_t i = 1; i < semi.size(); ++i) semi[i] = trace.BeamSemiAperture(i);
    return semi;
}

std::string DefaultGlassDataPath(const std::string& executableDir)
{
    namespace fs = std::filesystem;
    const fs::path dir(executableDir);
    std::error_code ec;
    for (const fs::path& candidate : {dir / "glasses.tsv", dir / ".." / "share" / "seq2inr" / "glasses.tsv"})
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    return {};
}

void ApplyZoomLines(TranslationJob& job, CommandParser& parser, int position)
{
    if (position == 0) return;
    for (const std::string& line : job.m_zoomLines) {
        const std::vector<std::string> tokens = Tokenize(line);
        if (!tokens.empty()) parser.Parse(tokens[0], line, position);
    }
}
