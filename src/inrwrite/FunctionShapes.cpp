#include "inrwrite/FunctionShapes.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/CpcProfile.h"
#include "geometry/SagGeometry.h"
#include "inrwrite/ApertureBounds.h"
#include "inrwrite/InrWriter.h"
#include "lens/CODEVSurf.h"

namespace {

// --- Function definitions, once per file ---------------------------------

// A hologram substrate's surface block already opens with a blank line, so
// its definition starts with a single newline.
void DefineXto(InrWriter& w, bool forSubstrate)
{
    FunctionDefinitions& defined = w.state.m_defined;
    if (defined.m_xto) return;
    defined.m_xto = true;
    w.file.Printf(forSubstrate
                      ? "\n$FCN XTO X2=_*_ _1*X2/(1.0+SQRT(1.0-(_2+1.0)*_1^2*X2))+X2^2*(_3+X2*(_4+X2*(_5+X2*_6)))"
                      : "\n\n$FCN XTO X2=_*_ _1*X2/(1.0+SQRT(1.0-(_2+1.0)*_1^2*X2))+X2^2*(_3+X2*(_4+X2*(_5+X2*_6)))");
}

void DefineAas(InrWriter& w)
{
    FunctionDefinitions& defined = w.state.m_defined;
    if (defined.m_aas) return;
    defined.m_aas = true;
    w.file.Printf(
        "\n\n$FCN AAS,\n"
        "\t\tX2=_1^2 Y2=_2^2 AX=(1+_6)*_4^2 AY=(1+_7)*_5^2,\n"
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
        "\t\tTGM.\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t !!DF/DZ");
}

void DefineScn(InrWriter& w)
{
    FunctionDefinitions& defined = w.state.m_defined;
    if (defined.m_scn) return;
    defined.m_scn = true;
    w.file.Printf(
        "\n\n$FCN SCN,\n"
        "   S2=_1*_1+_2*_2+_3*_3,   S=SQRT(S2),\n"
        "   A=_4*_5,\n"
        "   B=1+S2*(_6+S2*(_7+S2*(_8+S2*(_9+S2*(_10+S2*(_11++S2*(_12+S2*(_13+S2*(_14+S2*_15))))))))),\n"
        "   C=S2*(_4+S2*(_16+S2*(_17+S2*(_18+S2*(_19+S2*(_20+S2*(_21+S2*(_22+S2*(_23+S2*(_24+S2*_25)))))))))),\n"
        "   DB=2*_6+S2*(4*_7+S2*(6*_8+S2*(8*_9+S2*(10*_10+S2*(12*_11+"
        "S2*(14*_12+S2*(16*_13+S2*(18*_14+S2*20*_15)))))))),\n"
        "   DC=2*_4+S2*(4*_16+S2*(6*_17+S2*(8*_18+S2*(10*_19+S2*(12*_20+"
        "S2*(14*_21+S2*(16*_22+S2*(18*_23+S2*(20*_24+S2*22*_25))))))))),\n"
        "   DF=-2*_3*DB+DC,\n"
        "   -(A*_3*_3-2*B*_3+C), !!F(X,Y,Z)\n"
        "   DF*_1,               !!DF/DX\n"
        "   DF*_2,               !!DF/DY\n"
        "   DF*_3+2*A*_3-2*B     !!DF/DZ");
}

// --- Toroids ---------------------------------------------------------------

// Profile of a toroid: curvature and conic of the profile section, its four
// polynomial terms, and the radius of the section it is swept along.
struct ToroidProfile {
    double curvature;
    double conic;
    double terms[4];
    double sweepRadius;
};

void WriteXTemplate(InrWriter& w, const ToroidProfile& p)
{
    w.Entity(
        "\n\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cux  %E   kx  %E,\n"
        "    a   %E   b  %E   c  %E  d   %E,\n  TORIC rdy %f  0.0",
        "\n\nSURFACE\n  USERSAG  Z  0  XTO,\n   %E   %E,\n   %E   %E   %E   %E,\n  TORIC  %f  0.0", p.curvature,
        p.conic, p.terms[0], p.terms[1], p.terms[2], p.terms[3], p.sweepRadius);
}

// XTO works on x; a Y profile is written as X and turned about Z.
void WriteYTemplate(InrWriter& w, const ToroidProfile& p)
{
    w.Entity(
        "\n\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cuy  %E   ky  %E,\n"
        "    a   %E   b  %E   c  %E  d   %E,\n  TORIC rdx %f  0.0\n  ROTATE Z 90 0.0 0.0",
        "\n\nSURFACE\n  USERSAG  Z  0  XTO,\n   %E   %E,\n   %E   %E   %E   %E,\n  TORIC  %f  0.0\n"
        "  ROTATE Z 90 0.0 0.0",
        p.curvature, p.conic, p.terms[0], p.terms[1], p.terms[2], p.terms[3], p.sweepRadius);
}

// --- Splines ---------------------------------------------------------------

struct SplineKnot {
    double height;
    double slope;
};

// Integrates the sag knot by knot, the second derivative starting at the
// vertex curvature and kept continuous. The first point is written on the
// axis (height 0) whatever the first knot's height; the integration still
// starts from that height. A knot at the height of the one before spans
// nothing: it is left out and sag and curvature carry on, as the sag
// geometry does, rather than divide by zero.
void WriteSplineEdge(InrWriter& w, const std::vector<SplineKnot>& knots, double vertexRadius)
{
    double curvature = Curvature(vertexRadius);
    double sag = 0.0;
    w.Entity("\n\nEDGES\n  SPLINE curve at X 0\n     height  %f  slope  %f  sag  %f  curvature  %f",
           "\n\nEDGES\n  SPLINE X 0\n     %f   %f   %f   %f", 0.0, knots[0].slope, sag, curvature);
    for (std::size_t k = 1; k < knots.size(); ++k) {
        const double dh = knots[k].height - knots[k - 1].height;
        if (dh == 0.0) continue;
        const double ds = knots[k].slope - knots[k - 1].slope;
        const double nextCurvature = 2.0 * ds / dh - curvature;
        sag += dh * (knots[k].slope - dh * (2.0 * nextCurvature + curvature) * 0.16666666666666666);
        curvature = nextCurvature;
        w.Line("\n     height  %f  slope  %f  sag  %f", "\n     %f   %f   %f", knots[k].height, knots[k].slope, sag);
    }
    w.Line("\n    SWEEP  AXIS  360 degrees around Z", "\n    SWEEP  AXIS  360, Z");
}

// --- CPC -------------------------------------------------------------------

// Height of edge point j of count; a single point stands on the axis.
double CpcPointHeight(int j, int count, double semiAperture)
{
    if (count < 2) return 0.0;
    return static_cast<double>(j) * semiAperture / static_cast<double>(count - 1);
}

}  // namespace

void WriteXToroidShape(InrWriter& w, const CODEVSurf& s)
{
    DefineXto(w, false);
    WriteXTemplate(w,
                   {Curvature(s.m_radiusX), s.m_conicX, {s.Coeff(0), s.Coeff(1), s.Coeff(2), s.Coeff(3)}, s.m_radiusY});
    WriteApertureBounds(w, s);
}

void WriteYToroidShape(InrWriter& w, const CODEVSurf& s)
{
    DefineXto(w, false);
    WriteYTemplate(w,
                   {Curvature(s.m_radiusY), s.m_conicY, {s.Coeff(0), s.Coeff(1), s.Coeff(2), s.Coeff(3)}, s.m_radiusX});
    WriteApertureBounds(w, s);
}

// The substrate's conic and terms are hologram coefficients 66 to 70.
void WriteToroidalSubstrateShape(InrWriter& w, const CODEVSurf& s)
{
    const double conic = s.PhaseCoeff(66);
    const double terms[4] = {s.PhaseCoeff(67), s.PhaseCoeff(68), s.PhaseCoeff(69), s.PhaseCoeff(70)};
    if (s.m_hoeSubstrate == kHoeSubstrateXToroid) {
        DefineXto(w, true);
        WriteXTemplate(w, {Curvature(s.m_radiusX), conic, {terms[0], terms[1], terms[2], terms[3]}, s.m_radiusY});
    } else if (s.m_hoeSubstrate == kHoeSubstrateYToroid) {
        DefineXto(w, true);
        WriteYTemplate(w, {Curvature(s.m_radiusY), conic, {terms[0], terms[1], terms[2], terms[3]}, s.m_radiusX});
    }
}

void WriteAnamorphicAsphereShape(InrWriter& w, const CODEVSurf& s)
{
    DefineAas(w);
    w.Entity(
        "\n\nFUNCTION\n  USERFUNC coordinates 0 0 0  AAS,\n"
        "   cux  %E   cuy  %E   kx  %E   ky  %E,\n"
        "   ar   %E   br   %E   cr  %E   dr  %E,\n"
        "   ap   %E   bp   %E   cp  %E   dp  %E",
        "\n\nFUNCTION\n  USERFUNC 0 0 0  AAS,\n   %E   %E   %E   %E,\n   %E   %E   %E   %E,\n"
        "   %E   %E   %E   %E",
        Curvature(s.m_radiusX), Curvature(s.m_radiusY), s.m_conicX, s.m_conicY, s.Coeff(0), s.Coeff(1), s.Coeff(2),
        s.Coeff(3), s.Coeff(4), s.Coeff(5), s.Coeff(6), s.Coeff(7));
    w.file.Printf("\n  PARAMETERIZE -Z");
    WriteApertureBounds(w, s);
}

// SPS coefficient 1 is the conic constant, 2 to 11 the us terms, 12 to 21 the vs terms.
void WriteSpsScnShape(InrWriter& w, const CODEVSurf& s)
{
    DefineScn(w);
    w.Entity(
        "\n\nFUNCTION\n  USERFUNC coordinates 0 0 0  SCN,\n"
        "    cuy   %E    k    %E,\n"
        "   <us2>  %E  <us4>  %E  <us6>  %E  <us8>  %E,\n"
        "   <us10> %E  <us12> %E  <us14> %E  <us16> %E,\n"
        "   <us18> %E  <us20> %E  <vs4>  %E  <vs6>  %E,\n"
        "   <vs8>  %E  <vs10> %E  <vs12> %E  <vs14> %E,\n"
        "   <vs16> %E  <vs18> %E  <vs20> %E  <vs22> %E",
        "\n\nFUNCTION\n  USERFUNC 0 0 0  SCN,\n"
        "    %E    %E    %E    %E    %E    %E,\n"
        "    %E    %E    %E    %E    %E    %E,\n"
        "    %E    %E    %E    %E    %E    %E,\n"
        "    %E    %E    %E    %E",
        Curvature(s.m_radiusY), s.Coeff(1), s.Coeff(2), s.Coeff(3), s.Coeff(4), s.Coeff(5), s.Coeff(6), s.Coeff(7),
        s.Coeff(8), s.Coeff(9), s.Coeff(10), s.Coeff(11), s.Coeff(12), s.Coeff(13), s.Coeff(14), s.Coeff(15),
        s.Coeff(16), s.Coeff(17), s.Coeff(18), s.Coeff(19), s.Coeff(20), s.Coeff(21));
    w.file.Printf("\n  PARAMETERIZE -Z");
    WriteApertureBounds(w, s);
}

// SPL: five knots, slopes SP0 to SP4 in coefficients 0 to 4 and heights in 5
// to 9 (coefficient 5, the first height, is set only by F or BP).
void WriteSplShape(InrWriter& w, const CODEVSurf& s)
{
    std::vector<SplineKnot> knots;
    for (std::size_t k = 0; k < 5; ++k) knots.push_back({s.Coeff(5 + k), s.Coeff(k)});
    WriteSplineEdge(w, knots, s.m_radiusY);
}

// SPS ESP: slopes from coefficient 1, heights from 37 up to the first zero
// (at most 35 of them); the first knot sits on the axis.
void WriteSpsEspShape(InrWriter& w, const CODEVSurf& s)
{
    constexpr std::size_t kMaxKnots = 36;
    std::vector<SplineKnot> knots{{0.0, s.Coeff(1)}};
    while (knots.size() < kMaxKnots && s.Coeff(36 + knots.size()) != 0.0)
        knots.push_back({s.Coeff(36 + knots.size()), s.Coeff(1 + knots.size())});
    WriteSplineEdge(w, knots, s.m_radiusY);
}

// The profile is sampled from the axis to the semi-aperture. Type 1 sweeps it
// about Z; types 2 and 3 repeat it into four edges, three of them new entities.
void WriteSpsCpcShape(InrWriter& w, const CODEVSurf& s)
{
    const double semiAperture = s.m_aperture[0];
    const int count = s.m_cpcEdgePoints;
    // Sampled once: a walk over the samples for every point would grow with
    // the square of the count.
    const CpcProfile profile(s);
    w.Entity("\n\nEDGES\n  POINTS X 0,", "\n\nEDGES\n  POINTS X 0,");
    for (int j = 0; j < count; ++j) {
        const double rho = CpcPointHeight(j, count, semiAperture);
        const int qFactor = j == count - 1 ? 0 : 1;  // the last point ends the curve
        w.Line("\n  rho %f  z %f  q factor %d", "\n  %f  %f  %d", rho, profile.Sag(std::sqrt(rho * rho)), qFactor);
    }

    const double type = s.Coeff(1);
    if (type == 1.0) {
        w.Line("\n    SWEEP  AXIS  360 degrees around Z", "\n    SWEEP  AXIS  360, Z");
    } else if (type == 2.0) {
        w.Line("\n    ROTATE about Z  90 degrees around x 0 y 0\n    SHIFT   Y by %f\n",
               "\n    ROTATE Z 90 0 0\n    SHIFT  Y  %f\n", s.m_aperture[1] * 0.5);
        w.Entity("  REPEAT edge .1\n    SHIFT   Y by %f\n", "  REPEAT .1\n    SHIFT Y %f\n", -s.m_aperture[1]);
        w.Entity("  REPEAT edge .2\n    ROTATE about Z  180 degrees around x 0 y 0\n",
                 "  REPEAT .2\n    ROTATE Z 180 0 0\n");
        w.Entity("  REPEAT edge .2\n    ROTATE about Z  180 degrees around x 0 y 0", "  REPEAT .2\n    ROTATE Z 180 0 0");
    } else if (type == 3.0) {
        w.Line("\n    SHIFT   X by %f\n", "\n    SHIFT  X  %f\n", s.m_aperture[0] * 0.5);
        w.Entity("  REPEAT edge .1\n    SHIFT   X by %f\n", "  REPEAT .1\n    SHIFT X %f\n", -s.m_aperture[0]);
        w.Entity("  REPEAT edge .2\n    ROTATE about Z  180 degrees around x 0 y 0\n",
                 "  REPEAT .2\n    ROTATE Z 180 0 0\n");
        w.Entity("  REPEAT edge .2\n    ROTATE about Z  180 degrees around x 0 y 0", "  REPEAT .2\n    ROTATE Z 180 0 0");
    }
}
