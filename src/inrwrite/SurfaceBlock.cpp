#include "inrwrite/SurfaceBlock.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "elements/ElementEdges.h"
#include "entry/TranslationJob.h"
#include "inrwrite/ApertureBounds.h"
#include "inrwrite/ExampleRaytrace.h"
#include "inrwrite/Gratings.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/InterfaceCoating.h"
#include "inrwrite/NamePrefix.h"
#include "inrwrite/Preamble.h"
#include "inrwrite/SurfaceShapes.h"
#include "inrwrite/WriterState.h"
#include "materials/GlassNames.h"
#include "materials/GradientMedia.h"
#include "seqread/Scanners.h"

namespace {

// Suffixes of the objects that close elements; they replace the surface part
// of the name.
const char* const kElementSuffixes[] = {"EDGE", "BEVEL", "BEVEL_A", "MIRROR_BACK", "MIRROR_EDGE"};

std::string UpperWithUnderscores(const std::string& text, bool semicolons)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' || (semicolons && c == ';')) c = '_';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out += c;
    }
    return out;
}

// Writes the surface's own objects (steps 6 to 13 of a block).
void WriteSurfaceObjects(TranslationJob& job, WriterState& state, InrStream& file, int i);

void WriteDummyReflector(TranslationJob& job, WriterState& state, InrStream& file, CODEVSurf& s, int i);

// What the writers change in the surface records lasts for one INR file:
// entity numbers and diffraction names start empty, and a fresnel surface
// turned into its base sphere is the facet shape again for the next file.
class FileScope {
public:
    explicit FileScope(TranslationJob& job) : m_job(job)
    {
        for (const auto& s : job.m_surfaces) {
            s->m_objectNumber = 0;
            s->m_diffractName.clear();
            m_facets.push_back({s->m_radiusY, s->m_radiusX, s->m_conicY, s->m_conicX, s->m_shapeKind});
        }
    }
    ~FileScope()
    {
        for (std::size_t k = 0; k < m_facets.size() && k < m_job.m_surfaces.size(); ++k) {
            CODEVSurf& s = *m_job.m_surfaces[k];
            if (!s.m_hasFresnel) continue;
            s.m_radiusY = m_facets[k].radiusY;
            s.m_radiusX = m_facets[k].radiusX;
            s.m_conicY = m_facets[k].conicY;
            s.m_conicX = m_facets[k].conicX;
            s.m_shapeKind = m_facets[k].shapeKind;
        }
    }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

private:
    struct Facet {
        double radiusY, radiusX, conicY, conicX;
        int shapeKind;
    };
    TranslationJob& m_job;
    std::vector<Facet> m_facets;
};

}  // namespace


void SetNamePrefix(TranslationJob& job, const std::string& path)
{
    job.m_namePrefix = NamePrefixFromPath(path);
}

bool IsDummySurface(const CODEVSurf& s)
{
    return s.m_material == s.m_prevMaterial && s.m_thickness == 0.0 && !s.m_isMirror && s.m_diffractType == 0 &&
           !s.m_isLensModule;
}

std::string BuildObjectName(const TranslationJob& job, const WriterState& state, const CODEVSurf& s, int i,
                            const std::string& suffix)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, ".ELEMENT_%d", state.m_elementCount);
    std::string name = job.m_namePrefix + buffer;
    for (const char* element : kElementSuffixes)
        if (suffix == element) {
            name += '.';
            return name += suffix;
        }

    std::snprintf(buffer, sizeof buffer, ".SURF_%d", i);
    name += buffer;
    if (!s.m_label.empty()) {
        name += '_';
        name += UpperWithUnderscores(s.m_label, true);
    }

    // The first tail that applies.
    const struct {
        bool applies;
        const char* tail;
    } tails[] = {
        {i == job.m_stopSurface, ".ASTOP"},
        {i == job.m_lastSurface, ".IMAGE"},
        {s.m_isLensModule != 0, ".LENS_MODULE"},
        {s.m_polarizerMode != 0, ".POLARIZER"},
        {s.m_hasFresnel != 0, ".FRESNEL_LENS"},
        {s.m_isMirror != 0, ".MIRROR"},
    };
    for (const auto& t : tails)
        if (t.applies) return name + t.tail;
    return name;
}

void WriteObjectLine(const TranslationJob& job, const WriterState& state, InrStream& file, const CODEVSurf& s, int i)
{
    std::string name;
    if (s.m_diffractName == "phase") {
        CODEVSurf named = s;
        named.m_label = "HOE_PHASE";
        name = BuildObjectName(job, state, named, i, "");
    } else {
        name = BuildObjectName(job, state, s, i, "");
    }

    // Entity list: {annotated, plain}.
    const char* entities[2] = {"", ""};
    const double cpcType = s.Coeff(1);
    if (s.m_shapeKind == kShapeSpline || s.m_shapeKind == kShapeSpsEsp) {
        entities[0] = "; with surface .1";
        entities[1] = "; .1";
    } else if (s.m_shapeKind == kShapeSpsCpc && cpcType == 1.0) {
        entities[0] = "; with edge .1";
        entities[1] = "; .1";
    } else if (s.m_shapeKind == kShapeSpsCpc && (cpcType == 2.0 || cpcType == 3.0)) {
        entities[0] = "; with edge .1 q factor 1, edge .2 q factor 0, edge .3 q factor 1, edge .4 q factor 0,\n ";
        entities[1] = "; .1 1, .2 0, .3 1, .4 0";
    }

    if (job.m_annotate) {
        file.Printf("\n  making new OBJECT%s named '%s'", entities[0], name.c_str());
        if (s.m_hasFresnel) file.Printf("\n  REDEFINE  surface NORMAL  using surface .2");
    } else {
        file.Printf("\n  OBJECT%s '%s'", entities[1], name.c_str());
        if (s.m_hasFresnel) file.Printf("\n  REDEFINE  NORMAL  .2");
    }
}

void WritePlacement(const CODEVSurf& s, InrStream& file, int annotate)
{
    double tx, ty, tz, a, b, c;
    s.m_placement.Decompose(tx, ty, tz, a, b, c);
    // Rotations about the fixed axes Z, Y, X, then the shift; zero (and
    // not-a-number) values are left out.
    const struct {
        double value;
        const char* annotated;
        const char* plain;
    } lines[] = {
        {c, "\n    ROTATE about  Z  %f degrees around x 0 y 0", "\n    ROTATE  Z  %f  0  0"},
        {b, "\n    ROTATE about  Y  %f degrees around z 0 x 0", "\n    ROTATE  Y  %f  0  0"},
        {a, "\n    ROTATE about  X  %f degrees around y 0 z 0", "\n    ROTATE  X  %f  0  0"},
        {tx, "\n    SHIFT   X by %f", "\n    SHIFT   X  %f"},
        {ty, "\n    SHIFT   Y by %f", "\n    SHIFT   Y  %f"},
        {tz, "\n    SHIFT   Z by %f", "\n    SHIFT   Z  %f"},
    };
    for (const auto& line : lines)
        if (line.value != 0.0 && !std::isnan(line.value)) file.Printf(annotate ? line.annotated : line.plain, line.value);
}

void WriteInrScript(TranslationJob& job, InrStream& file)
{
    WriterState state;
    const FileScope scope(job);

    WriteHeader(job, file);
    WriteWavelengthsAndCoatings(job, file);
    WriteGlassMedia(job, file);
    if (!job.m_privateGlasses.empty()) WritePrivateMedia(job, file);

    for (int i = 1; i <= job.m_lastSurface; ++i) {
        CODEVSurf* s = job.Surface(i);
        const CODEVSurf* p = job.Surface(i - 1);
        if (s == nullptr || p == nullptr) break;
        const bool last = i == job.m_lastSurface;

        // The surface after a lens module belongs to the module.
        if (p->m_isLensModule && !last) continue;

        if (s->m_isMirror) {
            std::swap(state.m_signChar1, state.m_signChar2);
            state.m_direction = -state.m_direction;
        }

        // A new element starts after air, and after a cemented interface.
        if (s->m_prevMaterial == "AIR" || (p->m_prevMaterial != "AIR" && !p->m_isMirror)) {
            ++state.m_colourIndex;
            ++state.m_elementCount;
        }
        if (p->m_isLensModule) {
            --state.m_colourIndex;
            --state.m_elementCount;
        }
        if (state.m_colourIndex == 27) state.m_colourIndex = 1;

        if (job.m_annotate) file.Printf("\n!!Start of CODE V surface / LUMARA object %d specification", i);
        if (!last && IsDummySurface(*s) && !job.m_translateDummies) {
            file.Printf("\n\n!!This surface is a dummy surface and not translated\n");
        } else {
            WriteSurfaceObjects(job, state, file, i);
        }
        if (job.m_annotate) file.Printf("\n!!End of CODE V surface / LUMARA object %d specification\n\n", i);
    }

    WriteExampleRaytrace(job, file);
    file.Printf("\n$CASE");
}

namespace {

void WriteSurfaceObjects(TranslationJob& job, WriterState& state, InrStream& file, int i)
{
    CODEVSurf& s = *job.Surface(i);
    const CODEVSurf& p = *job.Surface(i - 1);
    const bool last = i == job.m_lastSurface;

    WriteGradientMedium(job, state, file, i);
    WriteGratingOrHologram(s, file, i, job, state);
    WriteSurfaceShape(s, file, state.m_direction, job.m_annotate, state.entityCount, state.m_defined);
    WriteFresnelSurface(s, file, job.m_annotate, state.entityCount);

    WriteObjectLine(job, state, file, s, i);
    if (job.m_consistentColour) file.Printf("\n  REDEFINE COLOR %d", state.m_colourIndex);

    // Behind a gradient-index medium the placement comes first.
    if (state.GradientGlasses(job).Find(p.m_material)) {
        WritePlacement(s, file, job.m_annotate);
        if (!last) WriteInterfaceCoating(s, file, job.m_coatingMode, job.m_annotate);
    } else {
        if (!last) WriteInterfaceCoating(s, file, job.m_coatingMode, job.m_annotate);
        WritePlacement(s, file, job.m_annotate);
    }

    if (s.m_isMirror && s.m_diffractName == "phase") WriteDummyReflector(job, state, file, s, i);

    if (job.m_edgesAndBevels) {
        WriteElementEdges(job, state, file, i);
        WriteMirrorSubstrate(job, state, file, i);
    }
}

// A perfect reflector 0.001 behind a reflective phase hologram restores the
// direction of propagation.
void WriteDummyReflector(TranslationJob& job, WriterState& state, InrStream& file, CODEVSurf& s, int i)
{
    s.m_diffractName.clear();
    file.Printf(job.m_annotate ? "\n\nSURFACE\n  PLANE surface at Z  0" : "\n\nSURFACE\n  PLANE  Z  0");
    ++state.entityCount;
    WriteApertureBounds(s, file, job.m_annotate);

    CODEVSurf named = s;
    named.m_label = "HOE_DUM_REFL";
    WriteObjectLine(job, state, file, named, i);
    if (job.m_consistentColour) file.Printf("\n  REDEFINE COLOR %d", state.m_colourIndex);
    file.Printf("\n  %s", job.m_annotate ? "INTERFACE dummy reflector with 1.0 reflectivity" : "INTERFACE 1.0");
    file.Printf("\n    %s  %f", job.m_annotate ? "SHIFT   Z by" : "SHIFT   Z", -state.m_direction * 0.001);
    WritePlacement(s, file, job.m_annotate);
}

}  // namespace
