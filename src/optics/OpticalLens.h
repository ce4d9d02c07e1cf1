#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lens/Kinds.h"
#include "lens/TransformMatrix.h"

// What the optics needs to know of one surface of one zoom position.
struct OpticalSurface {
    double m_radius = 0.0;     // y radius; 0 is flat
    double m_thickness = 0.0;  // to the next surface
    std::string m_medium = "AIR";  // after the surface, as the file names it
    bool m_mirror = false;
    double m_thinLensFocalLength = 0.0;  // not 0: an ideal thin lens of this focal length
    bool m_apertureGiven = false;  // the file gave the aperture
    double m_semiAperture = 0.0;   // y semi-aperture as the INR file models it (0: none yet)
    double m_apertureCentre = 0.0;  // its y decenter (ADY) in the surface's frame
    int m_apertureOrigin = -1;     // an ApertureOrigin; -1: no aperture yet
    bool m_decentered = false;     // decenter or tilt, which the trace ignores
    std::string m_ignoredPower;    // what of the surface's power the trace ignores, if anything
    // A phase polynomial's r^2 term (lens units of path per unit height
    // squared), its diffraction order and construction wavelength (nm): the
    // surface adds the power -2 m C lambda / HWL.
    double m_phaseSquare = 0.0;
    int m_diffractOrder = 0;
    double m_constructionWavelength = 0.0;
};

// A private glass: indices listed at wavelengths in nanometres.
struct ListedMedium {
    std::string m_name;
    std::vector<double> m_wavelengths;
    std::vector<double> m_indices;
};

// One zoom position of a lens, seen by the optics.
struct OpticalLens {
    std::vector<OpticalSurface> m_surfaces;  // object, surfaces, image
    // What only the section drawing reads, by surface: local frame to global
    // coordinates (empty or all identity: laid out along the axis), and the
    // sag at height y in the YZ section (empty: spheres), which reads the
    // lens's surface, so it holds while the lens stays as it was viewed.
    std::vector<TransformMatrix> m_placements;
    std::vector<std::function<double(double)>> m_sags;
    int m_stop = 1;
    std::vector<double> m_wavelengths;  // nanometres
    double m_referenceWavelength = 0.0;
    int m_fieldKind = kFieldAngle;  // a FieldType
    std::vector<double> m_fieldX, m_fieldY;
    double m_entrancePupilDiameter = 0.0;  // EPD, 0 when not given
    double m_objectNA = 0.0;               // NAO
    double m_fNumber = 0.0;                // FNO
    double m_imageNA = 0.0;                // NA
    std::vector<ListedMedium> m_listedMedia;
    char m_unitLetter = 'M';
    int m_zoomPosition = 0;  // 0: the lens has no zoom positions
};
