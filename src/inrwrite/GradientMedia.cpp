/*
 * Turns the gradient-index glass named by a surface's material into INR text: a function entity
 * for the index, then a MEDIA line that refers back to it. WriteGradientMedium finds the glass,
 * picks a row of kModels by its kind and hands that row's writer a GradientCall with the glass's
 * values. The user-function models print their $FCN text only while their flag in the writer state
 * is false, and the flag is raised after the writer returns. No other entity may be counted
 * between the function and MEDIA, because the reference is relative.
 */
#include "inrwrite/GradientMedia.h"

#include <array>
#include <cmath>
#include <string>

#include "inrwrite/InrWriter.h"
#include "lens/CODEVSurf.h"
#include "lens/PRVCatGlass.h"

namespace {


using Values = std::array<double, PRVCatGlass::kRows>;

// The writer and the glass's values at the reference wavelength.
struct GradientCall {
    InrWriter& w;
    int direction;
    double scale;  // the rows are per millimetre, the INR file is in lens units
    // A copy held by value: the writers rescale and flip it in place without changing the glass.
    Values a;
    const GradientDefinitions& defined;
};

double LengthScale(char unitLetter)
{
    if (unitLetter == 'C') return 10.0;
    if (unitLetter == 'I') return 25.4;
    return 1.0;
}

// Inside the function _1 to _3 are the coordinates, so the printed values start at _4: a[0] is _4,
// a[11] is _15 and the offset a[12] is _16. Changing the order of the arguments means renumbering
// the $FCN text as well.
void WriteAxial(GradientCall& c)
{
    Values& a = c.a;
    c.w.Comment("\n\n!!axial gradient model");
    for (int k = 1; k <= 11; ++k) a[k] *= std::pow(c.scale, k) * c.direction;
    a[12] *= c.direction * c.scale;
    // After T come four expressions: the index as a nested polynomial in T, then its x, y and z
    // derivatives. The first two are 0 because the index varies along z only. A change to the
    // polynomial has to be repeated in the last expression.
    if (!c.defined.m_axg)
        c.w.file.Printf(
            "\n\n$FCN AXG,\n   T=_3-_16 "
            "_4+T*(_5+T*(_6+T*(_7+T*(_8+T*(_9+T*(_10+T*(_11+T*(_12+T*(_13+T*(_14+T*_15)))))))))),\n   0,\n   "
            "0,\n   "
            "_5+T*(2*_6+T*(3*_7+T*(4*_8+T*(5*_9+T*(6*_10+T*(7*_11+T*(8*_12+T*(9*_13+T*(10*_14+T*11*_15))))))"
            ")))");
    c.w.Entity(
        "\n\nFUNCTION\n  USERFUNC at coordinates 0 0 0  using function AXG,\n  <n0>  %E   <n1>  %E "
        "  <n2>   %E   <n3>   %E,\n  <n4>  %E   <n5>  %E   <n6>   %E   <n7>   %E,\n  <n8>  %E   "
        "<n9>  %E   <n10>  %E   <n11>  %E,\n        <zoffset>  %E",
        "\n\nFUNCTION\n  USERFUNC 0 0 0  AXG,\n  %E   %E   %E   %E,\n  %E   %E   %E   %E,\n  %E "
        "  %E   %E   %E,\n  %E",
        a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12]);
}

// T = (z + offset) / blank keeps its sign when z, offset and blank all turn
// round, so the direction applies to the offset and the blank only.
void WriteGradium(GradientCall& c)
{
    Values& a = c.a;
    c.w.Comment("\n\n!!LightPath GRADIUM(tm) axial gradient model");
    if (c.scale != 1.0)
        for (int k = 1; k <= 11; ++k) a[k] *= std::pow(c.scale, k);
    a[12] *= c.direction * c.scale;
    a[15] *= c.direction * c.scale;
    // T is a quotient here, so the z derivative ends with a division by _17, the blank passed as
    // a[15].
    if (!c.defined.m_lpt)
        c.w.file.Printf(
            "\n\n$FCN LPT,\n   T=(_3+_16)/_17 "
            "_4+T*(_5+T*(_6+T*(_7+T*(_8+T*(_9+T*(_10+T*(_11+T*(_12+T*(_13+T*(_14+T*_15)))))))))),\n   0,\n   "
            "0,\n   "
            "(_5+T*(2*_6+T*(3*_7+T*(4*_8+T*(5*_9+T*(6*_10+T*(7*_11+T*(8*_12+T*(9*_13+T*(10*_14+T*11*_15))))))"
            "))))/_17");
    c.w.Entity(
        "\n\nFUNCTION\n  USERFUNC at coordinates 0 0 0  using function LPT,\n  <n0>  %E   <n1>  %E "
        "  <n2>   %E   <n3>   %E,\n  <n4>  %E   <n5>  %E   <n6>   %E   <n7>   %E,\n  <n8>  %E   "
        "<n9>  %E   <n10>  %E   <n11>  %E,\n        <zoffset>  %E         <max blank>  %E",
        "\n\nFUNCTION\n  USERFUNC 0 0 0  LPT,\n  %E   %E   %E   %E,\n  %E   %E   %E   %E,\n  %E "
        "  %E   %E   %E,\n  %E   %E",
        a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[15]);
}

// Rows 1 to 4 are powers of z (direction applies); rows 5 to 8 are r^2 to
// r^8 expanded binomially into x and y. Templates take up to five values;
// printf ignores the surplus ones.
struct PolynomialRow {
    const char* format;
    int power;      // length power of the row's coefficient
    bool axial;     // the direction applies
    double factors[5];
};

// The order is fixed: entry 0 takes a[1] and entry 7 takes a[8]. Factors left out are 0. For r^4
// the factors 1, 2, 1 turn a coefficient of 0.5 into X4 0.5, X2Y2 1.0 and Y4 0.5.
constexpr PolynomialRow kAxialRadialRows[] = {
    {"\n    Z   %E", 1, true, {1}},
    {"\n    Z2   %E", 2, true, {1}},
    {"\n    Z3   %E", 3, true, {1}},
    {"\n    Z4   %E", 4, true, {1}},
    {"\n    X2   %E;    Y2   %E", 2, false, {1, 1}},
    {"\n    X4   %E;    X2Y2   %E;    Y4   %E", 4, false, {1, 2, 1}},
    {"\n    X6   %E;    X4Y2   %E;    X2Y4   %E;    Y6   %E", 6, false, {1, 3, 3, 1}},
    {"\n    X8   %E;    X6Y2   %E;    X4Y4   %E;    X2Y6   %E;    Y8   %E", 8, false, {1, 4, 6, 4, 1}},
};

void WriteAxialRadial(GradientCall& c)
{
    const Values& a = c.a;
    c.w.Entity(
        "\n\n!!University of Rochester axial-radial gradient model\nSURFACE\n  GENERAL function "
        "coordinates 0  0  0\n    C  base index  %f",
        "\n\nSURFACE\n  GENERAL  0  0  0\n    C   %f", a[0]);
    int row = 1;
    for (const PolynomialRow& r : kAxialRadialRows) {
        // The index advances before the zero test, so a skipped term doesn't shift the
        // coefficients of the later ones.
        const double value = a[row++];
        if (value == 0.0) continue;
        const double t = value * std::pow(c.scale, r.power) * (r.axial ? c.direction : 1);
        c.w.file.Printf(r.format, t * r.factors[0], t * r.factors[1], t * r.factors[2], t * r.factors[3],
                        t * r.factors[4]);
    }
}

// No length scale: the centre distance and coefficients are used as given.
void WriteSpherical(GradientCall& c)
{
    Values& a = c.a;
    c.w.Comment("\n\n!!spherical gradient model");
    // The value is inverted into the centre distance the function subtracts from z: 0.02 gives 50
    // before the direction is applied. Zero stays zero, since an infinite result would make the
    // stream refuse the whole text.
    a[5] = (a[5] == 0.0 ? 0.0 : 1.0 / a[5]) * c.direction;
    // R is the distance from the centre at z = _9. The three derivatives share one radial slope,
    // multiplied by _1/R, _2/R and T/R.
    if (!c.defined.m_sph)
        c.w.file.Printf(
            "\n\n$FCN SPH,\n   T=_3-_9 R=SQRT(_1^2+_2^2+T^2),\n   _4+R*(_5+R*(_6+R*(_7+R*_8))),\n   "
            "(_1/R)*(_5+R*(2*_6+R*(3*_7+4*_8*R))),\n   (_2/R)*(_5+R*(2*_6+R*(3*_7+4*_8*R))),\n    "
            "(T/R)*(_5+R*(2*_6+R*(3*_7+4*_8*R)))");
    c.w.Entity(
        "\n\nFUNCTION\n  USERFUNC at coordinates 0 0 0  using function SPH,\n  <n0>  %E   <n1>  %E "
        "  <n2>  %E   <n3>  %E,\n  <n4>  %E   <r>   %E",
        "\n\nFUNCTION\n  USERFUNC 0 0 0  SPH,\n  %E   %E   %E   %E,\n  %E   %E", a[0], a[1], a[2], a[3], a[4], a[5]);
}

struct ModelRow {
    int kind;
    void (*write)(GradientCall&);
    // A member pointer, so the table can name a flag without holding a particular state object.
    bool GradientDefinitions::*defined;  // null: no user function
};

constexpr ModelRow kModels[] = {
    {kGradientAxial, WriteAxial, &GradientDefinitions::m_axg},
    {kGradientSpherical, WriteSpherical, &GradientDefinitions::m_sph},
    {kGradientAxialRadial, WriteAxialRadial, nullptr},
    {kGradientGradium, WriteGradium, &GradientDefinitions::m_lpt},
};

}  // namespace

void WriteGradientMedium(InrWriter& w, int i)
{
    const Lens& lens = w.lens;
    WriterState& state = w.state;
    const CODEVSurf* s = lens.Surface(i);
    if (s == nullptr) return;
    const PRVCatGlass* glass = state.GradientGlasses(lens).Find(s->m_material);
    if (glass == nullptr) return;

    // This kind has no row in kModels and would leave through the silent return below, so it is
    // tested first.
    if (glass->m_gradientKind == kGradientAxialRadialE) {
        // No LUMARA model exists for it; say so rather than stay silent.
        w.file.Printf(
            "\n\n!!NOTE: The gradient-index glass '%s' (URN with flag E) has no LUMARA\n!!      equivalent; "
            "its medium is not defined in this file.",
            glass->m_name.c_str());
        return;
    }

    const ModelRow* model = nullptr;
    for (const ModelRow& row : kModels)
        if (row.kind == glass->m_gradientKind) model = &row;
    if (model == nullptr) return;

    // The call refers to the same flags that are updated at the end, so the writer sees whether an
    // earlier surface already printed the definition.
    GradientCall call{w, state.m_direction, LengthScale(lens.m_unitLetter), glass->ValuesAt(lens.m_refWavelength),
                      state.m_gradientDefined};
    model->write(call);

    // A step set on the surface wins; 0 means none was given and the glass's step is used.
    const double step = s->m_grinStep != 0.0 ? s->m_grinStep : glass->m_gradientStep;
    // The .1 points one entity back, to the function just written. MEDIA goes through Line, which
    // leaves the entity count alone.
    w.Line("\n\nMEDIA\n   1   GRIN function .1 exponent 2 stepsize %f  '%s'", "\n\nMEDIA\n   1   GRIN  .1  2  %f  '%s'",
           step, glass->m_name.c_str());
    // Raised only after the write: set earlier, it would suppress the definition the first
    // USERFUNC needs.
    if (model->defined != nullptr) state.m_gradientDefined.*(model->defined) = true;
}
