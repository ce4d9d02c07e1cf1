/*
 * Compares, character by character, the INR text that WriteSurfaceShape produces for toroids,
 * anamorphic and SCN aspheres, splines and CPC reflectors. Small builders start from a common
 * surface record and fill in the fields of one shape; the local WriteFile then writes a list of
 * such records through one TestWriter and returns the text, the definition flags and the entity
 * count. Those flags and that count are shared by the surfaces of one writer, so the order of the
 * list decides which surface brings a function definition with it. Expected texts are put together
 * from constants for definition, statement and bounds, in plain and annotated form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/SagGeometry.h"
#include "TestSupport.h"
#include "WriterSupport.h"
#include "inrwrite/SurfaceShapes.h"
#include "lens/CODEVSurf.h"

namespace {

// Circular aperture of radius 5, the clause most shapes end with.
const std::string kBounds = ",\n    ELLI   5.000000   5.000000";
const std::string kBoundsAnnotated = ",\n    ELLIPSE aperture with x semiwidth  5.000000, y semiheight  5.000000";

// With no aperture the user functions are boxed around their vertex, where
// every sag is 0, widened to at least 0.1 either way.
const std::string kVertexBox = "\n    LOCAL  0.000000  0.000000  0.000000  0.000000  -0.100000  0.100000, Z";
// The same box as the plain form, in the wording of annotated output. Both end the shape when the
// surface has no aperture.
const std::string kVertexBoxAnnotated =
    "\n    LOCAL box min max x 0.000000  0.000000, min max y 0.000000  0.000000,\n"
    "              min max z -0.100000  0.100000, cylinder around Z axis";

// The parameters follow the order in which the statement writes them: _1 is the curvature, _2 the
// conic, _3 to _6 the terms in the 4th, 6th, 8th and 10th power of the height. The function works
// on X2, the squared height.
const std::string kXtoDefinition =
    "\n\n$FCN XTO X2=_*_ _1*X2/(1.0+SQRT(1.0-(_2+1.0)*_1^2*X2))+X2^2*(_3+X2*(_4+X2*(_5+X2*_6)))";
// Differs from the constant above by one leading newline less, which is what a hologram substrate
// writes when it is the first to need XTO.
const std::string kXtoDefinitionForSubstrate =
    "\n$FCN XTO X2=_*_ _1*X2/(1.0+SQRT(1.0-(_2+1.0)*_1^2*X2))+X2^2*(_3+X2*(_4+X2*(_5+X2*_6)))";

// The radius of 5 has to agree with the bounds constants above; change them together. Builders for
// shapes tested without an aperture reset these fields.
CODEVSurf Surface(int kind)
{
    CODEVSurf s;
    s.m_shapeKind = kind;
    s.m_apertureShape = kApertureCircular;
    s.m_aperture[0] = 5.0;
    s.m_aperture[1] = 5.0;
    return s;
}

// One INR file: the surfaces in order, sharing definitions and the entity count.
struct FileResult {
    std::string text;
    FunctionDefinitions defined;
    int entityCount = 0;
};

// The surfaces are numbered from 1, so element k is placed and written as k + 1. One writer serves
// the whole list, which is what lets a later surface find a definition already written.
FileResult WriteFile(std::vector<CODEVSurf> surfaces, bool annotate)
{
    FileResult result;
    TestWriter t(annotate);
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        t.Place(surfaces[k], static_cast<int>(k) + 1);
        WriteSurfaceShape(t.w, static_cast<int>(k) + 1);
    }
    // Flags and count are read after the last surface, so they describe the finished file and not
    // a single shape.
    result.text = t.file.Text();
    result.defined = t.state.m_defined;
    result.entityCount = t.state.m_entityCount;
    return result;
}

// Each call has a writer of its own, so the text of a shape that needs a function starts with its
// definition, whatever was written before.
std::string Write(const CODEVSurf& s, bool annotate)
{
    return WriteFile({s}, annotate).text;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// --- Toroids -----------------------------------------------------------------

CODEVSurf XToroid()
{
    CODEVSurf s = Surface(kShapeXToroid);
    s.m_radiusX = 20.0;
    s.m_conicX = -0.5;
    // For this kind the Y radius is the radius of the sweep and goes to the TORIC line, while the
    // X radius gives the profile curvature 1/20 = 0.05.
    s.m_radiusY = 40.0;
    // A value that would show in the text if the conic were taken from the wrong axis.
    s.m_conicY = 3.0;  // the profile is in X
    s.m_coeffs = {1e-5, 2e-7, 0.0, -3e-9};
    return s;
}

// The curvature 1/20 appears as 5.000000E-02 and the third term, given as 0, is still written,
// since the function takes its parameters by position.
const std::string kXToroidPlain =
    "\n\nSURFACE\n  USERSAG  Z  0  XTO,\n   5.000000E-02   -5.000000E-01,\n"
    "   1.000000E-05   2.000000E-07   0.000000E+00   -3.000000E-09,\n  TORIC  40.000000  0.0";

CODEVSurf YToroid()
{
    CODEVSurf s = Surface(kShapeYToroid);
    // The profile curvature is 1/-25 = -0.04, so this also shows that the sign of the radius is
    // kept. The X radius of 100 becomes the TORIC radius.
    s.m_radiusY = -25.0;
    s.m_conicY = 1.0;
    s.m_radiusX = 100.0;
    s.m_conicX = 7.0;  // the profile is in Y
    return s;          // no coefficients: the terms read 0
}

// The function describes a profile in X only, so a Y toroid is written the same way and then
// turned by 90 degrees about Z.
const std::string kYToroidPlain =
    "\n\nSURFACE\n  USERSAG  Z  0  XTO,\n   -4.000000E-02   1.000000E+00,\n"
    "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00,\n  TORIC  100.000000  0.0\n"
    "  ROTATE Z 90 0.0 0.0";

// Each file starts with fresh flags, so every file with a toroid defines XTO.
TEST(Toroid, EveryFileCarriesItsOwnDefinition)
{
    EXPECT_EQ(WriteFile({XToroid()}, false).text, kXtoDefinition + kXToroidPlain + kBounds);
    // The same file again: a flag that outlived its writer would make this second text lack the
    // definition.
    EXPECT_EQ(WriteFile({XToroid()}, false).text, kXtoDefinition + kXToroidPlain + kBounds);
}

TEST(Toroid, YToroidUsesTheSameDefinition)
{
    // The Y toroid comes first and brings the definition. The X toroid after it must start
    // directly with its statement.
    const FileResult r = WriteFile({YToroid(), XToroid()}, false);
    EXPECT_EQ(r.text, kXtoDefinition + kYToroidPlain + kBounds + kXToroidPlain + kBounds);
}

// The substrate's conic and terms are hologram coefficients 66 to 70; the
// record's own conic and coefficients are not used.
CODEVSurf ToroidalSubstrate(int substrate)
{
    CODEVSurf s = Surface(kShapeHologram);
    // Value 2 gives the profile in X and value 3 the profile in Y with the extra rotation, as the
    // expected texts below show.
    s.m_hoeSubstrate = substrate;
    s.m_radiusX = 10.0;
    s.m_radiusY = 50.0;
    s.m_conicX = 9.0;
    s.m_conicY = 9.0;
    // The 7s here and the 9s in the conics are marks: either in the output would mean that the
    // record's own values were used.
    s.m_coeffs = {7.0, 7.0, 7.0, 7.0};
    s.m_phaseCoeffs.assign(76, 0.0);
    // Index 65 here and 71 below are marks just outside the range that is read, so an index off by
    // one shows as a 5 in the text.
    s.m_phaseCoeffs[65] = 5.0;
    // Index 66 is the conic and 67 to 70 are the four terms. 68 and 69 stay 0, so the expected
    // terms are 1e-3, 0, 0 and 4e-6.
    s.m_phaseCoeffs[66] = -1.0;
    s.m_phaseCoeffs[67] = 1e-3;
    s.m_phaseCoeffs[70] = 4e-6;
    s.m_phaseCoeffs[71] = 5.0;
    return s;
}

TEST(ToroidalSubstrate, FirstInFileTakesSingleNewlineDefinitionAndLaterToroidsNone)
{
    const FileResult r = WriteFile({ToroidalSubstrate(2), XToroid(), ToroidalSubstrate(2)}, false);
    const std::string substrate =
        "\n\nSURFACE\n  USERSAG  Z  0  XTO,\n   1.000000E-01   -1.000000E+00,\n"
        "   1.000000E-03   0.000000E+00   0.000000E+00   4.000000E-06,\n  TORIC  50.000000  0.0";
    // Only the plain toroid is followed by bounds; the substrates end at their TORIC line although
    // the record has a circular aperture. The definition stands once, in its single-newline form.
    EXPECT_EQ(r.text, kXtoDefinitionForSubstrate + substrate + kXToroidPlain + kBounds + substrate);
    // A substrate takes an entity number like any other surface here, although it has no bounds.
    EXPECT_EQ(r.entityCount, 3);
}

TEST(ToroidalSubstrate, AfterAToroidWritesNoDefinition)
{
    // The order is the reverse of the previous test: the definition comes from the toroid, with
    // two newlines, and the Y substrate adds none. Its curvature is 1/50 = 0.02.
    const FileResult r = WriteFile({YToroid(), ToroidalSubstrate(3)}, true);
    EXPECT_EQ(r.text,
              kXtoDefinition +
                  "\n\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cuy  -4.000000E-02   ky  1.000000E+00,\n"
                  "    a   0.000000E+00   b  0.000000E+00   c  0.000000E+00  d   0.000000E+00,\n"
                  "  TORIC rdx 100.000000  0.0\n  ROTATE Z 90 0.0 0.0" +
                  kBoundsAnnotated +
                  "\n\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cuy  2.000000E-02   ky  -1.000000E+00,\n"
                  "    a   1.000000E-03   b  0.000000E+00   c  0.000000E+00  d   4.000000E-06,\n"
                  "  TORIC rdx 10.000000  0.0\n  ROTATE Z 90 0.0 0.0");
}

TEST(ToroidalSubstrate, WithoutPhaseArrayConicAndTermsAreZero)
{
    CODEVSurf s = ToroidalSubstrate(3);
    // An empty array must not be indexed at 66, and the conic of 9 in the record is no fallback:
    // the text shows 0 for the conic and the terms.
    s.m_phaseCoeffs.clear();
    EXPECT_EQ(Write(s, false), kXtoDefinitionForSubstrate +
                                   "\n\nSURFACE\n  USERSAG  Z  0  XTO,\n   2.000000E-02   0.000000E+00,\n"
                                   "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00,\n"
                                   "  TORIC  10.000000  0.0\n  ROTATE Z 90 0.0 0.0");
}

// --- AAS and SCN -------------------------------------------------------------

const std::string kAasDefinition =
    "\n\n$FCN AAS,\n\t\tX2=_1^2 Y2=_2^2 AX=(1+_6)*_4^2 AY=(1+_7)*_5^2,\n"
    "\t\tSGM=SQRT(1-AX*_1^2-AY*_2^2) RGM=1/SGM TGM=1+SGM DGX=-2*AX*_1 DGY=-2*AY*_2,\n"
    "\t\tT1=(1-_12)*X2+(1+_12)*Y2 T2=(1-_13)*X2+(1+_13)*Y2,\n"
    "\t\tT3=(1-_14)*X2+(1+_14)*Y2 T4=(1-_15)*X2+(1+_15)*Y2,\n"
    "\t\tDTX1=2*(1-_12)*_1 DTY1=2*(1+_12)*_2 DTX2=2*(1-_13)*_1 DTY2=2*(1+_13)*_2,\n"
    "\t\tDTX3=2*(1-_14)*_1 DTY3=2*(1+_14)*_2 DTX4=2*(1-_15)*_1 DTY4=2*(1+_15)*_2,\n"
    "\t\tQX1=T1*(2*DTX1*TGM+.5*RGM*DGX*T1)   QX2=T2^2*(3*DTX2*TGM+.5*RGM*DGX*T2),\n"
    "\t\tQX3=T3^3*(4*DTX3*TGM+.5*RGM*DGX*T3) QX4=T4^4*(5*DTX4*TGM+.5*RGM*DGX*T4),\n"
    "\t\tQY1=T1*(2*DTY1*TGM+.5*RGM*DGY*T1)   QY2=T2^2*(3*DTY2*TGM+.5*RGM*DGY*T2),\n"
    "\t\tQY3=T3^3*(4*DTY3*TGM+.5*RGM*DGY*T3) QY4=T4^4*(5*DTY4*TGM+.5*RGM*DGY*T4),\n"
    "\t\t_3-(_4*X2+_5*Y2)/TGM-_8*T1^2-_9*T2^3-_10*T3^4-_11*T4^5,  !!F(X,Y,Z)\n"
    "\t\t0.5*_3*RGM*DGX-2*_4*_1-_8*QX1-_9*QX2-_10*QX3-_11*QX4,    !!DF/DX\n"
    "\t\t0.5*_3*RGM*DGY-2*_5*_2-_8*QY1-_9*QY2-_10*QY3-_11*QY4,    !!DF/DY\n"
    "\t\tTGM." +
    std::string(26, '\t') + " !!DF/DZ";

CODEVSurf Anamorphic()
{
    CODEVSurf s = Surface(kShapeAnamorphic);
    // Without an aperture the vertex box is expected, so this also covers the bounds used for user
    // functions.
    s.m_apertureShape = kApertureNone;
    s.m_aperture = {};
    s.m_radiusX = 20.0;
    s.m_radiusY = 40.0;
    s.m_conicX = -1.0;
    s.m_conicY = 0.5;
    // Elements 0 to 3 are written as ar to dr and 4 to 7 as ap to dp. The 99 at index 8 would
    // stand out if one value too many were read.
    s.m_coeffs = {1e-4, 2e-6, 3e-8, 4e-10, 0.1, -0.2, 0.3, -0.4, 99.0};
    return s;
}

// _1 to _3 are the coordinates of the point and the statement's 22 values start at _4: the
// curvature, the conic _5, the ten us terms _6 to _15 and the ten vs terms _16 to _25. The last
// four expressions are the function and its three derivatives.
const std::string kScnDefinition =
    "\n\n$FCN SCN,\n   S2=_1*_1+_2*_2+_3*_3,   S=SQRT(S2),\n   A=_4*_5,\n"
    "   B=1+S2*(_6+S2*(_7+S2*(_8+S2*(_9+S2*(_10+S2*(_11++S2*(_12+S2*(_13+S2*(_14+S2*_15))))))))),\n"
    "   C=S2*(_4+S2*(_16+S2*(_17+S2*(_18+S2*(_19+S2*(_20+S2*(_21+S2*(_22+S2*(_23+S2*(_24+S2*_25)))))))))),\n"
    "   DB=2*_6+S2*(4*_7+S2*(6*_8+S2*(8*_9+S2*(10*_10+S2*(12*_11+S2*(14*_12+S2*(16*_13+S2*(18*_14+S2*20*_15)))))"
    "))),\n"
    "   DC=2*_4+S2*(4*_16+S2*(6*_17+S2*(8*_18+S2*(10*_19+S2*(12*_20+S2*(14*_21+S2*(16*_22+S2*(18*_23+S2*(20*_24+"
    "S2*22*_25))))))))),\n"
    "   DF=-2*_3*DB+DC,\n   -(A*_3*_3-2*B*_3+C), !!F(X,Y,Z)\n   DF*_1,               !!DF/DX\n"
    "   DF*_2,               !!DF/DY\n   DF*_3+2*A*_3-2*B     !!DF/DZ";

// Coefficient i holds i, so the written values show which coefficients are read.
CODEVSurf SpsScn()
{
    CODEVSurf s = Surface(kShapeSpsScn);
    s.m_apertureShape = kApertureNone;
    s.m_aperture = {};
    s.m_coeffs.assign(85, 0.0);
    // The written sequence then reads 1, 2, 3 up to 21, so a coefficient that is skipped, repeated
    // or swapped shows at once.
    for (std::size_t i = 0; i < s.m_coeffs.size(); ++i) s.m_coeffs[i] = static_cast<double>(i);
    return s;
}

// The SCN statement of SpsScn() with the vertex curvature given as written.
std::string ScnPlain(const std::string& curvature)
{
    // Just the curvature differs between the flat and the curved case, so it is passed in as
    // finished text and the 21 other values stay fixed.
    return "\n\nFUNCTION\n  USERFUNC 0 0 0  SCN,\n"
           "    " + curvature + "    1.000000E+00    2.000000E+00    3.000000E+00    4.000000E+00    5.000000E+00,\n"
           "    6.000000E+00    7.000000E+00    8.000000E+00    9.000000E+00    1.000000E+01    1.100000E+01,\n"
           "    1.200000E+01    1.300000E+01    1.400000E+01    1.500000E+01    1.600000E+01    1.700000E+01,\n"
           "    1.800000E+01    1.900000E+01    2.000000E+01    2.100000E+01\n  PARAMETERIZE -Z" +
           kVertexBox;
}

// The same 22 values in the same order as the plain form, now with labels: us2 to us20 take
// coefficients 2 to 11 and vs4 to vs22 take 12 to 21.
std::string ScnAnnotated(const std::string& curvature)
{
    return "\n\nFUNCTION\n  USERFUNC coordinates 0 0 0  SCN,\n"
           "    cuy   " + curvature + "    k    1.000000E+00,\n"
           "   <us2>  2.000000E+00  <us4>  3.000000E+00  <us6>  4.000000E+00  <us8>  5.000000E+00,\n"
           "   <us10> 6.000000E+00  <us12> 7.000000E+00  <us14> 8.000000E+00  <us16> 9.000000E+00,\n"
           "   <us18> 1.000000E+01  <us20> 1.100000E+01  <vs4>  1.200000E+01  <vs6>  1.300000E+01,\n"
           "   <vs8>  1.400000E+01  <vs10> 1.500000E+01  <vs12> 1.600000E+01  <vs14> 1.700000E+01,\n"
           "   <vs16> 1.800000E+01  <vs18> 1.900000E+01  <vs20> 2.000000E+01  <vs22> 2.100000E+01"
           "\n  PARAMETERIZE -Z" +
           kVertexBoxAnnotated;
}

// A shape written through a user function: its definition, then the
// statement and bounds of each surface, plain or annotated.
struct FunctionCase {
    const char* name;
    CODEVSurf surface;
    std::string definition;
    // A pointer to the member, so that the test can compare it with each flag in turn and see that
    // this one is set and the others are not.
    bool FunctionDefinitions::*defined;  // the flag the definition sets
    std::string plain;
    std::string annotated;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// in place of the raw bytes of the struct.
void PrintTo(const FunctionCase& c, std::ostream* os)
{
    *os << c.name;
}

class FunctionShapeText : public ::testing::TestWithParam<FunctionCase> {};

// Two surfaces of the kind in one file: the definition once, before the first.
TEST_P(FunctionShapeText, DefinedOncePlainAndAnnotated)
{
    const FunctionCase& c = GetParam();
    for (bool annotate : {false, true}) {
        const std::string& statement = annotate ? c.annotated : c.plain;
        // The definition is the same text in both modes; annotation changes the statement and the
        // bounds.
        EXPECT_EQ(Write(c.surface, annotate), c.definition + statement) << "annotated " << annotate;
        // The second, identical surface must add its statement but no definition.
        const FileResult r = WriteFile({c.surface, c.surface}, annotate);
        EXPECT_EQ(r.text, c.definition + statement + statement) << "annotated " << annotate;
        EXPECT_EQ(Occurrences(r.text, "$FCN"), 1u);
        // Each comparison expects true for the flag of this case and false for the rest, so a
        // shape that sets a foreign flag fails too. Such a flag would suppress a definition that a
        // later surface needs.
        EXPECT_EQ(r.defined.m_xto, c.defined == &FunctionDefinitions::m_xto);
        EXPECT_EQ(r.defined.m_aas, c.defined == &FunctionDefinitions::m_aas);
        EXPECT_EQ(r.defined.m_scn, c.defined == &FunctionDefinitions::m_scn);
        EXPECT_EQ(r.entityCount, 2);
    }
}

CODEVSurf FlatProfileXToroid()
{
    CODEVSurf s = XToroid();
    // A radius of 0 stands for a flat surface. The expected curvature is 0 and not the result of a
    // division by it.
    s.m_radiusX = 0.0;
    s.m_coeffs.clear();
    return s;
}

CODEVSurf SpsScnWithRadius(double radiusY)
{
    CODEVSurf s = SpsScn();
    // A radius of -8 gives the curvature -0.125, written as -1.250000E-01. SpsScn() itself leaves
    // the radius alone and serves as the flat case.
    s.m_radiusY = radiusY;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    UserFunctions, FunctionShapeText,
    ::testing::Values(
        FunctionCase{"XToroid", XToroid(), kXtoDefinition, &FunctionDefinitions::m_xto, kXToroidPlain + kBounds,
                     "\n\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cux  5.000000E-02   kx  -5.000000E-01,\n"
                     "    a   1.000000E-05   b  2.000000E-07   c  0.000000E+00  d   -3.000000E-09,\n"
                     "  TORIC rdy 40.000000  0.0" +
                         kBoundsAnnotated},
        FunctionCase{"YToroid", YToroid(), kXtoDefinition, &FunctionDefinitions::m_xto, kYToroidPlain + kBounds,
                     "\n\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cuy  -4.000000E-02   ky  1.000000E+00,\n"
                     "    a   0.000000E+00   b  0.000000E+00   c  0.000000E+00  d   0.000000E+00,\n"
                     "  TORIC rdx 100.000000  0.0\n  ROTATE Z 90 0.0 0.0" +
                         kBoundsAnnotated},
        // A flat profile has curvature 0; without coefficients the terms read 0.
        FunctionCase{"XToroidFlatProfile", FlatProfileXToroid(), kXtoDefinition, &FunctionDefinitions::m_xto,
                     "\n\nSURFACE\n  USERSAG  Z  0  XTO,\n   0.000000E+00   -5.000000E-01,\n"
                     "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00,\n"
                     "  TORIC  40.000000  0.0" +
                         kBounds,
                     "\n\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cux  0.000000E+00   kx  -5.000000E-01,\n"
                     "    a   0.000000E+00   b  0.000000E+00   c  0.000000E+00  d   0.000000E+00,\n"
                     "  TORIC rdy 40.000000  0.0" +
                         kBoundsAnnotated},
        // Different conics in X and Y, one definition; coefficient 8 is not read.
        FunctionCase{"AnamorphicAsphere", Anamorphic(), kAasDefinition, &FunctionDefinitions::m_aas,
                     "\n\nFUNCTION\n  USERFUNC 0 0 0  AAS,\n"
                     "   5.000000E-02   2.500000E-02   -1.000000E+00   5.000000E-01,\n"
                     "   1.000000E-04   2.000000E-06   3.000000E-08   4.000000E-10,\n"
                     "   1.000000E-01   -2.000000E-01   3.000000E-01   -4.000000E-01\n  PARAMETERIZE -Z" +
                         kVertexBox,
                     "\n\nFUNCTION\n  USERFUNC coordinates 0 0 0  AAS,\n"
                     "   cux  5.000000E-02   cuy  2.500000E-02   kx  -1.000000E+00   ky  5.000000E-01,\n"
                     "   ar   1.000000E-04   br   2.000000E-06   cr  3.000000E-08   dr  4.000000E-10,\n"
                     "   ap   1.000000E-01   bp   -2.000000E-01   cp  3.000000E-01   dp  -4.000000E-01"
                     "\n  PARAMETERIZE -Z" +
                         kVertexBoxAnnotated},
        // The curvature, then coefficients 1 to 21; 22 onward are not read.
        FunctionCase{"SpsScnFlat", SpsScn(), kScnDefinition, &FunctionDefinitions::m_scn, ScnPlain("0.000000E+00"),
                     ScnAnnotated("0.000000E+00")},
        FunctionCase{"SpsScn", SpsScnWithRadius(-8.0), kScnDefinition, &FunctionDefinitions::m_scn,
                     ScnPlain("-1.250000E-01"), ScnAnnotated("-1.250000E-01")}),
    [](const ::testing::TestParamInfo<FunctionCase>& info) { return std::string(info.param.name); });

// All three definitions in one file, each once, each before its first use.
TEST(FunctionDefinitions, EachWrittenOnceBeforeFirstUse)
{
    // The three functions are mixed and each one is needed twice, so a definition repeated on
    // return to an earlier kind would raise the count above 3.
    const FileResult r = WriteFile({SpsScn(), XToroid(), Anamorphic(), SpsScn(), YToroid(), Anamorphic()}, false);
    EXPECT_EQ(Occurrences(r.text, "$FCN"), 3u);
    EXPECT_LT(r.text.find(kScnDefinition), r.text.find("USERFUNC 0 0 0  SCN"));
    EXPECT_LT(r.text.find(kXtoDefinition), r.text.find("USERSAG  Z  0  XTO"));
    EXPECT_LT(r.text.find(kAasDefinition), r.text.find("USERFUNC 0 0 0  AAS"));
    // Definitions are not gathered at the top: the one for XTO comes after the first SCN
    // statement, right where the second surface needs it.
    EXPECT_LT(r.text.find("USERFUNC 0 0 0  SCN"), r.text.find(kXtoDefinition));
    EXPECT_EQ(r.entityCount, 6);
}

// --- Splines -----------------------------------------------------------------

const std::string kSweep = "\n    SWEEP  AXIS  360, Z";
const std::string kSweepAnnotated = "\n    SWEEP  AXIS  360 degrees around Z";

// SPL: slopes SP0 to SP4 in coefficients 0 to 4, heights in 5 to 9.
CODEVSurf Spl(double radius, std::vector<double> slopes, std::vector<double> heights)
{
    // Takes at most five slopes and five heights; a sixth slope would land on the first height.
    // Shorter lists leave zeros behind.
    CODEVSurf s = Surface(kShapeSpline);
    s.m_radiusY = radius;
    s.m_coeffs.assign(10, 0.0);
    for (std::size_t k = 0; k < slopes.size(); ++k) s.m_coeffs[k] = slopes[k];
    for (std::size_t k = 0; k < heights.size(); ++k) s.m_coeffs[5 + k] = heights[k];
    return s;
}

// SPS ESP: slopes from coefficient 1, heights from 37.
CODEVSurf Esp(double radius, std::vector<double> slopes, std::vector<double> heights)
{
    CODEVSurf s = Surface(kShapeSpsEsp);
    s.m_radiusY = radius;
    s.m_coeffs.assign(85, 0.0);
    for (std::size_t k = 0; k < slopes.size(); ++k) s.m_coeffs[1 + k] = slopes[k];
    // The slopes begin with the knot on the axis but the heights with the one after it, since the
    // first height is taken as 0. So slope k + 1 belongs to height k. More than 36 slopes would
    // run into the heights.
    for (std::size_t k = 0; k < heights.size(); ++k) s.m_coeffs[37 + k] = heights[k];
    return s;
}

// Each case is written in one mode only; shapes that need both have a second entry with the same
// surface.
struct SplineCase {
    const char* name;
    CODEVSurf surface;
    bool annotate;
    std::string expected;
};

void PrintTo(const SplineCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplineEdge : public ::testing::TestWithParam<SplineCase> {};

TEST_P(SplineEdge, Text)
{
    // The case's text includes the sweep line but no ELLI clause: the edge ends at its last knot
    // and not at the aperture.
    EXPECT_EQ(Write(GetParam().surface, GetParam().annotate), GetParam().expected);
}

// Worked by hand with D(k) = 2 ds/dh - D(k-1) and z(k) = z(k-1) + dh (s(k) - dh (2 D(k) + D(k-1)) / 6):
// - parabola z = h^2/100 (radius 50, slope h/50): D stays 0.02 and z = 0.04, 0.16, 0.36, 0.64;
// - flat start, slopes 0, 1, 1 at heights 0, 1, 2: D1 = 2, z1 = 1 - 4/6 = 1/3;
//   D2 = 0 - 2 = -2, z2 = 1/3 + (1 - (-4 + 2)/6) = 5/3.
INSTANTIATE_TEST_SUITE_P(
    Integration, SplineEdge,
    ::testing::Values(
        SplineCase{"SplParabola", Spl(50.0, {0.0, 0.04, 0.08, 0.12, 0.16}, {0.0, 2.0, 4.0, 6.0, 8.0}), false,
                   "\n\nEDGES\n  SPLINE X 0\n     0.000000   0.000000   0.000000   0.020000"
                   "\n     2.000000   0.040000   0.040000\n     4.000000   0.080000   0.160000"
                   "\n     6.000000   0.120000   0.360000\n     8.000000   0.160000   0.640000" +
                       kSweep},
        SplineCase{"EspCubicAnnotated", Esp(0.0, {0.0, 1.0, 1.0}, {1.0, 2.0, 0.0, 5.0}), true,
                   "\n\nEDGES\n  SPLINE curve at X 0\n"
                   "     height  0.000000  slope  0.000000  sag  0.000000  curvature  0.000000\n"
                   "     height  1.000000  slope  1.000000  sag  0.333333\n"
                   "     height  2.000000  slope  1.000000  sag  1.666667" +
                       kSweepAnnotated},
        // Coefficient 37 of 0 leaves one knot, whatever follows it.
        SplineCase{"EspNoHeights", Esp(20.0, {0.5, 3.0}, {0.0, 4.0}), false,
                   "\n\nEDGES\n  SPLINE X 0\n     0.000000   0.500000   0.000000   0.050000" + kSweep},
        SplineCase{"EspNoHeightsAnnotated", Esp(20.0, {0.5, 3.0}, {0.0, 4.0}), true,
                   "\n\nEDGES\n  SPLINE curve at X 0\n"
                   "     height  0.000000  slope  0.500000  sag  0.000000  curvature  0.050000" +
                       kSweepAnnotated},
        // A knot at the height of the one before is left out; the integration
        // goes on from the earlier knot with sag and curvature unchanged.
        SplineCase{"SplRepeatedHeight", Spl(50.0, {0.0, 0.04, 0.04, 0.08, 0.12}, {0.0, 2.0, 2.0, 4.0, 6.0}), false,
                   "\n\nEDGES\n  SPLINE X 0\n     0.000000   0.000000   0.000000   0.020000"
                   "\n     2.000000   0.040000   0.040000\n     4.000000   0.080000   0.160000"
                   "\n     6.000000   0.120000   0.360000" +
                       kSweep},
        // Coefficient 5 (set by F or BP) moves the first knot off the axis: the
        // first point is still written at height 0, the integration starts at 1.
        // D stays 0.2, 0, 0.2, 0 on steps of 2: z = 2/15, 12/15, 26/15, 48/15.
        SplineCase{"SplFirstKnotHeightNotWritten",
                   Spl(0.0, {0.0, 0.2, 0.4, 0.6, 0.8}, {1.0, 3.0, 5.0, 7.0, 9.0}), false,
                   "\n\nEDGES\n  SPLINE X 0\n     0.000000   0.000000   0.000000   0.000000"
                   "\n     3.000000   0.200000   0.133333\n     5.000000   0.400000   0.800000"
                   "\n     7.000000   0.600000   1.733333\n     9.000000   0.800000   3.200000" +
                       kSweep},
        SplineCase{"SplFirstKnotHeightNotWrittenAnnotated",
                   Spl(0.0, {0.0, 0.2, 0.4, 0.6, 0.8}, {1.0, 3.0, 5.0, 7.0, 9.0}), true,
                   "\n\nEDGES\n  SPLINE curve at X 0\n"
                   "     height  0.000000  slope  0.000000  sag  0.000000  curvature  0.000000\n"
                   "     height  3.000000  slope  0.200000  sag  0.133333\n"
                   "     height  5.000000  slope  0.400000  sag  0.800000\n"
                   "     height  7.000000  slope  0.600000  sag  1.733333\n"
                   "     height  9.000000  slope  0.800000  sag  3.200000" +
                       kSweepAnnotated},
        // An SPL without H values has all five knots on the axis: only the first is written.
        SplineCase{"SplWithoutHeights", Spl(0.0, {0.1, 0.3, 0.0, 0.0, 0.0}, {}), false,
                   "\n\nEDGES\n  SPLINE X 0\n     0.000000   0.100000   0.000000   0.000000" + kSweep}),
    [](const ::testing::TestParamInfo<SplineCase>& info) { return std::string(info.param.name); });

// At most 36 knots: heights 1 to 35 from coefficients 37 to 71; 72 onward are ignored.
TEST(SplineEdgeLimit, EspStopsAtThirtySixKnots)
{
    std::vector<double> heights;
    // 48 heights fill the array exactly to its last element, 37 + 47 = 84, so the limit is tested
    // with valid, nonzero data behind it.
    for (int k = 1; k <= 48; ++k) heights.push_back(k);
    const std::string text = Write(Esp(0.0, {}, heights), false);
    std::string expected = "\n\nEDGES\n  SPLINE X 0\n     0.000000   0.000000   0.000000   0.000000";
    // With zero slopes the sag stays 0 at every knot and the heights alone differ. The knot on the
    // axis and these 35 make 36.
    for (int k = 1; k <= 35; ++k) expected += "\n     " + std::to_string(k) + ".000000   0.000000   0.000000";
    EXPECT_EQ(text, expected + kSweep);
}

TEST(SplineEdgeLimit, EntityCountAndNoBounds)
{
    // Both records have the circular aperture of radius 5, so a missing ELLI shows that splines do
    // not use it.
    const FileResult r = WriteFile({Spl(50.0, {0.0, 0.04}, {0.0, 2.0}), Esp(0.0, {}, {})}, false);
    EXPECT_EQ(r.entityCount, 2);
    EXPECT_EQ(r.text.find("ELLI"), std::string::npos);
    EXPECT_EQ(r.text.find("$FCN"), std::string::npos);
}

// --- CPC -----------------------------------------------------------------------

// Acceptance angle 0 and a = 1: on the axis the sag is -a.
CODEVSurf Cpc(double type, int points)
{
    // Coefficient 1 chooses what follows the points, 2 is the acceptance angle and 3 is a. The
    // semi-aperture of 10 sets how far out the points reach.
    CODEVSurf s = Surface(kShapeSpsCpc);
    s.m_radiusY = 1.0;
    s.m_coeffs.assign(85, 0.0);
    s.m_coeffs[1] = type;
    s.m_coeffs[2] = 0.0;
    s.m_coeffs[3] = 1.0;
    // The number of points is a field of the record and not a coefficient.
    s.m_cpcEdgePoints = points;
    s.m_aperture[0] = 10.0;
    s.m_aperture[1] = 10.0;
    return s;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The text between newlines becomes one element each, and the rest after the last newline is
    // added below. Two leading newlines therefore give two empty elements, and n newlines give n +
    // 1 elements.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// rho = j * 10 / 99. The sag at rho = 10 is interpolated between profile
// samples 77 and 78 of 100 (phi = 1.155 pi and 1.17 pi):
// (9.636068, 6.233557) and (10.198023, 7.192882) give 6.854833.
TEST(SpsCpc, HundredPointsFromAxisToSemiAperture)
{
    // Most sags are not worked out by hand. For such points just the start of the line, with its
    // rho, or the end, with its flag, is compared.
    enum Compare { kWhole, kStart, kEnd };
    const struct {
        const char* name;
        // Two blank lines and two heading lines come first, so point j stands at index 4 + j. For
        // example j = 33 has rho 330 / 99 = 3.333333.
        std::size_t index;
        Compare compare;
        const char* plain;
        const char* annotated;
    } lines[] = {
        {"blank", 0, kWhole, "", ""},
        {"blank", 1, kWhole, "", ""},
        {"edges", 2, kWhole, "EDGES", "EDGES"},
        {"points", 3, kWhole, "  POINTS X 0,", "  POINTS X 0,"},
        {"on the axis", 4, kWhole, "  0.000000  -1.000000  1", "  rho 0.000000  z -1.000000  q factor 1"},
        {"a third out", 4 + 33, kStart, "  3.333333  ", "  rho 3.333333  z "},
        {"last but one", 4 + 98, kStart, "  9.898990  ", "  rho 9.898990  z "},
        {"last but one continues", 4 + 98, kEnd, "  1", "  q factor 1"},
        {"at the semiaperture", 4 + 99, kWhole, "  10.000000  6.854833  0", "  rho 10.000000  z 6.854833  q factor 0"},
        {"sweep", 4 + 100, kWhole, "    SWEEP  AXIS  360, Z", "    SWEEP  AXIS  360 degrees around Z"},
    };
    for (bool annotate : {false, true}) {
        const std::string text = Write(Cpc(1.0, 100), annotate);
        const std::vector<std::string> written = Lines(text);
        // Checked with ASSERT because the fixed indices below would read past the end of a shorter
        // result.
        ASSERT_EQ(written.size(), 2u + 2u + 100u + 1u) << "annotated " << annotate;
        // Only the last point ends the curve.
        EXPECT_EQ(Occurrences(text, annotate ? "  q factor 0\n" : "  0\n"), 1u) << "annotated " << annotate;
        for (const auto& l : lines) {
            const std::string expected = annotate ? l.annotated : l.plain;
            const std::string& line = written[l.index];
            // Position where the last expected.size() characters begin. The minimum keeps it at 0
            // for a line shorter than the expected text; a plain subtraction would wrap to a huge
            // unsigned value and make substr throw.
            const std::size_t tail = line.size() - std::min(line.size(), expected.size());
            const std::string part = l.compare == kWhole   ? line
                                     : l.compare == kStart ? line.substr(0, expected.size())
                                                           : line.substr(tail);
            EXPECT_EQ(part, expected) << l.name << ", annotated " << annotate;
        }
    }
}

struct CpcCase {
    const char* name;
    CODEVSurf surface;
    std::string plain;
    std::string annotated;
};

void PrintTo(const CpcCase& c, std::ostream* os)
{
    *os << c.name;
}

class CpcText : public ::testing::TestWithParam<CpcCase> {};

TEST_P(CpcText, PlainAndAnnotated)
{
    // The point lines and the sweep line differ between the modes, so both complete texts are
    // given.
    EXPECT_EQ(Write(GetParam().surface, false), GetParam().plain);
    EXPECT_EQ(Write(GetParam().surface, true), GetParam().annotated);
}

CODEVSurf ReversedCpc(int points)
{
    CODEVSurf s = Cpc(1.0, points);
    // Only the sign changes: the size of the radius stays 1, and the sag on the axis goes from -1
    // to +1.
    s.m_radiusY = -1.0;
    return s;
}

CODEVSurf CpcOnTheAxis(double type, int points)
{
    CODEVSurf s = Cpc(type, points);
    // With a semi-aperture of 0 both points of the case fall on the same place. They are still
    // both written, and the flag follows the position in the list: 1 for the first, 0 for the
    // last.
    s.m_aperture[0] = 0.0;  // every sample on the axis
    return s;
}

// A single point cannot span the profile; it stands on the axis and ends the curve.
// A negative radius reverses a, so the sag on the axis is +1.
INSTANTIATE_TEST_SUITE_P(
    Counts, CpcText,
    ::testing::Values(
        CpcCase{"NoPoints", Cpc(1.0, 0), "\n\nEDGES\n  POINTS X 0," + kSweep,
                "\n\nEDGES\n  POINTS X 0," + kSweepAnnotated},
        CpcCase{"NegativeCount", Cpc(1.0, -4), "\n\nEDGES\n  POINTS X 0," + kSweep,
                "\n\nEDGES\n  POINTS X 0," + kSweepAnnotated},
        CpcCase{"OnePoint", Cpc(1.0, 1), "\n\nEDGES\n  POINTS X 0,\n  0.000000  -1.000000  0" + kSweep,
                "\n\nEDGES\n  POINTS X 0,\n  rho 0.000000  z -1.000000  q factor 0" + kSweepAnnotated},
        CpcCase{"OnePointReversed", ReversedCpc(1), "\n\nEDGES\n  POINTS X 0,\n  0.000000  1.000000  0" + kSweep,
                "\n\nEDGES\n  POINTS X 0,\n  rho 0.000000  z 1.000000  q factor 0" + kSweepAnnotated},
        // Of no type: the points alone, neither swept nor repeated.
        CpcCase{"TwoPointsWithZeroSemiAperture", CpcOnTheAxis(0.0, 2),
                "\n\nEDGES\n  POINTS X 0,\n  0.000000  -1.000000  1\n  0.000000  -1.000000  0",
                "\n\nEDGES\n  POINTS X 0,\n  rho 0.000000  z -1.000000  q factor 1"
                "\n  rho 0.000000  z -1.000000  q factor 0"}),
    [](const ::testing::TestParamInfo<CpcCase>& info) { return std::string(info.param.name); });

struct CpcTypeCase {
    const char* name;
    double type;
    double xSemi;
    double ySemi;
    bool annotate;
    std::string tail;  // after the empty POINTS line
    // Entity numbers the shape takes: 1 for a single edge, 4 for a trough, which is the edge and
    // its three repeats.
    int entities;
};

void PrintTo(const CpcTypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class CpcType : public ::testing::TestWithParam<CpcTypeCase> {};

TEST_P(CpcType, RepeatsAndEntityCount)
{
    const CpcTypeCase& c = GetParam();
    // No points at all, so the text after the POINTS line is the whole difference between the
    // types.
    CODEVSurf s = Cpc(c.type, 0);
    s.m_aperture[0] = c.xSemi;
    s.m_aperture[1] = c.ySemi;
    TestWriter t(c.annotate);
    t.Place(s);
    // Starting from 5 shows that the shape adds to the count. From 0, a count that was overwritten
    // would look the same.
    t.state.m_entityCount = 5;
    WriteSurfaceShape(t.w, 1);
    EXPECT_EQ(t.file.Text(), "\n\nEDGES\n  POINTS X 0," + c.tail);
    EXPECT_EQ(t.state.m_entityCount, 5 + c.entities);
}

// A trough shifts the edge by half the semi-aperture and its first copy back by the whole: 10
// gives 5 and -10, 8 gives 4 and -8. Type 2 uses the Y value and type 3 the X value. The last two
// cases show that the type must match exactly; 2.5 is not cut to 2 and 1.0000001 does not pass as
// 1.
INSTANTIATE_TEST_SUITE_P(
    Types, CpcType,
    ::testing::Values(
        CpcTypeCase{"Swept", 1.0, 10.0, 10.0, false, kSweep, 1},
        CpcTypeCase{"TroughY", 2.0, 3.0, 10.0, false,
                    "\n    ROTATE Z 90 0 0\n    SHIFT  Y  5.000000\n  REPEAT .1\n    SHIFT Y -10.000000\n"
                    "  REPEAT .2\n    ROTATE Z 180 0 0\n  REPEAT .2\n    ROTATE Z 180 0 0",
                    4},
        CpcTypeCase{"TroughYAnnotated", 2.0, 3.0, 10.0, true,
                    "\n    ROTATE about Z  90 degrees around x 0 y 0\n    SHIFT   Y by 5.000000\n"
                    "  REPEAT edge .1\n    SHIFT   Y by -10.000000\n  REPEAT edge .2\n"
                    "    ROTATE about Z  180 degrees around x 0 y 0\n  REPEAT edge .2\n"
                    "    ROTATE about Z  180 degrees around x 0 y 0",
                    4},
        CpcTypeCase{"TroughX", 3.0, 8.0, 10.0, false,
                    "\n    SHIFT  X  4.000000\n  REPEAT .1\n    SHIFT X -8.000000\n  REPEAT .2\n"
                    "    ROTATE Z 180 0 0\n  REPEAT .2\n    ROTATE Z 180 0 0",
                    4},
        CpcTypeCase{"TroughXAnnotated", 3.0, 8.0, 10.0, true,
                    "\n    SHIFT   X by 4.000000\n  REPEAT edge .1\n    SHIFT   X by -8.000000\n  REPEAT edge .2\n"
                    "    ROTATE about Z  180 degrees around x 0 y 0\n  REPEAT edge .2\n"
                    "    ROTATE about Z  180 degrees around x 0 y 0",
                    4},
        CpcTypeCase{"NoType", 0.0, 3.0, 10.0, false, "", 1},
        CpcTypeCase{"NotExactlyTwo", 2.5, 3.0, 10.0, false, "", 1},
        CpcTypeCase{"NearlyOne", 1.0000001, 3.0, 10.0, true, "", 1}),
    [](const ::testing::TestParamInfo<CpcTypeCase>& info) { return std::string(info.param.name); });

// Later references count back from the newest entity, so a trough's four
// edges leave the next surface four numbers on.
TEST(SpsCpc, TroughFollowedByAnotherSurface)
{
    CODEVSurf trough = Cpc(2.0, 3);
    CODEVSurf swept = Cpc(1.0, 3);
    const FileResult r = WriteFile({trough, swept}, false);
    // The trough takes 4 numbers and the swept edge 1. Counting one per surface would give 2 and
    // shift later references.
    EXPECT_EQ(r.entityCount, 5);
}

}  // namespace

// The largest count the prompt accepts is written in time linear in the
// count: sixteen times the points may take at most 64 times the CPU time
// (about 16 when linear, 256 on a quadratic path). Each point still matches
// the sag taken on its own.
TEST(SpsCpc, MillionPointsStayLinear)
{
    const CODEVSurf s = Cpc(1.0, 1000000);
    // CPU time of the process and not elapsed time, so other work on the machine disturbs the
    // comparison less.
    double start = ProcessCpuSeconds();
    const std::string text = Write(s, false);
    const double million = ProcessCpuSeconds() - start;
    start = ProcessCpuSeconds();
    // 62500 is 1000000 / 16. The check for text also makes sure that the shorter run really wrote
    // something.
    EXPECT_FALSE(Write(Cpc(1.0, 62500), false).empty());
    const double sixteenth = ProcessCpuSeconds() - start;
    // A ratio of two runs on the same machine needs no limit in seconds. The factor of 64 leaves
    // room for noise on both sides.
    EXPECT_LE(million, 64.0 * sixteenth)
        << million << " s of CPU time, for a sixteenth of the points " << sixteenth << " s";
    const std::vector<std::string> lines = Lines(text);
    // The four opening lines, a million points and the sweep line. It must hold before the lines
    // are indexed.
    ASSERT_EQ(lines.size(), 4u + 1000000u + 1u);
    // The first point off the axis, two from the inside and the last one, which has the flag 0.
    for (int j : {1, 250000, 777777, 999999}) {
        // The points span the range with both ends included, so the step is 10 divided by the
        // count less one, and j = 999999 gives exactly 10.
        const double rho = j * 10.0 / 999999.0;
        char expected[96];
        // CpcSag works out the sag for this rho alone. Agreement to six decimals shows that
        // whatever the writer carries from point to point does not change the result.
        std::snprintf(expected, sizeof expected, "  %f  %f  %d", rho, CpcSag(s, 0.0, rho), j == 999999 ? 0 : 1);
        EXPECT_EQ(lines[4 + j], expected) << j;
    }
}
