#pragma once

// The kinds the lens records store as numbers, each in one place. The
// records keep plain ints (a zoom line or a damaged file may store any
// value); these names say what the values mean.

// Surface shape kinds (m_shapeKind).
enum ShapeKind : int {
    kShapeSphere = 0,
    kShapeConic = 1,
    kShapeAsphere = 2,
    kShapeCylinder = 3,
    kShapeXToroid = 4,
    kShapeYToroid = 5,
    kShapeSpline = 6,
    kShapeAnamorphic = 7,
    kShapeGrating = 8,
    kShapeHologram = 9,
    kShapeLensModule = 10,
    kShapeSpsScn = 11,
    kShapeSpsOdd = 12,
    kShapeSpsZrn = 13,
    kShapeSpsXyp = 14,
    kShapeSpsEsp = 15,
    kShapeSpsCpc = 16,
    kShapeSpsSeg = 17,
    kShapeIdealLens = 18,
    kShapeKindEnd,  // one past the last kind
};

// Decenter kinds (m_decenterMode).
enum DecenterMode : int {
    kDecenterNone = 0,
    kDecenterPlain = 1,
    kDecenterAndReturn = 2,  // DAR
    kDecenterReturn = 3,     // RET
    kDecenterBend = 4,       // BEN
    kDecenterReverse = 5,    // REV
};

// Aperture shapes (m_apertureShape).
enum ApertureShape : int {
    kApertureNone = 0,
    kApertureCircular = 1,
    kApertureRectangular = 2,
    kApertureElliptical = 3,
};

// Where a surface's aperture came from (m_apertureAssigned).
enum ApertureOrigin : int {
    kApertureFromFile = 0,
    kApertureDefault = 1,    // the default semidiameter
    kApertureEstimated = 2,  // the paraxial beam's size at this zoom position
    kApertureAnswered = 3,   // the user's answer
    kAperturePupil = 4,      // surface 1 without one: the entrance pupil's semidiameter
};

// Diffraction on a surface (m_diffractType).
enum DiffractType : int {
    kDiffractNone = 0,
    kDiffractLinearGrating = 1,  // GRT
    kDiffractXyPhase = 2,        // HCT XY
    kDiffractRadialPhase = 3,    // HCT R
    kDiffractSpsGrating = 4,     // SPS coefficient 81
};

// Substrate of a holographic surface (m_hoeSubstrate), by HTO word.
enum HoeSubstrate : int {
    kHoeSubstrateNone = 0,
    kHoeSubstrateSphere = 1,     // SPH
    kHoeSubstrateXToroid = 2,    // XTO
    kHoeSubstrateYToroid = 3,    // YTO
    kHoeSubstrateParabola = 4,   // PAR
    kHoeSubstrateAsphere = 5,    // ASP
};

// Type of an SPS CPC surface, its coefficient 1: type 1 is one swept edge,
// types 2 and 3 are built of four edges.
enum CpcType : int {
    kCpcType1 = 1,
    kCpcType2 = 2,
    kCpcType3 = 3,
};
// The type is stored as a coefficient and compared exactly.
constexpr bool IsCpcType(double coefficient, CpcType type)
{
    return coefficient == static_cast<double>(type);
}

// Kind of a labelled aperture (m_apertureKind): the EDG, OBS or HOL
// qualifier of an aperture command.
enum ApertureKindCode : int {
    kApertureKindNone = 0,
    kApertureKindEdge = 1,         // EDG
    kApertureKindObscuration = 2,  // OBS
    kApertureKindHole = 3,         // HOL
};

// Gradient-index model of a private glass (PRVCatGlass::m_gradientKind).
enum GradientKind : int {
    kGradientNone = 0,
    kGradientAxial = 1,         // AXG
    kGradientSpherical = 2,     // SPG
    kGradientAxialRadial = 3,   // URN
    kGradientGradium = 4,       // AXG, glass flag G
    kGradientAxialRadialE = 5,  // URN, glass flag E: no LUMARA model
};

// How the field points are given (Lens::m_fieldType).
enum FieldType : int {
    kFieldAngle = 0,        // XAN, YAN
    kFieldObject = 1,       // XOB, YOB
    kFieldParaxialImage = 2,  // XIM, YIM
    kFieldRealImage = 3,    // XRI, YRI
};

// Which zoom positions a translation writes.
enum ZoomMode : int {
    kZoomFirst = 0,          // one file, the lens as given
    kZoomOnePosition = 1,    // one file, one chosen position
    kZoomAllPositions = 2,   // one file per position
    kZoomAllFromOrigin = 3,  // one file per position, placed relative to a chosen surface
};
