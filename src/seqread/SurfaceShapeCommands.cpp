/*
 * Applies surface statements of a sequence to the lens. CreateSurface appends a surface and moves
 * m_current to it, and the other handlers then change that surface, except IdealLens, which counts
 * back from m_lastSurface. Where one handler serves several commands, the table row's m_param
 * picks the axis, member, shape kind or coefficient. A shape statement has to come before its
 * coefficients, because it sizes and zeroes the list they are written into. A handler that finds
 * no surface does nothing.
 */
#include "seqread/CommandParser.h"

#include <cmath>
#include <string>

#include "lens/Lens.h"
#include "lens/ShapeTraits.h"
#include "seqread/CommandFamilies.h"
#include "text/Keyword.h"

// Surfaces and what shapes them: the surface statements, glass, radii and
// curvatures, conics, shape kinds and their coefficients.

namespace {

// Turns a curvature into a radius: 0.02 gives 50. Zero stays zero, so a flat surface is held as
// radius 0 and not as infinity.
double Reciprocal(double v) { return v == 0.0 ? 0.0 : 1.0 / v; }

}  // namespace

void CommandParser::CreateSurface(Lens& lens, const Statement& a)
{
    auto surface = std::make_unique<CODEVSurf>();
    // This must run while m_current still points at the preceding surface; it moves to the new one
    // below.
    if (const CODEVSurf* previous = lens.Surface(m_current)) surface->m_prevMaterial = previous->m_material;
    if (a.Has(0)) {
        const double first = a.Real(0);
        // The first value is a radius in radius mode 1 and a curvature otherwise, but a radius is
        // what gets stored.
        surface->m_radiusY = lens.m_radiusMode == 1 ? first : Reciprocal(first);
        surface->m_thickness = a.Real(1);
        if (!a.Has(2)) {
            surface->m_material = "AIR";
        } else if (keyword::Is(a.Word(2), "REFL")) {
            surface->m_isMirror = 1;
            // A mirror has no glass of its own: the medium in front of it goes on behind it.
            surface->m_material = surface->m_prevMaterial;
        } else {
            surface->m_material = keyword::MediumName(a.Word(2));
        }
    }
    lens.m_surfaces.push_back(std::move(surface));
    // The new surface is the last element, so its index is the size less one; the statements that
    // follow shape it.
    m_current = static_cast<int>(lens.m_surfaces.size()) - 1;
    lens.m_lastSurface += 1;
}

void CommandParser::Glass(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s || !a.Has(0)) return;
    s->m_material = keyword::MediumName(a.Word(0));
}

void CommandParser::Radius(Lens& lens, const Statement& a)
{
    const int axis = a.m_row->m_param;
    if (CODEVSurf* s = lens.Surface(m_current)) (axis == 0 ? s->m_radiusY : s->m_radiusX) = a.Real(0);
}

void CommandParser::Curvature(Lens& lens, const Statement& a)
{
    const int axis = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    // Without a value the old radius stays; a given 0 does overwrite it, with radius 0.
    if (!s || !a.Has(0)) return;
    (axis == 0 ? s->m_radiusY : s->m_radiusX) = Reciprocal(a.Real(0));
}

void CommandParser::Conic(Lens& lens, const Statement& a)
{
    const int axis = a.m_row->m_param;
    if (CODEVSurf* s = lens.Surface(m_current)) (axis == 0 ? s->m_conicY : s->m_conicX) = a.Real(0);
}

void CommandParser::SurfaceLabel(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    // Collects what follows the first double quote and leaves the quotes out, so "front" is stored
    // as front. A statement without a quote clears the label.
    const auto quote = a.m_text.find('"');
    std::string label;
    if (quote != std::string_view::npos)
        for (char c : a.m_text.substr(quote))
            if (c != '"') label += c;
    s->m_label = std::move(label);
}

void CommandParser::SurfaceValue(Lens& lens, const Statement& a)
{
    const int which = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    const double v = a.Real(0);
    switch (which) {
    case kGSS: s->m_grinStep = v; break;
    case kCUM: s->m_mirrorCurvature = v; break;
    // Only the magnitude is kept: -5 is stored as 5.
    case kTHM: s->m_mirrorThickness = std::fabs(v); break;
    case kMFL: s->m_moduleFocalLength = v; break;
    case kMRD: s->m_moduleMagnification = v; break;
    }
}

void CommandParser::Fresnel(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    const double v = a.Real(0);
    // Zero is ignored, so it does not undo a Fresnel curvature set earlier.
    if (!s || v == 0.0) return;
    s->m_fresnelCurvature = v;
    s->m_hasFresnel = 1;
}

void CommandParser::Polarizer(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s || !a.Has(0)) return;
    // Any word but LIN selects mode 2.
    s->m_polarizerMode = keyword::Is(a.Word(0), "LIN") ? 1 : 2;
    s->m_polarizerValue = a.Real(1);
}

void CommandParser::LensModule(Lens& lens, const Statement&)
{
    if (CODEVSurf* s = lens.Surface(m_current)) {
        s->m_shapeKind = kShapeLensModule;
        s->m_isLensModule = 1;
    }
}

void CommandParser::IdealLens(Lens& lens, const Statement& a)
{
    // Works on the surface before the last, whatever m_current is: with m_lastSurface 5 it changes
    // surface 4. The check keeps that index at 1 or above.
    if (lens.m_lastSurface <= 1) return;
    CODEVSurf* s = lens.Surface(lens.m_lastSurface - 1);
    if (!s) return;
    s->m_shapeKind = kShapeIdealLens;
    s->m_moduleFocalLength = a.Real(0);
}

void CommandParser::Shape(Lens& lens, const Statement& a)
{
    const int kind = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    s->m_shapeKind = kind;
    const int length = TraitsOf(kind)->coefficients;
    // Repeating the shape statement wipes coefficients already entered. A kind that has none
    // leaves the list as it was.
    if (length > 0) s->m_coeffs.assign(static_cast<std::size_t>(length), 0.0);
}

void CommandParser::Sps(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    // The list is reset before the word is looked up, so this happens even when the kind is not
    // recognized.
    s->m_coeffs.assign(kSpsCoefficients, 0.0);
    // A word of no kind keeps the shape the surface had.
    if (const ArgumentRow* kind = FindArgument(*a.m_row, a.Word(0))) {
        s->m_shapeKind = kind->m_value;
        s->m_shapeLine = a.m_line;
    }
}

void CommandParser::Coefficient(Lens& lens, const Statement& a)
{
    const int index = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    // The size set by the shape statement is the limit; an index past it is dropped. A negative
    // index becomes huge in the cast and is dropped too.
    if (!s || static_cast<std::size_t>(index) >= s->m_coeffs.size()) return;
    s->m_coeffs[index] = a.Real(0);
}

void CommandParser::SpsCoefficient(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    int index = 0;
    double value = 0.0;
    if (!s || !CoefficientTarget(a, index, value)) return;
    if (index < 0 || static_cast<std::size_t>(index) >= s->m_coeffs.size()) return;
    s->m_coeffs[index] = value;
    // A nonzero coefficient 81 also marks the surface as a grating. Setting it back to zero here
    // does not remove the mark.
    if (index == 81 && value != 0.0) s->m_diffractType = kDiffractSpsGrating;
}
