#pragma once

#include <string>
#include <vector>

#include "optics/OpticalLens.h"

class MediumIndex;

// First-order data of one zoom position at the reference wavelength.
// Positions are along the unfolded axis; an infinite value is written as such.
struct FirstOrderData {
    double m_efl = 0.0;                 // -y1 / u'k of a ray parallel to the axis: negative behind odd mirrors
    double m_bfl = 0.0;                 // last surface to the rear focal point
    double m_ffl = 0.0;                 // surface 1 to the front focal point
    double m_fNumber = 0.0;             // image space, 1 / (2 |n'u'|) of the marginal ray
    double m_entrancePupil = 0.0;       // surface 1 to the entrance pupil
    double m_entrancePupilDiameter = 0.0;
    double m_exitPupil = 0.0;           // last surface to the exit pupil
    double m_exitPupilDiameter = 0.0;
    double m_imageDistance = 0.0;       // last surface to the paraxial image
    double m_imageHeight = 0.0;         // chief ray height on the paraxial image plane
    double m_imageSurfaceDistance = 0.0;  // last surface to the image surface: its thickness plus the defocus
    double m_overallLength = 0.0;       // surface 1 to the last surface
    double m_totalTrack = 0.0;          // surface 1 to the image surface, signed thicknesses
    double m_objectDistance = 0.0;
    bool m_objectAtInfinity = false;
    bool m_afocal = false;
    double m_field = 0.0;               // |Y| of the traced field (|X| when every Y is 0), in the field kind
    int m_fieldNumber = 0;              // that field, counted from 1; 0 without fields
};

// The paraxial (y-nu) trace of the marginal and chief rays of one zoom
// position. Each ray is given at every surface by its height and by its
// slope after the surface.
struct ParaxialTrace {
    bool m_ok = false;
    std::string m_reason;               // why the lens could not be traced
    std::vector<std::string> m_notes;   // what the trace ignored or assumed
    double m_wavelength = 0.0;          // nanometres
    std::vector<double> m_index;        // after each surface, negative after an odd number of mirrors
    std::vector<double> m_power;        // of each surface
    std::vector<double> m_yMarginal, m_uMarginal, m_yChief, m_uChief;
    // Chief ray heights of the field farthest from the axis (X and Y together).
    std::vector<double> m_yChiefWidest;
    FirstOrderData m_firstOrder;

    // |y marginal| + |y chief| of the widest field at surface i: the
    // semi-aperture the paraxial beam fills.
    double BeamSemiAperture(std::size_t i) const;
};

// Objects at this distance or farther are at infinity.
constexpr double kInfiniteObjectDistance = 1e10;

ParaxialTrace TraceParaxial(const OpticalLens& lens, MediumIndex& media);
