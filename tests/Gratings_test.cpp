/*
 * Checks the text and the bookkeeping that WriteGratingOrHologram produces for one surface. A test
 * fills a CODEVSurf, sets the options and the starting counters of a WriterState, and calls Write,
 * which puts the surface into the lens, runs the writer and returns its text. The test then
 * compares the text, or counts pieces of it, and reads the entity counter and usually the hologram
 * role back from the same state. The diffraction type picks the path: 1 and 4 are linear gratings,
 * 2 an XY phase polynomial, 3 a radial one; construction points with a nonzero Z bring in a
 * two-point function.
 */
#include "inrwrite/Gratings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/WriteOptions.h"
#include "inrwrite/WriterState.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"

namespace {

// The number is also baked into the expected object names (SURF_3), and the tests that set
// m_stopSurface and m_lastSurface use 1 and 5, so that surface 3 is neither. Changing it means
// changing those literals as well.
constexpr int kSurface = 3;

// Writes s as surface kSurface of lens.
std::string Write(const CODEVSurf& s, Lens& lens, const WriteOptions& options, WriterState& state)
{
    while (lens.m_surfaces.size() <= kSurface) lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    *lens.m_surfaces[kSurface] = s;
    // By now the lens has at least four entries and slot 3 holds a copy of s, so the test's own
    // surface stays as it was. The stream is new on each call, so the returned text is just what
    // this surface wrote, leading newlines included. The state belongs to the caller, who inspects
    // it afterwards.
    InrStream file;
    InrWriter w{lens, options, state, file};
    WriteGratingOrHologram(w, kSurface);
    return file.Text();
}

int Count(const std::string& text, const std::string& part)
{
    // The search resumes one character after the last hit, not after its end, so overlapping hits
    // count too: "aa" occurs twice in "aaa". A part that is not found gives 0.
    int n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// A phase hologram as HCT leaves it: 76 coefficients, 65 or 10 in use.
CODEVSurf PhaseHologram(int type)
{
    CODEVSurf s;
    s.m_shapeKind = kShapeHologram;
    s.m_diffractType = type;
    // Coefficients are used from index 1 up to this count. Type 2 has 65, the number of monomials
    // in x and y of degree 1 to 10 (2 + 3 + ... + 11); the other type has ten even powers of r.
    // The array is longer than either count, so entries past the count exist and must not be
    // written.
    s.m_phaseCoeffCount = type == 2 ? 65 : 10;
    s.m_phaseCoeffs.assign(76, 0.0);
    return s;
}

// The expected pieces start with their own newlines, so they can be joined in any test without
// separators. The order is fixed: this note, the function head, one HR1 line, one HR2 line, the
// tail.
const char* const kFlipNote =
    "\n\n!!NOTE: It may be necessary to flip of the signs of HR1 and/or HR2 in\n!!      the $FCN definition in order to "
    "get agreement with CODE V's\n!!      raytrace due to differences in the sign convention.";
// Parameters _1 to _3 are the ray point, _4 to _6 the first construction point and _7 to _9 the
// second, so the values after USERFUNC must come in that order, point by point.
const char* const kFcnHead =
    "\n$FCN HOE3,\n   HX1=_1.-_4. HY1=_2.-_5. HZ1=_3.-_6.,\n   HX2=_1.-_7. HY2=_2.-_8. HZ2=_3.-_9.,";
const char* const kFcnTail =
    "\n   HR1.-HR2.,\n   HX1./HR1.-(HX2./HR2.),\n   HY1./HR1.-(HY2./HR2.),\n   HZ1./HR1.-(HZ2./HR2.)\n";
// The sign of each distance is chosen by its own virtual flag: flag 0 gives the factor -1.0, flag
// 1 gives 1.0. The two points are independent, so any of the four pairs can occur.
const char* const kHr1Real = "\n   HR1=-1.0*SQRT(HX1.^2+HY1.^2+HZ1.^2),";
const char* const kHr1Virtual = "\n   HR1=1.0*SQRT(HX1.^2+HY1.^2+HZ1.^2),";
const char* const kHr2Real = "\n   HR2=-1.0*SQRT(HX2.^2+HY2.^2+HZ2.^2),";
const char* const kHr2Virtual = "\n   HR2=1.0*SQRT(HX2.^2+HY2.^2+HZ2.^2),";
// Expected only when a two-point hologram also has nonzero phase terms, because only then is the
// surface split into several objects.
const char* const kTwoPointNote =
    "\n\n!!NOTE: This surface is a two point HOE with aspheric phase terms.\n!!      Since LUMARA has no equivalent "
    "diffractive model, it is necessary\n!!      to break the single CODE V surface into 2 (or 3) LUMARA objects "
    "a\n!!      small distance apart. The first LUMARA object is the 2 point HOE;\n!!      the second is the "
    "aspheric phase HOE.  If the CODE V surface were\n!!      reflective, a dummy reflecting object would also be "
    "created to restore\n!!      the propagation direction.\n\n!!      IT IS UP TO THE USER TO SET THE SEARCH "
    "COMMAND SUCH THAT THE RAYS\n!!      FOLLOW THE DESIRED TRAJECTORY.";

}  // namespace

TEST(WriteGratingOrHologram, LinearGratingTemplateFollowsTypeAndDirection)
{
    // The direction selects the template before anything is rounded. A direction of exactly 1
    // along one axis gives PLANE X, Y or Z; anything else gives PLANE Z plus an ALIGN from 0 0 1.
    // That is why 0.9999999 still gets an ALIGN although it prints as 1.000000, and why -1 along X
    // does not count as the X axis.
    struct Case {
        int type;
        int annotate;
        double gx, gy, gz;
        const char* text;
    };
    // Types 1 and 4 share the plain texts but not the annotated ones: type 4 starts with one
    // newline less, indents MULTIPLE by three spaces on an exact axis, and has its own wording
    // with ALIGN. The literals must keep such differences, since the comparison is exact.
    const Case cases[] = {
        // GRT default direction.
        {1, 0, 0, 1, 0, "\n\nSURFACE\n  PLANE Y 0\n    MULTIPLE 1 1.000000E-03"},
        {1, 1, 0, 1, 0,
         "\n\n!!simple linear grating\nSURFACE\n  PLANE Y at 0\n    MULTIPLE 1 grating spacing 1.000000E-03"},
        {4, 1, 0, 1, 0, "\n!!simple linear grating\nSURFACE\n  PLANE Y at 0\n   MULTIPLE 1 grating spacing 1.000000E-03"},
        {1, 0, 1, 0, 0, "\n\nSURFACE\n  PLANE X 0\n    MULTIPLE 1 1.000000E-03"},
        {1, 1, 1, 0, 0,
         "\n\n!!simple linear grating\nSURFACE\n  PLANE X at 0\n    MULTIPLE 1 grating spacing 1.000000E-03"},
        {4, 0, 0, 0, 1, "\n\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 1.000000E-03"},
        {4, 1, 0, 0, 1, "\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n   MULTIPLE 1 grating spacing 1.000000E-03"},
        {1, 0, 0, 0.6, 0.8,
         "\n\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 1.000000E-03\n    ALIGN 0 0 1, 0.000000  0.600000  0.800000, 0 0 0"},
        {4, 0, 0, 0.6, 0.8,
         "\n\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 1.000000E-03\n    ALIGN 0 0 1, 0.000000  0.600000  0.800000, 0 0 0"},
        {1, 1, 0, 0.6, 0.8,
         "\n\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n    MULTIPLE 1 grating spacing 1.000000E-03\n    ALIGN "
         "direction 0 0 1, to grx  0.000000   gry  0.600000   grz  0.800000, around 0 0 0"},
        {4, 1, 0, 0.6, 0.8,
         "\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n    MULTIPLE 1 gratng spacing 1.000000E-03  0  0  0\n    "
         "ALIGN direction 0 0 1, to grx  0.000000   gry  0.600000   grz  0.800000, around 0 0 0"},
        // Only an exact axis picks a PLANE X/Y/Z template.
        {1, 0, 0, 0.9999999, 0,
         "\n\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 1.000000E-03\n    ALIGN 0 0 1, 0.000000  1.000000  0.000000, 0 0 0"},
        {1, 0, -1, 0, 0,
         "\n\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 1.000000E-03\n    ALIGN 0 0 1, -1.000000  0.000000  0.000000, 0 0 0"},
    };
    for (const Case& c : cases) {
        CODEVSurf s;
        s.m_diffractType = c.type;
        // The same spacing and direction are stored in two places. Type 1 has its own fields,
        // while type 4 keeps them in the general coefficient array, with the spacing at index 77
        // and the direction at 78 to 80.
        if (c.type == 1) {
            s.m_shapeKind = kShapeGrating;
            s.m_gratingSpacing = 0.001;
            s.m_gratingDir = {c.gx, c.gy, c.gz};
        } else {
            s.m_shapeKind = kShapeSpsXyp;
            s.m_coeffs.assign(85, 0.0);
            s.m_coeffs[77] = 0.001;
            s.m_coeffs[78] = c.gx;
            s.m_coeffs[79] = c.gy;
            s.m_coeffs[80] = c.gz;
            s.m_coeffs[81] = 1.0;
        }
        Lens lens;
        WriteOptions options;
        options.m_annotate = c.annotate;
        WriterState state;
        // Starting from 7 instead of 0 shows that the writer adds one to the running counter and
        // does not set it.
        state.m_entityCount = 7;
        EXPECT_EQ(Write(s, lens, options, state), c.text)
            << "type " << c.type << " annotate " << c.annotate << " direction " << c.gx << " " << c.gy << " " << c.gz;
        EXPECT_EQ(state.m_entityCount, 8);
        EXPECT_EQ(state.Role(kSurface), HologramRole::kNone);
    }
}

TEST(WriteGratingOrHologram, NothingForLensModulesAndOtherTypes)
{
    struct Case {
        int type;
        int lensModule;
    };
    const Case cases[] = {{5, 0}, {-1, 0}, {1, 1}, {3, 1}, {2, 1}, {4, 1}, {0, 1}};
    for (const Case& c : cases) {
        // The surface carries everything a grating, a phase hologram or a two-point hologram would
        // need, so an empty text can only come from the type or the lens module flag. The pair {0,
        // 0} is left out on purpose: type 0 with these construction points does write a function.
        CODEVSurf s = PhaseHologram(3);
        s.m_diffractType = c.type;
        s.m_isLensModule = c.lensModule;
        s.m_gratingSpacing = 0.001;
        s.m_gratingDir = {0, 1, 0};
        s.m_hoePoints = {1, 2, 3, 4, 5, 6};
        s.m_phaseCoeffs[1] = 1.0;
        Lens lens;
        WriteOptions options;
        options.m_annotate = 1;
        lens.m_nmToLensUnits = 1e-6;
        s.m_hoeWavelength = 500;
        WriterState state;
        state.m_entityCount = 4;
        EXPECT_EQ(Write(s, lens, options, state), "") << "type " << c.type << " module " << c.lensModule;
        // Later objects refer to entities by how far back they lie, so a surface that writes
        // nothing must leave the counter alone too.
        EXPECT_EQ(state.m_entityCount, 4);
        EXPECT_EQ(state.Role(kSurface), HologramRole::kNone);
    }
}

// HOE with construction points and no HCT (type 0) is a two-point hologram:
// its construction function, nothing of a phase polynomial; without
// points nothing at all.
TEST(WriteGratingOrHologram, TwoPointHologramWithoutPhaseType)
{
    for (const bool points : {true, false}) {
        CODEVSurf s;
        s.m_shapeKind = kShapeHologram;
        s.m_hoePoints = points ? std::vector<double>{1, 2, 3, 4, 5, 6} : std::vector<double>(6, 0.0);
        s.m_hoeWavelength = 500;
        s.m_phaseCoeffCount = 10;  // an HCT R that a later HCT of another word undid
        s.m_phaseCoeffs.assign(76, 0.0);
        s.m_phaseCoeffs[1] = 1.0;
        Lens lens;
        lens.m_nmToLensUnits = 1e-6;
        WriteOptions options;
        WriterState state;
        state.m_entityCount = 4;
        // One operand is made a std::string because two character pointers cannot be added. Stored
        // as HX1, HX2, HY1, HY2, HZ1, HZ2, the points 1 to 6 come out regrouped as 1 3 5 and 2 4
        // 6. The spacing is the wavelength in lens units, 500 * 1e-6 = 5e-4.
        const std::string expected =
            points ? kFlipNote + std::string(kFcnHead) + kHr1Real + kHr2Real + kFcnTail +
                         "\nFUNCTION\n    USERFUNC 0 0 0  HOE3,\n    1.000000E+00     3.000000E+00     5.000000E+00,\n"
                         "    2.000000E+00     4.000000E+00     6.000000E+00\n    MULTIPLE  1  5.000000E-04"
                   : "";
        EXPECT_EQ(Write(s, lens, options, state), expected) << points;
        EXPECT_EQ(state.m_entityCount, points ? 5 : 4);
        // The function is entity 5, but it is recorded as what the surface diffracts by, not as
        // the surface's own shape, so Entity stays 0. Find may return null when nothing was
        // recorded, hence the test before the member is read.
        EXPECT_EQ(state.Entity(kSurface), 0);
        EXPECT_EQ(state.Find(kSurface) ? state.Find(kSurface)->m_diffractEntity : 0, points ? 5 : 0);
    }
}

// HWL 500 nm in millimetres: w = 5e-4, so every coefficient is written times 2e3.
TEST(WriteGratingOrHologram, RadialHologramWritesAllTenTerms)
{
    // A term's power follows from its position, with 0.0 filling the odd powers, so zero
    // coefficients have to be written here; leaving one out would shift those after it. MULTIPLE
    // has spacing 1 because the coefficients are already divided by the wavelength.
    const std::string plain = "\n\nSURFACE\n  USERSAG Z 0 0 0"
                              ",\n    0.0    2.000000E+00"
                              ",\n    0.0    0.000000E+00"
                              ",\n    0.0    -5.000000E-01"
                              ",\n    0.0    0.000000E+00"
                              ",\n    0.0    0.000000E+00"
                              ",\n    0.0    0.000000E+00"
                              ",\n    0.0    0.000000E+00"
                              ",\n    0.0    0.000000E+00"
                              ",\n    0.0    0.000000E+00"
                              ",\n    0.0    1.000000E-03"
                              "\n    MULTIPLE  1  1";
    const std::string annotated = "\n\n!!holographic optical element"
                                  "\n!!hologram whose phase is defined by rotationally symmetric polynomial\nSURFACE\n  "
                                  "USERSAG at Z 0 with curvature 0 and conic constant 0"
                                  ",\n    0.0  <r2>  2.000000E+00"
                                  ",\n    0.0  <r4>  0.000000E+00"
                                  ",\n    0.0  <r6>  -5.000000E-01"
                                  ",\n    0.0  <r8>  0.000000E+00"
                                  ",\n    0.0  <r10>  0.000000E+00"
                                  ",\n    0.0  <r12>  0.000000E+00"
                                  ",\n    0.0  <r14>  0.000000E+00"
                                  ",\n    0.0  <r16>  0.000000E+00"
                                  ",\n    0.0  <r18>  0.000000E+00"
                                  ",\n    0.0  <r20>  1.000000E-03"
                                  "\n    MULTIPLE  1  1";
    struct Case {
        int annotate;
        std::vector<double> points;  // HX1, HX2, HY1, HY2, HZ1, HZ2; empty: HCT without HOE
        const std::string& text;
    };
    // Points whose two Z values are both 0 do not make a two-point hologram, whatever X and Y
    // hold, so they must give the same text as having no points.
    const Case cases[] = {
        {0, {1, 2, 3, 4, 0, 0}, plain},
        {1, {1, 2, 3, 4, 0, 0}, annotated},
        {0, {}, plain},
        {1, {}, annotated},
    };
    for (const Case& c : cases) {
        CODEVSurf s = PhaseHologram(3);
        s.m_hoePoints = c.points;
        s.m_hoeWavelength = 500;
        // Traced with w = 5e-4: index 1 gives 1e-3 / w = 2 for r^2, index 3 gives -2.5e-4 / w =
        // -0.5 for r^6, and index 10 gives 5e-7 / w = 1e-3 for r^20.
        s.m_phaseCoeffs[1] = 1e-3;
        s.m_phaseCoeffs[3] = -2.5e-4;
        s.m_phaseCoeffs[10] = 5e-7;
        Lens lens;
        WriteOptions options;
        options.m_annotate = c.annotate;
        lens.m_nmToLensUnits = 1e-6;
        WriterState state;
        state.m_entityCount = 2;
        EXPECT_EQ(Write(s, lens, options, state), c.text) << "annotate " << c.annotate << " points " << c.points.size();
        EXPECT_EQ(state.m_entityCount, 3);
        EXPECT_EQ(state.Role(kSurface), HologramRole::kNone);
    }
}

TEST(WriteGratingOrHologram, XyTermNamesFollowTheMonomialOrder)
{
    // Terms go by rising degree and, within a degree, by falling power of x. For degree n and y
    // power j the index is n(n+1)/2 + j: XY3 is 10 + 3 = 13, and XY9 is 55 + 9 = 64.
    struct Term {
        int k;
        const char* name;
    };
    const Term terms[] = {
        {1, "X"},     {2, "Y"},     {3, "X2"},   {4, "XY"},   {5, "Y2"},   {6, "X3"},
        {7, "X2Y"},   {8, "XY2"},   {9, "Y3"},   {10, "X4"},  {11, "X3Y"}, {12, "X2Y2"},
        {13, "XY3"},  {14, "Y4"},   {55, "X10"}, {56, "X9Y"}, {64, "XY9"}, {65, "Y10"},
    };
    CODEVSurf s = PhaseHologram(2);
    s.m_hoeWavelength = 0.5;
    // The expected text grows in table order, so the table must stay sorted by index. Indices 15
    // to 54 are not listed and remain zero, which also shows that they leave no line.
    std::string expected = "\n\nSURFACE\n  GENERAL EXPLICIT 0 0 0";
    for (const Term& t : terms) {
        s.m_phaseCoeffs[t.k] = 1.5e-3;  // / 0.5
        expected += std::string("\n   ") + t.name + "   3.000000E-03";
    }
    expected += "\n    MULTIPLE  1  1";
    Lens lens;
    WriteOptions options;
    lens.m_nmToLensUnits = 1.0;
    WriterState state;
    EXPECT_EQ(Write(s, lens, options, state), expected);
    EXPECT_EQ(state.m_entityCount, 1);
}

TEST(WriteGratingOrHologram, XyHologramOmitsZeroTermsAndScalesByWavelength)
{
    struct Case {
        int annotate;
        const char* text;
    };
    const Case cases[] = {
        {0, "\n\nSURFACE\n  GENERAL EXPLICIT 0 0 0\n   XY   2.000000E+00\n   Y10   -6.000000E-03\n    MULTIPLE  1  1"},
        {1,
         "\n\n!!holographic optical element\n!!hologram whose phase is defined by general polynominal in x,y\nSURFACE\n  "
         "GENERAL EXPLICIT function at coordinates 0 0 0\n   XY   2.000000E+00\n   Y10   -6.000000E-03\n    MULTIPLE  "
         "1  1"},
    };
    for (const Case& c : cases) {
        CODEVSurf s = PhaseHologram(2);
        s.m_hoeWavelength = 500;
        // With w = 5e-4 these become 1e-3 / w = 2 and -3e-6 / w = -6e-3. Terms carry their names
        // here, so zero ones can be skipped without changing the meaning of the rest.
        s.m_phaseCoeffs[4] = 1e-3;
        s.m_phaseCoeffs[65] = -3e-6;
        s.m_phaseCoeffs[70] = 5.0;  // substrate data past the count: not a phase term
        Lens lens;
        WriteOptions options;
        options.m_annotate = c.annotate;
        lens.m_nmToLensUnits = 1e-6;
        WriterState state;
        EXPECT_EQ(Write(s, lens, options, state), c.text) << "annotate " << c.annotate;
    }
}

TEST(WriteGratingOrHologram, ZeroWavelengthWritesCoefficientsUnscaledWithNote)
{
    const std::string note = "\n\n!!NOTE: The hologram wavelength in lens units is 0 (no HWL, or no DIM),\n!!      so the "
                             "phase coefficients below are not divided by it.";
    struct Case {
        double hwl;
        double nmToLensUnits;
    };
    // The wavelength in lens units is a product, so either factor being 0 makes it 0. Dividing by
    // it would give infinities; the coefficient 1e-3 is expected unchanged, with the note ahead of
    // the surface.
    const Case cases[] = {{0.0, 1e-6}, {500.0, 0.0}};
    for (const Case& c : cases) {
        CODEVSurf s = PhaseHologram(2);
        s.m_hoeWavelength = c.hwl;
        s.m_phaseCoeffs[1] = 1e-3;
        Lens lens;
        WriteOptions options;
        lens.m_nmToLensUnits = c.nmToLensUnits;
        WriterState state;
        EXPECT_EQ(Write(s, lens, options, state),
                  note + "\n\nSURFACE\n  GENERAL EXPLICIT 0 0 0\n   X   1.000000E-03\n    MULTIPLE  1  1")
            << "HWL " << c.hwl << " factor " << c.nmToLensUnits;
        EXPECT_EQ(state.m_entityCount, 1);
    }
}

TEST(WriteGratingOrHologram, TwoPointHologramWithoutPhaseTerms)
{
    const std::string function =
        "\nFUNCTION\n    USERFUNC 0 0 0  HOE3,\n    1.000000E+00     3.000000E+00     5.000000E+00,\n    2.000000E+00     "
        "4.000000E+00     6.000000E+00\n    MULTIPLE  1  6.328000E-04";
    const std::string annotatedFunction =
        "\nFUNCTION\n    USERFUNC at coordinates 0 0 0 using function HOE3,\n  <hx1>   1.000000E+00   <hy1>   "
        "3.000000E+00   <hz1>   5.000000E+00,\n  <hx2>   2.000000E+00   <hy2>   4.000000E+00   <hz2>   "
        "6.000000E+00\n    MULTIPLE  1  <hwl>  6.328000E-04";
    // What the cases share is that no phase coefficient is nonzero, whether the count is 0 or the
    // array is full of zeros. Then the function stands alone, without the splitting note or a
    // phase surface. The annotated form also leaves out the heading line that names the
    // polynomial.
    struct Case {
        const char* what;
        int annotate;
        int virtual1, virtual2;
        int type;
        int phaseCount;
        std::string text;
    };
    const Case cases[] = {
        {"no phase array", 0, 0, 1, 3, 0,
         kFlipNote + std::string(kFcnHead) + kHr1Real + kHr2Virtual + kFcnTail + function},
        {"HCT R, all zero", 0, 1, 0, 3, 10,
         kFlipNote + std::string(kFcnHead) + kHr1Virtual + kHr2Real + kFcnTail + function},
        {"HCT XY, all zero, annotated", 1, 1, 1, 2, 65,
         "\n\n!!holographic optical element" + std::string(kFlipNote) + kFcnHead + kHr1Virtual + kHr2Virtual +
             kFcnTail + annotatedFunction},
    };
    for (const Case& c : cases) {
        CODEVSurf s;
        s.m_shapeKind = kShapeHologram;
        s.m_diffractType = c.type;
        s.m_phaseCoeffCount = c.phaseCount;
        if (c.phaseCount != 0) s.m_phaseCoeffs.assign(76, 0.0);
        s.m_hoePoints = {1, 2, 3, 4, 5, 6};
        s.m_hoeVirtual1 = c.virtual1;
        s.m_hoeVirtual2 = c.virtual2;
        // 632.8 * 1e-6 = 6.328e-4, the spacing in the expected MULTIPLE.
        s.m_hoeWavelength = 632.8;
        Lens lens;
        WriteOptions options;
        options.m_annotate = c.annotate;
        lens.m_nmToLensUnits = 1e-6;
        WriterState state;
        state.m_entityCount = 5;
        EXPECT_EQ(Write(s, lens, options, state), c.text) << c.what;
        EXPECT_EQ(state.m_entityCount, 6) << c.what;
        EXPECT_EQ(state.Role(kSurface), HologramRole::kNone) << c.what;
    }
}

TEST(WriteGratingOrHologram, TwoPointFlagComesFromEitherZ)
{
    struct Case {
        std::vector<double> points;
        bool twoPoint;
    };
    // Only the last two values, HZ1 and HZ2, decide, and a negative one counts as well. The empty
    // list must be accepted without reading those positions.
    const Case cases[] = {
        {{0, 0, 0, 0, 5, 0}, true},
        {{0, 0, 0, 0, 0, -6}, true},
        {{1, 2, 3, 4, 0, 0}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        CODEVSurf s = PhaseHologram(3);
        s.m_hoePoints = c.points;
        s.m_hoeWavelength = 500;
        Lens lens;
        WriteOptions options;
        lens.m_nmToLensUnits = 1e-6;
        WriterState state;
        const std::string text = Write(s, lens, options, state);
        EXPECT_EQ(Count(text, "$FCN HOE3,"), c.twoPoint ? 1 : 0);
        // The phase coefficients are all zero here, so a surface that is not two-point has nothing
        // to write and the counter stays at 0.
        EXPECT_EQ(state.m_entityCount, c.twoPoint ? 1 : 0);
    }
}

// The separate two-point object: FUNCTION (entity 11), its shape (12), then
// the phase surface (13); the counter ends equal to the entities written.
TEST(WriteGratingOrHologram, TwoPointHologramWithPhaseTermsBuildsExtraObject)
{
    CODEVSurf s = PhaseHologram(2);
    s.m_hoeSubstrate = 1;  // SPH
    s.m_radiusY = 50.0;
    s.m_apertureShape = kApertureCircular;
    s.m_aperture = {5, 5, 0, 0, 0};
    // With glass in front and AIR behind, the two-point object has the glass on both sides. In the
    // next test, where AIR comes first and GLASSB second, both media are written as given.
    s.m_prevMaterial = "GLASSA";
    s.m_material = "AIR";
    s.m_diffractOrder = 1;
    s.m_hoePoints = {1, 2, 3, 4, 5, 6};
    s.m_hoeWavelength = 500;
    s.m_phaseCoeffs[4] = 1e-3;
    s.m_label = "front";
    s.m_placement.Translate(0, 0, 20);

    Lens lens;

    WriteOptions options;
    options.m_namePrefix = "LENS";
    lens.m_stopSurface = 1;
    lens.m_lastSurface = 5;
    lens.m_nmToLensUnits = 1e-6;
    options.m_coatingMode = 1;  // the two-point object is always written with ideal transmission
    WriterState state;
    // These supply the 2 in ELEMENT_2 and the 4 in REDEFINE COLOR 4.
    state.m_elementCount = 2;
    state.m_colourIndex = 4;
    state.m_entityCount = 10;

    // DIFFRACT .2 counts back from the newest entity: when the object is written the shape (12) is
    // .1, so .2 is the function (11). The small shift along Z comes before the surface's own
    // placement of 20, so it is made in the surface's local frame and keeps the two objects apart.
    const std::string expected =
        kFlipNote + std::string(kFcnHead) + kHr1Real + kHr2Real + kFcnTail +
        "\nFUNCTION\n    USERFUNC 0 0 0  HOE3,\n    1.000000E+00     3.000000E+00     5.000000E+00,\n    2.000000E+00     "
        "4.000000E+00     6.000000E+00\n    MULTIPLE  1  5.000000E-04" +
        kTwoPointNote +
        "\n\nSURFACE\n  OPTICAL  Z  0  50.000000  0.000000,\n    ELLI   5.000000   5.000000"
        "\n  OBJECT 'LENS.ELEMENT_2.SURF_3_HOE_2PT'"
        "\n  REDEFINE COLOR 4"
        "\n  INTERFACE COATING \"TRANSMIT\"  \"GLASSA\"  \"GLASSA\"  DIFFRACT  .2  1"
        "\n    SHIFT   Z  -0.001000"
        "\n    SHIFT   Z  20.000000"
        "\n\nSURFACE\n  GENERAL EXPLICIT 0 0 0\n   XY   2.000000E+00\n    MULTIPLE  1  1";
    EXPECT_EQ(Write(s, lens, options, state), expected);
    EXPECT_EQ(state.m_entityCount, 13);
    // The recorded entity is the shape of the two-point object. The text ends with the phase
    // surface's MULTIPLE and no object for it, and the kPhase role is what remains in the state to
    // tell that this surface was split.
    EXPECT_EQ(state.Entity(kSurface), 12);
    EXPECT_EQ(state.Role(kSurface), HologramRole::kPhase);
    EXPECT_EQ(s.m_label, "front");
    EXPECT_EQ(s.m_material, "AIR");
    EXPECT_EQ(s.m_prevMaterial, "GLASSA");
}

TEST(WriteGratingOrHologram, TwoPointObjectShiftColourAndAnnotation)
{
    struct Case {
        int annotate;
        int direction;
        int consistentColour;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The shift is -0.001 times the direction, so it becomes positive when light travels
    // backwards. With the colour option at 0, INTERFACE follows the OBJECT line directly. The
    // leading newlines and exact spaces matter: "Z  0.001000" cannot match inside "Z  -0.001000".
    const Case cases[] = {
        {0, -1, 0, {"\n  OBJECT 'LENS.ELEMENT_1.SURF_3_HOE_2PT'\n  INTERFACE", "\n    SHIFT   Z  0.001000"},
         {"REDEFINE COLOR"}},
        {1, 1, 1,
         {"\n  making new OBJECT named 'LENS.ELEMENT_1.SURF_3_HOE_2PT'\n  REDEFINE COLOR 1",
          "\n  INTERFACE COATING of type \"TRANSMIT\"  between media \"AIR\" and  \"GLASSB\" with DIFFRACTing function "
          ".2  diffraction order 2",
          "\n    SHIFT   Z by  -0.001000",
          "\n!!hologram whose phase is defined by rotationally symmetric polynomial"},
         {}},
    };
    for (const Case& c : cases) {
        CODEVSurf s = PhaseHologram(3);
        s.m_prevMaterial = "AIR";
        s.m_material = "GLASSB";
        s.m_diffractOrder = 2;
        s.m_hoePoints = {0, 0, 0, 0, 1, 0};
        s.m_hoeWavelength = 500;
        s.m_phaseCoeffs[2] = 1e-3;
        Lens lens;
        WriteOptions options;
        options.m_namePrefix = "LENS";
        lens.m_lastSurface = 5;
        options.m_annotate = c.annotate;
        options.m_consistentColour = c.consistentColour;
        lens.m_nmToLensUnits = 1e-6;
        WriterState state;
        state.m_direction = c.direction;
        state.m_elementCount = 1;
        state.m_colourIndex = 1;
        const std::string text = Write(s, lens, options, state);
        // Counting pieces keeps this test to the lines that depend on direction, colour and
        // annotation. Requiring exactly one hit also catches an object written twice.
        for (const std::string& part : c.present) EXPECT_EQ(Count(text, part), 1) << part;
        for (const std::string& part : c.absent) EXPECT_EQ(Count(text, part), 0) << part;
        EXPECT_EQ(state.Role(kSurface), HologramRole::kPhase);
        EXPECT_EQ(state.m_entityCount, 3);
    }
}
