#pragma once

#include <cstddef>

#include "lens/CODEVSurf.h"
#include "lens/Kinds.h"
#include "text/Scanners.h"

// What bounds the entity of a shape in an INR file.
enum class BoundsKind {
    kNone,            // splines, ideal lenses, other SPS kinds: nothing can bound them
    kApertureClause,  // built-in and polynomial sags
    kLocalBox,        // user functions, bounded by a box around their sag
};

// The entities a shape adds to its OBJECT line.
enum class EntityLayout {
    kSurface,         // the surface alone
    kSurfaceProfile,  // the surface and the profile entity before it (".1")
    kCpcEdges,        // by CPC type: one edge, or four edges with q factors
};

// How the paraxial trace takes the power of a shape.
enum class ParaxialPower {
    kUnset,        // a row that does not say: refused at compile time
    kCurvature,    // from the vertex curvature (and a phase term, when there is one)
    kIdealLens,    // a thin lens of the module focal length
    kDiffractive,  // grating or hologram power the trace leaves out
};

// Whether a lens element that ends at a surface of the kind gets a wall.
enum class ElementWall {
    kUnset,  // a row that does not say: refused at compile time
    kWall,
    kNone,  // an ideal lens of no thickness closes nothing
};

// What a shape kind is, in one row per kind. The sag, shape-writer and
// parser tables are indexed by the same kinds and checked against this one.
struct ShapeTraits {
    ShapeKind kind;
    int coefficients;  // length of the fresh coefficient array its command allocates; 0 keeps the array
    BoundsKind bounds;
    bool sweptProfile;  // an edge profile swept around the axis: edges cannot use it as a bound
    EntityLayout entities;
    ParaxialPower paraxial;
    // Why the real-ray trace cannot pass the shape, as its message says it
    // ("a grating"); "" when it can.
    const char* realTraceRefusal;
    ElementWall wall;
};

// Every SPS kind starts with this many coefficients.
inline constexpr int kSpsCoefficients = 85;

// What the real-ray trace says of a shape it has no sag for.
inline constexpr const char* kUserDefined = "a user-defined surface";

inline constexpr ShapeTraits kShapeTraits[] = {
    {kShapeSphere, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, "", ElementWall::kWall},
    {kShapeConic, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, "", ElementWall::kWall},
    {kShapeAsphere, 9, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, "", ElementWall::kWall},
    {kShapeCylinder, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, "", ElementWall::kWall},
    {kShapeXToroid, 4, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, "", ElementWall::kWall},
    {kShapeYToroid, 4, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, "", ElementWall::kWall},
    {kShapeSpline, 10, BoundsKind::kNone, true, EntityLayout::kSurfaceProfile,
     ParaxialPower::kCurvature, "a spline surface", ElementWall::kWall},
    {kShapeAnamorphic, 8, BoundsKind::kLocalBox, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, "", ElementWall::kWall},
    {kShapeGrating, 4, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kDiffractive, "a grating", ElementWall::kWall},
    {kShapeHologram, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kDiffractive, "a hologram", ElementWall::kWall},
    {kShapeLensModule, 0, BoundsKind::kNone, false, EntityLayout::kSurface,
     ParaxialPower::kIdealLens, "a lens module", ElementWall::kWall},
    {kShapeSpsScn, kSpsCoefficients, BoundsKind::kLocalBox, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, kUserDefined, ElementWall::kWall},
    {kShapeSpsOdd, kSpsCoefficients, BoundsKind::kApertureClause, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, kUserDefined, ElementWall::kWall},
    {kShapeSpsZrn, kSpsCoefficients, BoundsKind::kNone, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, kUserDefined, ElementWall::kWall},
    {kShapeSpsXyp, kSpsCoefficients, BoundsKind::kNone, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, kUserDefined, ElementWall::kWall},
    {kShapeSpsEsp, kSpsCoefficients, BoundsKind::kNone, true, EntityLayout::kSurfaceProfile,
     ParaxialPower::kCurvature, kUserDefined, ElementWall::kWall},
    {kShapeSpsCpc, kSpsCoefficients, BoundsKind::kNone, true, EntityLayout::kCpcEdges,
     ParaxialPower::kCurvature, kUserDefined, ElementWall::kWall},
    {kShapeSpsSeg, kSpsCoefficients, BoundsKind::kNone, false, EntityLayout::kSurface,
     ParaxialPower::kCurvature, kUserDefined, ElementWall::kWall},
    {kShapeIdealLens, 0, BoundsKind::kNone, false, EntityLayout::kSurface,
     ParaxialPower::kIdealLens, "a lens module", ElementWall::kNone},
};
inline constexpr std::size_t kShapeKindCount = sizeof kShapeTraits / sizeof kShapeTraits[0];

namespace shape_traits_detail {
constexpr bool RowsInKindOrder()
{
    for (std::size_t i = 0; i < kShapeKindCount; ++i)
        if (static_cast<std::size_t>(kShapeTraits[i].kind) != i) return false;
    return true;
}
constexpr bool EveryRow(bool (*complete)(const ShapeTraits&))
{
    for (const ShapeTraits& row : kShapeTraits)
        if (!complete(row)) return false;
    return true;
}
}  // namespace shape_traits_detail
static_assert(shape_traits_detail::RowsInKindOrder(), "shape traits rows follow the kind numbers");
static_assert(kShapeKindCount == kShapeKindEnd, "every shape kind has a traits row");
// A row left short fills its last columns with zeros; these name the column.
static_assert(shape_traits_detail::EveryRow([](const ShapeTraits& r) { return r.paraxial != ParaxialPower::kUnset; }),
              "every shape kind says how the paraxial trace takes its power (column paraxial)");
static_assert(shape_traits_detail::EveryRow([](const ShapeTraits& r) { return r.realTraceRefusal != nullptr; }),
              "every shape kind says whether the real-ray trace passes it (column realTraceRefusal, \"\" if it does)");
static_assert(shape_traits_detail::EveryRow([](const ShapeTraits& r) { return r.wall != ElementWall::kUnset; }),
              "every shape kind says whether an element ending on it gets a wall (column wall)");

// The row of a kind; nullptr for a value that is no kind.
constexpr const ShapeTraits* TraitsOf(int kind)
{
    return kind >= 0 && static_cast<std::size_t>(kind) < kShapeKindCount ? &kShapeTraits[kind] : nullptr;
}

// A CPC of type 2 or 3 (or of no known type) is four repeated edges rather
// than one surface entity: no element wall or mirror substrate is built on
// it, and its diffraction function lies behind the four edges. Only the
// swept type 1 is a single surface.
inline bool HasRepeatedEdges(const CODEVSurf& s)
{
    const ShapeTraits* traits = TraitsOf(s.m_shapeKind);
    return traits && traits->entities == EntityLayout::kCpcEdges && !IsCpcType(s.Coeff(1), kCpcType1);
}

// The substrate a hologram lies on: without a known HTO word, the surface's
// own sphere or conic (its radius and conic), as SPH.
inline int HologramSubstrate(const CODEVSurf& s)
{
    return s.m_hoeSubstrate >= kHoeSubstrateSphere && s.m_hoeSubstrate <= kHoeSubstrateAsphere ? s.m_hoeSubstrate
                                                                                               : kHoeSubstrateSphere;
}

// A linear grating's rulings: GRT's spacing, direction and order, or those an
// SPS surface gives in coefficients 77 (spacing), 78 to 80 (direction) and
// 81 (order, its whole part toward zero).
struct LinearGrating {
    double spacing = 0.0;
    double direction[3] = {0.0, 0.0, 0.0};
    int order = 0;
};
inline LinearGrating LinearGratingOf(const CODEVSurf& s)
{
    LinearGrating g;
    if (s.m_diffractType == kDiffractSpsGrating) {
        g.spacing = s.Coeff(77);
        for (std::size_t k = 0; k < 3; ++k) g.direction[k] = s.Coeff(78 + k);
        g.order = TruncToInt(s.Coeff(81));
    } else {
        g.spacing = s.m_gratingSpacing;
        for (std::size_t k = 0; k < 3 && k < s.m_gratingDir.size(); ++k) g.direction[k] = s.m_gratingDir[k];
        g.order = s.m_diffractOrder;
    }
    return g;
}

// Whether a lens element ending at s gets its wall.
inline bool EndsWithWall(const CODEVSurf& s)
{
    const ShapeTraits* traits = TraitsOf(s.m_shapeKind);
    return !traits || traits->wall == ElementWall::kWall;
}
