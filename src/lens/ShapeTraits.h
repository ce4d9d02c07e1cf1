#pragma once

#include <cstddef>

#include "lens/Kinds.h"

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

// What a shape kind is, in one row per kind. The sag, shape-writer and
// parser tables are indexed by the same kinds and checked against this one.
struct ShapeTraits {
    ShapeKind kind;
    int coefficients;  // length of the fresh coefficient array its command allocates; 0 keeps the array
    BoundsKind bounds;
    bool sweptProfile;  // an edge profile swept around the axis: edges cannot use it as a bound
    EntityLayout entities;
};

// Every SPS kind starts with this many coefficients.
inline constexpr int kSpsCoefficients = 85;

inline constexpr ShapeTraits kShapeTraits[] = {
    {kShapeSphere, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeConic, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeAsphere, 9, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeCylinder, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeXToroid, 4, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeYToroid, 4, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeSpline, 10, BoundsKind::kNone, true, EntityLayout::kSurfaceProfile},
    {kShapeAnamorphic, 8, BoundsKind::kLocalBox, false, EntityLayout::kSurface},
    {kShapeGrating, 4, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeHologram, 0, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeLensModule, 0, BoundsKind::kNone, false, EntityLayout::kSurface},
    {kShapeSpsScn, kSpsCoefficients, BoundsKind::kLocalBox, false, EntityLayout::kSurface},
    {kShapeSpsOdd, kSpsCoefficients, BoundsKind::kApertureClause, false, EntityLayout::kSurface},
    {kShapeSpsZrn, kSpsCoefficients, BoundsKind::kNone, false, EntityLayout::kSurface},
    {kShapeSpsXyp, kSpsCoefficients, BoundsKind::kNone, false, EntityLayout::kSurface},
    {kShapeSpsEsp, kSpsCoefficients, BoundsKind::kNone, true, EntityLayout::kSurfaceProfile},
    {kShapeSpsCpc, kSpsCoefficients, BoundsKind::kNone, true, EntityLayout::kCpcEdges},
    {kShapeSpsSeg, kSpsCoefficients, BoundsKind::kNone, false, EntityLayout::kSurface},
    {kShapeIdealLens, 0, BoundsKind::kNone, false, EntityLayout::kSurface},
};
inline constexpr std::size_t kShapeKindCount = sizeof kShapeTraits / sizeof kShapeTraits[0];

namespace shape_traits_detail {
constexpr bool RowsInKindOrder()
{
    for (std::size_t i = 0; i < kShapeKindCount; ++i)
        if (static_cast<std::size_t>(kShapeTraits[i].kind) != i) return false;
    return true;
}
}  // namespace shape_traits_detail
static_assert(shape_traits_detail::RowsInKindOrder(), "shape traits rows follow the kind numbers");
static_assert(kShapeKindCount == kShapeKindEnd, "every shape kind has a traits row");

// The row of a kind; nullptr for a value that is no kind.
constexpr const ShapeTraits* TraitsOf(int kind)
{
    return kind >= 0 && static_cast<std::size_t>(kind) < kShapeKindCount ? &kShapeTraits[kind] : nullptr;
}
