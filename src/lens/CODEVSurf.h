#pragma once

#include <array>
#include <string>
#include <vector>

#include "lens/Kinds.h"
#include "lens/TransformMatrix.h"

// The record holds radii; a flat surface (radius 0) has curvature 0.
inline double Curvature(double radius)
{
    return radius == 0.0 ? 0.0 : 1.0 / radius;
}

// One surface of the lens. Variable-length number blocks are vectors; an
// empty vector is an array the sequence file never allocated.
struct CODEVSurf {
    double m_radiusY = 0.0;
    double m_radiusX = 0.0;
    double m_conicY = 0.0;
    double m_conicX = 0.0;
    int m_shapeKind = kShapeSphere;
    int m_shapeLine = 0;  // line of the SPS statement that set the kind; 0: none
    std::vector<double> m_coeffs;
    int m_cpcEdgePoints = 0;
    int m_hasFresnel = 0;
    double m_fresnelCurvature = 0.0;
    double m_thickness = 0.0;
    int m_imageSolveLine = 0;  // PIM's line: the thickness is solved for the paraxial image; 0: none
    bool m_imageSolveTold = false;  // that the solve could not be worked out was said
    int m_isMirror = 0;
    std::string m_material = "AIR";
    std::string m_prevMaterial = "AIR";
    double m_grinStep = 0.0;
    int m_diffractType = kDiffractNone;
    int m_hoeSubstrate = kHoeSubstrateNone;
    int m_hoeVirtual1 = 0;
    int m_hoeVirtual2 = 0;
    std::vector<double> m_hoePoints;    // HX1, HX2, HY1, HY2, HZ1, HZ2
    std::vector<double> m_gratingDir;   // GRX, GRY, GRZ
    std::vector<double> m_phaseCoeffs;  // 76, indexed by Cn
    int m_phaseCoeffCount = 0;
    double m_hoeWavelength = 0.0;
    int m_diffractOrder = 0;
    double m_gratingSpacing = 0.0;
    int m_polarizerMode = 0;
    double m_polarizerValue = 0.0;
    int m_isLensModule = 0;
    double m_moduleFocalLength = 0.0;
    double m_moduleMagnification = 0.0;
    int m_decenterMode = kDecenterNone;
    std::vector<double> m_decenter;  // XDE, YDE, ZDE, -ADE, -BDE, CDE
    int m_returnSurface = 0;
    int m_hasReturn = 0;
    TransformMatrix m_placement;
    int m_apertureShape = kApertureNone;
    std::array<double, 5> m_aperture{};  // x semi, y semi, x dec, y dec, rotation
    std::string m_apertureLabel;
    int m_apertureKind = kApertureKindNone;
    int m_apertureAssigned = kApertureFromFile;  // an ApertureOrigin
    std::string m_label;
    double m_mirrorCurvature = 0.0;
    double m_mirrorThickness = 0.0;

    // Coefficient i, or 0 when the array does not reach it.
    double Coeff(std::size_t i) const { return i < m_coeffs.size() ? m_coeffs[i] : 0.0; }
    double PhaseCoeff(std::size_t i) const { return i < m_phaseCoeffs.size() ? m_phaseCoeffs[i] : 0.0; }
};
