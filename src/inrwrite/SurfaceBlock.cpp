#include "inrwrite/SurfaceBlock.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "inrwrite/ApertureBounds.h"
#include "inrwrite/ElementEdges.h"
#include "inrwrite/ExampleRaytrace.h"
#include "inrwrite/GradientMedia.h"
#include "inrwrite/Gratings.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/InterfaceCoating.h"
#include "inrwrite/Preamble.h"
#include "inrwrite/SurfaceShapes.h"
#include "lens/ShapeTraits.h"
#include "materials/GlassNames.h"
#include "text/Paths.h"
#include "text/Scanners.h"

namespace {

// Suffixes of the objects that close elements; they replace the surface part
// of the name.
const char* const kElementSuffixes[] = {"EDGE", "BEVEL", "BEVEL_A", "MIRROR_BACK", "MIRROR_EDGE"};

// Bytes of the character that starts at text[at]: 1 for ASCII and for a
// byte that starts no well-formed UTF-8 sequence (a Latin-1 letter, say).
std::size_t CharacterLength(const std::string& text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
    if (length == 1 || lead > 0xF4 || at + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
    // No overlong forms, surrogates or code points beyond U+10FFFF.
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 1;
    return length;
}

// A name in an INR file is ASCII: each letter outside it becomes one "_".
// Blanks (and semicolons in labels) too; ASCII letters are upper-cased.
std::string UpperWithUnderscores(const std::string& text, bool semicolons)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        char c = text[i];
        if (c == ' ' || (semicolons && c == ';') || static_cast<unsigned char>(c) >= 0x80) c = '_';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out += c;
    }
    return out;
}

// Writes the surface's own objects (steps 6 to 13 of a block).
void WriteSurfaceObjects(InrWriter& w, int i);

void WriteDummyReflector(InrWriter& w, int i);

}  // namespace

void SetNamePrefix(WriteOptions& options, const std::string& path)
{
    // The file name before its extension, upper-cased; every character that
    // would break a quoted INR name (blank, quotes, ";", control characters,
    // further dots, letters outside ASCII) becomes "_". Empty for a name
    // without an extension.
    const std::size_t start = FileNameStart(path);
    const std::size_t dot = ExtensionDot(path);
    options.m_namePrefix.clear();
    if (dot == std::string::npos) return;
    for (std::size_t i = start; i < dot; i += CharacterLength(path, i)) {
        char c = path[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\'' || c == '"' || c == ';' || c == '.' || u < 0x20 || u >= 0x7f) c = '_';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        options.m_namePrefix += c;
    }
}

bool IsDummySurface(const CODEVSurf& s)
{
    return s.m_material == s.m_prevMaterial && s.m_thickness == 0.0 && !s.m_isMirror && s.m_diffractType == 0 &&
           !s.m_isLensModule;
}

std::vector<std::string> UntranslatedSurfaceMessages(const Lens& lens)
{
    std::vector<std::string> messages;
    for (int i = 1; i <= lens.m_lastSurface; ++i) {
        const CODEVSurf* s = lens.Surface(i);
        const char* shape = s ? UntranslatedShape(*s) : nullptr;
        if (shape == nullptr) continue;
        const std::string at = s->m_shapeLine > 0 ? "line " + std::to_string(s->m_shapeLine) + ": " : "";
        messages.push_back(at + "surface " + std::to_string(i) + " is " + shape +
                           ", which is not translated; the INR file has no object for it");
    }
    return messages;
}

std::string BuildObjectName(const InrWriter& w, const CODEVSurf& s, int i, const std::string& suffix)
{
    const Lens& lens = w.lens;
    std::string name;
    // Room for the usual name at once, rather than growing it piece by piece.
    name.reserve(w.options.m_namePrefix.size() + 48 + s.m_label.size());
    name += w.options.m_namePrefix;
    // Numbers straight into the name, without a string of their own.
    const auto appendNumber = [&name](int value) {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        name.append(digits, static_cast<std::size_t>(end - digits));
    };
    name += ".ELEMENT_";
    appendNumber(w.state.m_elementCount);
    for (const char* element : kElementSuffixes)
        if (suffix == element) {
            // Returned by name, not as the reference += gives: no copy.
            name += '.';
            name += suffix;
            return name;
        }

    name += ".SURF_";
    appendNumber(i);
    if (!s.m_label.empty()) {
        name += '_';
        name += UpperWithUnderscores(s.m_label, true);
    }

    // The first tail that applies.
    const struct {
        bool applies;
        const char* tail;
    } tails[] = {
        {i == lens.m_stopSurface, ".ASTOP"},
        {i == lens.m_lastSurface, ".IMAGE"},
        {s.m_isLensModule != 0, ".LENS_MODULE"},
        {s.m_polarizerMode != 0, ".POLARIZER"},
        {s.m_hasFresnel != 0, ".FRESNEL_LENS"},
        {s.m_isMirror != 0, ".MIRROR"},
    };
    for (const auto& t : tails)
        if (t.applies) {
            name += t.tail;
            break;
        }
    return name;
}

void WriteObjectLine(InrWriter& w, const CODEVSurf& s, int i)
{
    std::string name;
    if (w.state.Role(i) == HologramRole::kPhase) {
        CODEVSurf named = s;
        named.m_label = "HOE_PHASE";
        name = BuildObjectName(w, named, i, "");
    } else {
        name = BuildObjectName(w, s, i, "");
    }

    // Entity list: {annotated, plain}.
    const char* entities[2] = {"", ""};
    const ShapeTraits* traits = TraitsOf(s.m_shapeKind);
    const EntityLayout layout = traits ? traits->entities : EntityLayout::kSurface;
    const double cpcType = s.Coeff(1);
    if (layout == EntityLayout::kSurfaceProfile) {
        entities[0] = "; with surface .1";
        entities[1] = "; .1";
    } else if (layout == EntityLayout::kCpcEdges && IsCpcType(cpcType, kCpcType1)) {
        entities[0] = "; with edge .1";
        entities[1] = "; .1";
    } else if (layout == EntityLayout::kCpcEdges && (IsCpcType(cpcType, kCpcType2) || IsCpcType(cpcType, kCpcType3))) {
        entities[0] = "; with edge .1 q factor 1, edge .2 q factor 0, edge .3 q factor 1, edge .4 q factor 0,\n ";
        entities[1] = "; .1 1, .2 0, .3 1, .4 0";
    }

    w.Line("\n  making new OBJECT%s named '%s'", "\n  OBJECT%s '%s'", w.Annotated() ? entities[0] : entities[1],
           name.c_str());
    if (s.m_hasFresnel) w.Line("\n  REDEFINE  surface NORMAL  using surface .2", "\n  REDEFINE  NORMAL  .2");
}

void WritePlacement(InrWriter& w, const CODEVSurf& s)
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
        if (line.value != 0.0 && !std::isnan(line.value)) w.Line(line.annotated, line.plain, line.value);
}

void WriteInrScript(const Lens& lens, const WriteOptions& options, InrStream& file)
{
    WriterState state;
    InrWriter w{lens, options, state, file};

    file.SetPart(InrStream::kPreamble);
    WriteHeader(w);
    WriteWavelengthsAndCoatings(w);
    WriteModelGlassMedia(w);
    if (!lens.m_privateGlasses.empty()) WritePrivateMedia(w);

    for (int i = 1; i <= lens.m_lastSurface; ++i) {
        const CODEVSurf* s = w.Surface(i);
        const CODEVSurf* p = w.Surface(i - 1);
        if (s == nullptr || p == nullptr) break;
        const bool last = i == lens.m_lastSurface;
        file.SetPart(i);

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

        w.Comment("\n!!Start of CODE V surface / LUMARA object %d specification", i);
        if (!last && IsDummySurface(*s) && !options.m_translateDummies) {
            file.Printf("\n\n!!This surface is a dummy surface and not translated\n");
        } else {
            WriteSurfaceObjects(w, i);
        }
        w.Comment("\n!!End of CODE V surface / LUMARA object %d specification\n\n", i);
    }

    file.SetPart(InrStream::kRaytrace);
    WriteExampleRaytrace(w);
    file.Printf("\n$CASE");
}

namespace {

void WriteSurfaceObjects(InrWriter& w, int i)
{
    WriterState& state = w.state;
    const CODEVSurf& p = *w.Surface(i - 1);
    const bool last = i == w.lens.m_lastSurface;

    WriteGradientMedium(w, i);
    // Nothing else: an object line, bounds or placement would fall on the
    // entity before, and every later reference would count one too far.
    if (const char* shape = UntranslatedShape(*w.Surface(i))) {
        w.Comment("\n\n!!This surface is %s and not translated\n", shape);
        return;
    }
    WriteGratingOrHologram(w, i);
    WriteSurfaceShape(w, i);
    SurfaceEntry& entry = state.Entry(i);
    entry.m_entity = state.m_entityCount;
    if (WriteFresnelSurface(w, i)) {
        entry.m_entity = state.m_entityCount;
        entry.m_fresnelBase = std::make_unique<const CODEVSurf>(FresnelBaseSphere(*w.lens.Surface(i)));
    }
    const CODEVSurf& s = *w.Surface(i);

    WriteObjectLine(w, s, i);
    w.Colour();

    // Behind a gradient-index medium the placement comes first.
    if (state.GradientGlasses(w.lens).Find(p.m_material)) {
        WritePlacement(w, s);
        if (!last) WriteInterfaceCoating(w, s, i, w.options.m_coatingMode);
    } else {
        if (!last) WriteInterfaceCoating(w, s, i, w.options.m_coatingMode);
        WritePlacement(w, s);
    }

    if (s.m_isMirror && state.Role(i) == HologramRole::kPhase) WriteDummyReflector(w, i);

    if (w.options.m_edgesAndBevels) {
        // A wall is bounded by both faces (a lens module's stands alone).
        if (s.m_isLensModule || UntranslatedShape(p) == nullptr) WriteElementEdges(w, i);
        WriteMirrorSubstrate(w, i);
    }
}

// A perfect reflector 0.001 behind a reflective phase hologram restores the
// direction of propagation.
void WriteDummyReflector(InrWriter& w, int i)
{
    const CODEVSurf& s = *w.Surface(i);
    // The reflector is no part of the hologram.
    w.state.Entry(i).m_hologramRole = HologramRole::kNone;
    w.Entity("\n\nSURFACE\n  PLANE surface at Z  0", "\n\nSURFACE\n  PLANE  Z  0");
    WriteApertureBounds(w, s);

    CODEVSurf named = s;
    named.m_label = "HOE_DUM_REFL";
    WriteObjectLine(w, named, i);
    w.Colour();
    w.Line("\n  INTERFACE dummy reflector with 1.0 reflectivity", "\n  INTERFACE 1.0");
    w.Line("\n    SHIFT   Z by  %f", "\n    SHIFT   Z  %f", -w.state.m_direction * 0.001);
    WritePlacement(w, s);
}

}  // namespace
