#include "lens/ShapeTraits.h"

#include <gtest/gtest.h>

#include <string>

#include "lens/CODEVSurf.h"
#include "optics/RealRays.h"

namespace {

CODEVSurf OfKind(int kind)
{
    CODEVSurf s;
    s.m_shapeKind = kind;
    return s;
}

}  // namespace

// The trace's refusal comes from the kind's row; a value that is no kind
// (a damaged record) is refused like a user-defined surface.
TEST(ShapeTraits, RealTraceRefusalByKind)
{
    const struct {
        int kind;
        const char* why;
    } cases[] = {
        {kShapeSphere, ""},
        {kShapeConic, ""},
        {kShapeAsphere, ""},
        {kShapeCylinder, ""},
        {kShapeXToroid, ""},
        {kShapeYToroid, ""},
        {kShapeSpline, "a spline surface"},
        {kShapeAnamorphic, ""},
        {kShapeGrating, "a grating"},
        {kShapeHologram, "a hologram"},
        {kShapeLensModule, "a lens module"},
        {kShapeSpsScn, "a user-defined surface"},
        {kShapeSpsOdd, "a user-defined surface"},
        {kShapeSpsZrn, "a user-defined surface"},
        {kShapeSpsXyp, "a user-defined surface"},
        {kShapeSpsEsp, "a user-defined surface"},
        {kShapeSpsCpc, "a user-defined surface"},
        {kShapeSpsSeg, "a user-defined surface"},
        {kShapeIdealLens, "a lens module"},
        {-1, "a user-defined surface"},
        {kShapeKindEnd, "a user-defined surface"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(RealTraceable(OfKind(c.kind), why), std::string(c.why).empty()) << c.kind;
        EXPECT_EQ(why, c.why) << c.kind;
    }
    // A traceable shape is still refused for what the surface adds to it.
    CODEVSurf module = OfKind(kShapeSphere);
    module.m_isLensModule = 1;
    std::string why;
    EXPECT_FALSE(RealTraceable(module, why));
    EXPECT_EQ(why, "a lens module");
}

// Only a CPC that is not the swept type 1 is built of repeated edges; the
// type is coefficient 1, and a CPC without coefficients reads it as 0.
TEST(ShapeTraits, RepeatedEdgesAndWalls)
{
    const struct {
        int kind;
        double type;  // coefficient 1
        bool repeated;
        bool wall;
    } cases[] = {
        {kShapeSpsCpc, 1.0, false, true},  {kShapeSpsCpc, 2.0, true, true},  {kShapeSpsCpc, 3.0, true, true},
        {kShapeSpsCpc, 0.0, true, true},   {kShapeSpsEsp, 2.0, false, true}, {kShapeSphere, 2.0, false, true},
        {kShapeIdealLens, 0.0, false, false}, {kShapeLensModule, 0.0, false, true}, {-3, 2.0, false, true},
        {kShapeKindEnd, 2.0, false, true},
    };
    for (const auto& c : cases) {
        CODEVSurf s = OfKind(c.kind);
        s.m_coeffs.assign(85, 0.0);
        s.m_coeffs[1] = c.type;
        EXPECT_EQ(HasRepeatedEdges(s), c.repeated) << c.kind << " type " << c.type;
        EXPECT_EQ(EndsWithWall(s), c.wall) << c.kind;
    }
    CODEVSurf bare = OfKind(kShapeSpsCpc);
    EXPECT_TRUE(HasRepeatedEdges(bare));
}
