#include "inrwrite/SurfaceShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "inrwrite/ApertureBounds.h"
#include "inrwrite/FunctionShapes.h"
#include "inrwrite/InrWriter.h"
#include "lens/CODEVSurf.h"
#include "lens/ShapeTraits.h"
#include "text/Scanners.h"

namespace {

// The writer and the surface; bundled so every row of the dispatch table has
// the same signature.
struct ShapeCall {
    InrWriter& w;
    const CODEVSurf& s;
};

using ShapeWriter = void (*)(ShapeCall&);

void WriteOpticalLine(ShapeCall& c, double radius, double conic)
{
    c.w.Entity("\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  %f  and conic constant %f",
             "\n\nSURFACE\n  OPTICAL  Z  0  %f  %f", radius, conic);
}

void WriteBounds(ShapeCall& c)
{
    WriteApertureBounds(c.w, c.s);
}

// Kinds 0 and 1.
void WriteSphereOrConic(ShapeCall& c)
{
    const CODEVSurf& s = c.s;
    if (s.m_shapeKind == kShapeSphere && s.m_radiusY == 0.0 && s.m_radiusX == 0.0 && s.m_conicY == 0.0 &&
        s.m_conicX == 0.0) {
        c.w.Entity("\n\nSURFACE\n  PLANE surface at Z  0", "\n\nSURFACE\n  PLANE  Z  0");
    } else {
        WriteOpticalLine(c, s.m_radiusY, s.m_conicY);
    }
    WriteBounds(c);
}

// Kind 3. With no Y radius the curved section is X, so the OPTICAL line takes
// the X radius and the ASYM line keeps only the X quadratic term.
void WriteCylinder(ShapeCall& c)
{
    const CODEVSurf& s = c.s;
    WriteOpticalLine(c, s.m_radiusY == 0.0 ? s.m_radiusX : s.m_radiusY, s.m_conicY);
    WriteBounds(c);
    if (s.m_radiusY == 0.0) {
        c.w.Line("\n    ASYM   quadratic x scale 1  quadratic y scale 0", "\n    ASYM   1   0");
    } else if (s.m_radiusX == 0.0) {
        c.w.Line("\n    ASYM   quadratic x scale 0  quadratic y scale 1", "\n    ASYM   0   1");
    } else {
        c.w.Line("\n    ASYM   quadratic x scale %f  quadratic y scale 1", "\n    ASYM   %f  1",
                 s.m_radiusY / s.m_radiusX);
    }
}

// Kinds 2 and 8: A to D always; E to J only for an asphere that uses them.
void WritePolynomialAsphere(ShapeCall& c)
{
    const CODEVSurf& s = c.s;
    c.w.Entity(
        "\n\nSURFACE\n  USERSAG surface at Z  0  curvature %E  conic constant %f,\n"
        "  3@0.0 a  %E  0.0  b  %E  0.0  c  %E  0.0  d  %E",
        "\n\nSURFACE\n  USERSAG  Z  0  %E  %f,\n  3@0.0  %E  0.0  %E  0.0  %E  0.0  %E", Curvature(s.m_radiusY),
        s.m_conicY, s.Coeff(0), s.Coeff(1), s.Coeff(2), s.Coeff(3));
    const bool hasHighTerms = s.Coeff(4) != 0.0 || s.Coeff(5) != 0.0 || s.Coeff(6) != 0.0 || s.Coeff(7) != 0.0 ||
                              s.Coeff(8) != 0.0;
    if (s.m_shapeKind == kShapeAsphere && hasHighTerms) {
        c.w.Line(",\n   0.0  e  %E  0.0  f  %E  0.0  g  %E  0.0  h  %E  0.0  j  %E",
                 ",\n  0.0    %E  0.0  %E  0.0  %E  0.0  %E  0.0  %E", s.Coeff(4), s.Coeff(5), s.Coeff(6), s.Coeff(7),
                 s.Coeff(8));
    }
    WriteBounds(c);
}

// Kind 12. Coefficient 32 holds the highest power and 33 a normalisation
// radius. The SPS array ends at index 84, so the highest power is capped at
// 83; truncating first keeps a NaN or huge value from overflowing.
void WriteSpsOdd(ShapeCall& c)
{
    const CODEVSurf& s = c.s;
    constexpr int kHighestPower = 83;
    const double highest = s.Coeff(32);
    const int termLimit = highest == 0.0 ? 31 : std::min(TruncToInt(highest), kHighestPower) + 1;
    const double scale = s.Coeff(33) == 0.0 ? 1.0 : 1.0 / s.Coeff(33);

    c.w.Entity("\n\nSURFACE\n  USERSAG surface at Z  0  curvature %E  conic constant %f",
             "\n\nSURFACE\n  USERSAG  Z  0  %E  %f", Curvature(s.m_radiusY), s.Coeff(1));
    for (int j = 1; j <= termLimit - 1; ++j) {
        if ((j - 1) % 4 == 0) c.w.file.Printf(",\n");
        const double value = std::pow(scale, j) * s.Coeff(static_cast<std::size_t>(j) + 1);
        if (c.w.Annotated())
            c.w.file.Printf("  <ar%d>  %E", j, value);
        else
            c.w.file.Printf("   %E", value);
    }
    WriteBounds(c);
}

// Hologram substrates; the hologram itself comes from the grating writer.
void WriteSphericalSubstrate(ShapeCall& c)
{
    WriteOpticalLine(c, c.s.m_radiusY, c.s.m_conicY);
    WriteBounds(c);
}

void WriteParabolicSubstrate(ShapeCall& c)
{
    c.w.Entity("\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  %f  and conic constant -1.0",
             "\n\nSURFACE\n  OPTICAL  Z  0  %f  -1.0", c.s.m_radiusY);
    WriteBounds(c);
}

// The conic and A to J of the substrate are hologram coefficients 66 to 75.
void WriteAsphericSubstrate(ShapeCall& c)
{
    const CODEVSurf& s = c.s;
    c.w.Entity(
        "\n\nSURFACE\n  USERSAG surface at Z  0 with curvature %E  conic constant %f  3@0.0,\n"
        "   a  %E  0.0  b  %E  0.0  c  %E  0.0  d  %E  0.0,\n"
        "   e  %E  0.0  f  %E  0.0  g  %E  0.0  h  %E  0.0  j  %E",
        "\n\nSURFACE\n  USERSAG  Z  0  %E  %f,\n  3@0.0  %E  0.0  %E  0.0  %E  0.0  %E,\n"
        "  0.0    %E  0.0  %E  0.0  %E  0.0  %E  0.0  %E",
        Curvature(s.m_radiusY), s.PhaseCoeff(66), s.PhaseCoeff(67), s.PhaseCoeff(68), s.PhaseCoeff(69),
        s.PhaseCoeff(70), s.PhaseCoeff(71), s.PhaseCoeff(72), s.PhaseCoeff(73), s.PhaseCoeff(74), s.PhaseCoeff(75));
    WriteBounds(c);
}

// Substrates 2 (XTO) and 3 (YTO): function-defined shape, written by the
// function-shape writer.
void WriteToroidalSubstrate(ShapeCall& c)
{
    WriteToroidalSubstrateShape(c.w, c.s);
}

struct SubstrateRow {
    int substrate;
    ShapeWriter write;
};

constexpr SubstrateRow kSubstrateWriters[] = {
    {kHoeSubstrateSphere, WriteSphericalSubstrate},
    {kHoeSubstrateXToroid, WriteToroidalSubstrate},
    {kHoeSubstrateYToroid, WriteToroidalSubstrate},
    {kHoeSubstrateParabola, WriteParabolicSubstrate},
    {kHoeSubstrateAsphere, WriteAsphericSubstrate},
};

// Kind 9. Every hologram has a surface entity of its own, which the object
// line and the diffraction reference count on.
void WriteHologramSubstrate(ShapeCall& c)
{
    const int substrate = HologramSubstrate(c.s);
    for (const SubstrateRow& row : kSubstrateWriters) {
        if (row.substrate == substrate) {
            row.write(c);
            return;
        }
    }
}

// A lens turned behind an odd number of mirrors faces back along Z.
void WriteIdealLensTurn(ShapeCall& c)
{
    if (c.w.state.m_direction < 0)
        c.w.Line("\n   ROTATE about  Y  180 degrees around z 0 x 0", "\n   ROTATE Y 180 0 0");
}

double IdealLensPower(const ShapeCall& c)
{
    const double f = c.s.m_moduleFocalLength;
    return f == 0.0 ? 0.0 : -c.w.state.m_direction / f;
}

// Kind 10. LUMARA numbers an ideal lens twice.
void WriteLensModule(ShapeCall& c)
{
    const CODEVSurf& s = c.s;
    const double f = s.m_moduleFocalLength;
    const double m = s.m_moduleMagnification;
    const double objectDistance = m == 0.0 ? 0.0 : -((m - 1.0) * f / m);
    const double semiAperture = std::fabs(s.m_aperture[0]);
    c.w.DoubleEntity(
        "\n\nLENS\n  IDEAL  element at Z  0  with input semiaperture %f,\n"
        "    thickness %f, and output semidiameter %f\n"
        "   a 1  b 0  c %f  d 1   object distance %f",
        "\n\nLENS\n  IDEAL  Z  0  %f  %f  %f\n    1   0   %f   1    %f", semiAperture, std::fabs(s.m_thickness),
        semiAperture, IdealLensPower(c), objectDistance);
    WriteIdealLensTurn(c);
}

// Kind 18: an ideal lens of no thickness, numbered twice too.
void WriteAfiLens(ShapeCall& c)
{
    c.w.DoubleEntity(
        "\n\nLENS\n  IDEAL  element at Z  0  with input semiaperture %f\n"
        "   a 1  b 0  c %f  d 1",
        "\n\nLENS\n  IDEAL  Z  0  %f\n    1   0   %f   1", std::fabs(c.s.m_aperture[0]), IdealLensPower(c));
    WriteIdealLensTurn(c);
}

// Kinds 13, 14 and 17 (SPS ZRN, XYP, SEG) have no LUMARA counterpart; their
// blocks are not written (UntranslatedShape).
void WriteUntranslated(ShapeCall&) {}

// Function-defined or edge-built shapes, written by the function-shape writer.
void WriteXToroid(ShapeCall& c)
{
    WriteXToroidShape(c.w, c.s);
}
void WriteYToroid(ShapeCall& c)
{
    WriteYToroidShape(c.w, c.s);
}
void WriteSpline(ShapeCall& c)
{
    WriteSplShape(c.w, c.s);
}
void WriteAnamorphicAsphere(ShapeCall& c)
{
    WriteAnamorphicAsphereShape(c.w, c.s);
}
void WriteSpsScn(ShapeCall& c)
{
    WriteSpsScnShape(c.w, c.s);
}
void WriteSpsEsp(ShapeCall& c)
{
    WriteSpsEspShape(c.w, c.s);
}
void WriteSpsCpc(ShapeCall& c)
{
    WriteSpsCpcShape(c.w, c.s);
}

struct ShapeRow {
    ShapeKind kind;
    ShapeWriter write;
};

// One row per kind, in kind order so the kind indexes the table.
constexpr ShapeRow kShapeWriters[] = {
    {kShapeSphere, WriteSphereOrConic},
    {kShapeConic, WriteSphereOrConic},
    {kShapeAsphere, WritePolynomialAsphere},
    {kShapeCylinder, WriteCylinder},
    {kShapeXToroid, WriteXToroid},
    {kShapeYToroid, WriteYToroid},
    {kShapeSpline, WriteSpline},
    {kShapeAnamorphic, WriteAnamorphicAsphere},
    {kShapeGrating, WritePolynomialAsphere},
    {kShapeHologram, WriteHologramSubstrate},
    {kShapeLensModule, WriteLensModule},
    {kShapeSpsScn, WriteSpsScn},
    {kShapeSpsOdd, WriteSpsOdd},
    {kShapeSpsZrn, WriteUntranslated},
    {kShapeSpsXyp, WriteUntranslated},
    {kShapeSpsEsp, WriteSpsEsp},
    {kShapeSpsCpc, WriteSpsCpc},
    {kShapeSpsSeg, WriteUntranslated},
    {kShapeIdealLens, WriteAfiLens},
};

constexpr bool RowsInKindOrder()
{
    for (std::size_t i = 0; i < std::size(kShapeWriters); ++i)
        if (static_cast<std::size_t>(kShapeWriters[i].kind) != i) return false;
    return true;
}
static_assert(RowsInKindOrder(), "shape table rows must follow the kind numbers");
static_assert(std::size(kShapeWriters) == kShapeKindCount, "every shape kind has a writer");

}  // namespace

void WriteSurfaceShape(InrWriter& w, int i)
{
    const CODEVSurf* s = w.Surface(i);
    if (s == nullptr) return;
    ShapeCall call{w, *s};
    if (s->m_shapeKind >= 0 && static_cast<std::size_t>(s->m_shapeKind) < std::size(kShapeWriters))
        kShapeWriters[static_cast<std::size_t>(s->m_shapeKind)].write(call);
}

const char* UntranslatedShape(const CODEVSurf& s)
{
    if (s.m_shapeKind < 0 || static_cast<std::size_t>(s.m_shapeKind) >= std::size(kShapeWriters))
        return "a shape of unknown kind";
    if (kShapeWriters[static_cast<std::size_t>(s.m_shapeKind)].write != WriteUntranslated) return nullptr;
    switch (s.m_shapeKind) {
    case kShapeSpsZrn:
        return "a Zernike surface (SPS ZRN)";
    case kShapeSpsXyp:
        return "a general XY polynomial surface (SPS XYP)";
    default:
        return "an SPS SEG surface";
    }
}
