#pragma once

#include <array>
#include <string>
#include <vector>

struct Lens;
class BeamSizing;

// What tracing one INR file against the lens it was written from found, for
// one zoom position: the rays of the aperture estimate (chief ray and two
// rings of the entrance pupil at every field, reference wavelength) through
// the lens with the real-ray trace and through the INR file's own model.
struct Verification {
    bool m_traced = false;      // false: m_reason says why nothing could be compared
    std::string m_reason;
    int m_rays = 0;
    int m_fields = 0;
    double m_largest = 0.0;     // largest difference of a meeting point (lens units)
    double m_tolerance = 0.0;   // what the printed digits allow
    std::vector<double> m_bySurface;  // largest difference at each surface index; the image last
    // Rays one model loses and the other keeps, and where the models part,
    // first the surface nearest the object.
    std::vector<std::string> m_partings;
    int m_firstPartingSurface = 0;  // 0: none
    std::vector<std::string> m_unread;  // constructs of the file the reader cannot read
    // Rays that, in the INR file, meet an object the sequence passes by
    // before their next surface (a mirror in the beam of a telescope, say):
    // the file is right to stop them; the comparison goes on along the sequence.
    int m_obscured = 0;
    std::string m_obscuredBy;  // the first such object
    // Rays the sequence takes backwards to a surface (a virtual stretch),
    // compared up to there.
    int m_backwards = 0;
    int m_atImage = 0;  // rays the lens takes to the image (the file then too, unless they part)
    bool m_exampleReachesImage = true;  // some ray of the file's example grid reaches the image
    // When none does: the grid aimed at the entrance pupil instead (x min,
    // x max, y min, y max on the file's grid plane), if the stop can be found.
    bool m_pupilGridFound = false;
    std::array<double, 4> m_pupilGrid{};

    bool Agrees() const { return m_traced && m_partings.empty() && m_unread.empty() && m_largest <= m_tolerance; }
};

// Traces the INR text against the lens as prepared for its zoom position
// (placements, apertures and material names set). dummiesTranslated: the
// file has objects for dummy surfaces.
Verification VerifyInrText(const Lens& lens, const BeamSizing& sizing, int zoomPosition, const std::string& inrText,
                           bool dummiesTranslated);

// "Verified: 111 rays at 3 fields, the INR file agrees with the lens to 2.4e-05 mm",
// or what parted them.
std::string VerdictLine(const Verification& v, char unitLetter);
