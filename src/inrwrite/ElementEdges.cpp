#include "inrwrite/ElementEdges.h"

#include <string>

#include "geometry/SagGeometry.h"
#include "inrwrite/Bevels.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/SurfaceBlock.h"
#include "lens/CODEVSurf.h"
#include "lens/ShapeTraits.h"
#include "lens/TransformMatrix.h"

namespace {

// One face of the element with the aperture values the edges are built from.
struct Face {
    const CODEVSurf& surface;
    int index;
    double a, b, dx, dy;  // semi-widths and aperture decentres
    int rect;             // 1 for a rectangular aperture

    Face(const CODEVSurf& s, int i)
        : surface(s), index(i), a(s.m_aperture[0]), b(s.m_aperture[1]), dx(s.m_aperture[2]), dy(s.m_aperture[3]),
          rect(s.m_apertureShape == kApertureRectangular ? 1 : 0)
    {
    }
    bool Decentred() const { return dx != 0.0 || dy != 0.0; }
    BevelRing Ring() const { return {a, b, rect}; }
};

enum class FaceSizes { kEqual, kFrontLarger, kBackLarger, kMixed };

// Everything one call writes with.
struct ElementWriter {
    InrWriter& w;
    Face front, back;
    double zF = 0.0, zB = 0.0;

    std::string Name(const char* suffix) const { return BuildObjectName(w, front.surface, front.index, suffix); }
    void Colour() { w.Colour(); }
    void PlaceWith(const Face& face) { WritePlacement(w, face.surface); }
    void Bevel(double z, const BevelRing& inner, const BevelRing& outer, const char* suffix, const Face& placedWith,
               BevelTemplates templates = BevelTemplates::kNormal)
    {
        WriteBevel(w, front.index, z, inner, outer, suffix, placedWith.surface, templates);
    }

    void ObjectOfOneEntity()
    {
        const std::string name = Name("EDGE");
        w.Line("\n  making new OBJECT named '%s'", "\n  OBJECT '%s'", name.c_str());
        Colour();
    }
    void ObjectOfEntities1And2()
    {
        const std::string name = Name("EDGE");
        w.Line("\n  making new OBJECT; using edges .1 and .2  named '%s'", "\n  OBJECT; .1 .2  '%s'", name.c_str());
        Colour();
    }
    void ObjectOfEntities1And3()
    {
        const std::string name = Name("EDGE");
        w.Line("\n  making new OBJECT; using edges .1 and .3  named '%s'", "\n  OBJECT; .1 .3  '%s'", name.c_str());
        Colour();
    }

    // Rim rings: OVAL edges of 16 points at the face's edge z.
    void FrontRingTiltedEqual()
    {
        w.Entity(
            "\n\nEDGES\n  making OVAL edge at Z %f with x semiwidth %f  y semiwidth %f  type %d  "
            "with 16 points; SMOOTH",
            "\n\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", zF, front.a, front.b, front.rect);
    }
    void FrontRing()
    {
        w.Entity(
            "\n\nEDGES\n  making OVAL edge at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
            "with 16 points; SMOOTH",
            "\n\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", zF, front.a, front.b, front.rect);
    }
    void BackRing()
    {
        w.Entity(
            "\nEDGES\n  making OVAL edge at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
            "with 16 points; SMOOTH",
            "\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", zB, back.a, back.b, back.rect);
    }
    void RingShift(const Face& face)
    {
        if (!face.Decentred()) return;
        w.Line("\n    SHIFT   X  by %f\n    SHIFT   Y  by %f", "\n    SHIFT   X  %f\n    SHIFT   Y  %f", face.dx,
               face.dy);
    }

    void QFactors() { w.Line(",\n                     with q factors %d  %d ", ", %d  %d ", front.rect, back.rect); }

    // The coaxial wall when one face is larger in both directions: it follows
    // the larger face from the front rim to the back rim.
    void OneFaceLargerTube(const Face& larger)
    {
        w.Entity(
            "\n\nSURFACE\n  making TUBE edge starting at Z %f with x semiwidth %f  y semiwidth %f,"
            "\n                     ending at z %f with x semiwidth %f  y semiwidth %f",
            "\n\nSURFACE\n  TUBE Z %f  %f  %f, %f  %f  %f", zF, larger.a, larger.b, zB, larger.a, larger.b);
        QFactors();
        ObjectOfOneEntity();
        PlaceWith(front);
    }

    // Position of a face's entity counted back from the newest, as ".n" counts.
    int BackReference(const Face& face) const { return w.state.m_entityCount - w.state.Entity(face.index) + 1; }
    // A face bounds the wall when its entity is a surface that exists in this
    // file; a face never written (a dummy passed over) is left out like a
    // swept profile rather than pointing before the first entity.
    bool CanBound(const Face& face) const
    {
        const int number = w.state.Entity(face.index);
        return !IsSweptProfile(face.surface) && number >= 1 && number <= w.state.m_entityCount;
    }

    void WriteCoaxial(FaceSizes sizes);
    void WriteTilted(FaceSizes sizes);
    void WriteDecentred();
    void WriteTwoSidedBounds();
};

FaceSizes CompareSizes(const Face& f, const Face& b)
{
    if (f.a == b.a && f.b == b.b) return FaceSizes::kEqual;
    if (f.a > b.a && f.b > b.b) return FaceSizes::kFrontLarger;
    if (f.a < b.a && f.b < b.b) return FaceSizes::kBackLarger;
    return FaceSizes::kMixed;
}

// The ring both faces' bevels reach out to when neither face is larger in
// both directions.
BevelRing MixedOuterRing(const Face& f, const Face& b)
{
    return {f.a < b.a ? b.a : f.a, f.b < b.b ? b.b : f.b, (f.rect == 1 || b.rect == 1) ? 1 : 0};
}

// Lowest rim sag of the front face, highest of the back face, sampled on
// the axes and, for a rectangle, at the corner.
double FrontEdgeZ(const Face& f)
{
    double z = 1e10;
    auto sample = [&](double x, double y) {
        const double h = SurfaceSag(f.surface, x, y);
        if (h <= z) z = h;
    };
    sample(f.a, 0.0);
    sample(0.0, f.b);
    if (f.rect == 1) sample(f.a, f.b);
    return z;
}

double BackEdgeZ(const Face& b)
{
    double z = -1e10;
    auto sample = [&](double x, double y) {
        const double h = SurfaceSag(b.surface, x, y);
        if (h > z) z = h;
    };
    sample(b.a, 0.0);
    sample(0.0, b.b);
    if (b.rect == 1) sample(b.a, b.b);
    return z;
}

// Front face first; a face that cannot bound is left out.
void ElementWriter::WriteTwoSidedBounds()
{
    const bool f = CanBound(front), b = CanBound(back);
    if (f && b)
        w.Line("\n  BOUNDS  with surfaces %c.%d  and %c.%d", "\n  BOUNDS  %c.%d  %c.%d", w.state.m_signChar1,
               BackReference(front), w.state.m_signChar2, BackReference(back));
    else if (b)
        w.Line("\n  BOUNDS  with surface %c.%d", "\n  BOUNDS  %c.%d", w.state.m_signChar2, BackReference(back));
    else if (f)
        w.Line("\n  BOUNDS  with surface %c.%d", "\n  BOUNDS  %c.%d", w.state.m_signChar1, BackReference(front));
}

// Built in the front face's frame and placed with it; zB already includes
// the axial distance between the vertices.
void ElementWriter::WriteCoaxial(FaceSizes sizes)
{
    switch (sizes) {
    case FaceSizes::kEqual:
        w.Entity(
            "\n\nSURFACE\n  making TUBE edge starting at Z %f with x semiwidth %f y semiwidth %f,"
            "\n                     ending at z %f with x semiwidth %f y semiwidth %f",
            "\n\nSURFACE\n  TUBE Z %f  %f  %f, %f  %f  %f", zF, front.a, front.b, zB, front.a, front.b);
        QFactors();
        ObjectOfOneEntity();
        PlaceWith(front);
        WriteTwoSidedBounds();
        break;

    case FaceSizes::kFrontLarger:
        Bevel(zB, back.Ring(), front.Ring(), "BEVEL", front);
        OneFaceLargerTube(front);
        if (CanBound(front))
            w.Line("\n  BOUNDS with surface %c.%d", "\n  BOUNDS %c.%d", w.state.m_signChar1, BackReference(front));
        break;

    case FaceSizes::kBackLarger:
        Bevel(zF, front.Ring(), back.Ring(), "BEVEL", front);
        OneFaceLargerTube(back);
        if (CanBound(back))
            w.Line("\n  BOUNDS with surface %c.%d", "\n  BOUNDS  %c.%d", w.state.m_signChar2, BackReference(back));
        break;

    case FaceSizes::kMixed: {
        // Both ends are closed by bevels, so the wall needs no bounds.
        const BevelRing outer = MixedOuterRing(front, back);
        Bevel(zF, front.Ring(), outer, "BEVEL", front);
        Bevel(zB, back.Ring(), outer, "BEVEL_A", front);
        w.Entity(
            "\n\nSURFACE\n  making TUBE edge starting at Z %f with x semiwidth %f  y semiwidth %f,"
            "\n                     ending at z %f with x semiwidth %f  y semiwidth %f, "
            "types %d  %d ",
            "\n\nSURFACE\n  TUBE Z %f  %f  %f, %f  %f  %f, %d  %d ", zF, outer.semiX, outer.semiY, zB, outer.semiX,
            outer.semiY, outer.rectangular, outer.rectangular);
        ObjectOfOneEntity();
        PlaceWith(front);
        break;
    }
    }
}

// Front pieces are placed with the front face, back pieces with the back
// face; the wall is spanned between two rings and needs no placement.
void ElementWriter::WriteTilted(FaceSizes sizes)
{
    switch (sizes) {
    case FaceSizes::kEqual:
        FrontRingTiltedEqual();
        PlaceWith(front);
        BackRing();
        PlaceWith(back);
        ObjectOfEntities1And2();
        break;

    case FaceSizes::kFrontLarger:
        Bevel(zB, back.Ring(), front.Ring(), "BEVEL", back, BevelTemplates::kAlternative);
        FrontRing();
        PlaceWith(front);
        ObjectOfEntities1And2();  // front rim ring and outer bevel ring
        if (CanBound(front))
            w.Line("\n  BOUNDS  surface %c.%d", "\n  BOUNDS  %c.%d", w.state.m_signChar1, BackReference(front));
        break;

    case FaceSizes::kBackLarger:
        Bevel(zF, front.Ring(), back.Ring(), "BEVEL", front);
        BackRing();
        PlaceWith(back);
        ObjectOfEntities1And2();  // back rim ring and outer bevel ring
        if (CanBound(back))
            w.Line("\n  BOUNDS surface %c.%d", "\n  BOUNDS  %c.%d", w.state.m_signChar2, BackReference(back));
        break;

    case FaceSizes::kMixed: {
        const BevelRing outer = MixedOuterRing(front, back);
        Bevel(zF, front.Ring(), outer, "BEVEL", front);
        Bevel(zB, back.Ring(), outer, "BEVEL_A", back);
        ObjectOfEntities1And3();  // the two outer bevel rings
        break;
    }
    }
}

// The rings follow the aperture decentres; the edge z comes from the whole
// aperture area, on the side the light meets first.
void ElementWriter::WriteDecentred()
{
    const ApertureBox f = ApertureExtremes(front.surface, false);
    const ApertureBox b = ApertureExtremes(back.surface, false);
    if (w.state.m_direction > 0) {
        zF = f.zmin < f.zmax ? f.zmin : f.zmax;
        zB = b.zmin < b.zmax ? b.zmax : b.zmin;
    } else {
        zF = f.zmin < f.zmax ? f.zmax : f.zmin;
        zB = b.zmin < b.zmax ? b.zmin : b.zmax;
    }
    FrontRing();
    RingShift(front);
    PlaceWith(front);
    BackRing();
    RingShift(back);
    PlaceWith(back);
    ObjectOfEntities1And2();
    WriteTwoSidedBounds();
}

// Glass between the two faces, and faces the edges can be built on.
bool ClosesAnElement(const CODEVSurf& p, const CODEVSurf& s, int i)
{
    if (i == 1 && !s.m_isLensModule) return false;  // the face before is the object surface
    if (!EndsWithWall(s)) return false;
    if (s.m_prevMaterial == "AIR" && !s.m_isLensModule) return false;
    if (p.m_isMirror || s.m_isMirror) return false;  // substrates are written separately
    if (HasRepeatedEdges(p) || HasRepeatedEdges(s)) return false;
    return true;
}

// An ideal thick lens: a tube of constant semi-width over its thickness.
void WriteLensModuleEdge(InrWriter& w, const CODEVSurf& p, const CODEVSurf& s, int i)
{
    const double a = s.m_aperture[0];
    const double t = s.m_thickness;
    const std::string name = BuildObjectName(w, p, i - 1, "EDGE");
    w.Entity(
        "\n\nSURFACE\n  making TUBE edge starting at Z 0.0 with x semiwidth %f y semiwidth %f,"
        "\n                     ending at z %f with x semiwidth %f y semiwidth %f",
        "\n\nSURFACE\n  TUBE  Z  0.0  %f  %f,  %f  %f  %f", a, a, t, a, a);
    w.Line("\n  making new OBJECT named '%s'", "\n  OBJECT '%s'", name.c_str());
    w.Colour();
    WritePlacement(w, s);
}

}  // namespace

void WriteElementEdges(InrWriter& w, int i)
{
    const CODEVSurf* s = w.Surface(i);
    const CODEVSurf* p = w.Surface(i - 1);
    if (s == nullptr || p == nullptr || !ClosesAnElement(*p, *s, i)) return;

    if (s->m_isLensModule) {
        WriteLensModuleEdge(w, *p, *s, i);
        return;
    }

    ElementWriter writer{w, Face(*p, i - 1), Face(*s, i)};
    const TransformMatrix relative = p->m_placement.Inverse().Multiply(s->m_placement);
    const bool decentredApertures = writer.front.Decentred() || writer.back.Decentred();
    const bool coaxial = relative.IsIdentity() && !decentredApertures;
    const bool decentred = !coaxial && (relative.HasLateralOffset() || decentredApertures);

    if (decentred) {
        writer.WriteDecentred();
        return;
    }
    writer.zF = FrontEdgeZ(writer.front);
    writer.zB = BackEdgeZ(writer.back);
    const FaceSizes sizes = CompareSizes(writer.front, writer.back);
    if (coaxial) {
        writer.zB += relative.Element(2, 3);
        writer.WriteCoaxial(sizes);
    } else {
        // Tilted: the back rings stay in the back face's own frame.
        writer.WriteTilted(sizes);
    }
}
