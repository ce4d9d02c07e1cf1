#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lens/CODEVSurf.h"
#include "lens/PRVCatGlass.h"

// Model glass named for the INR files of a run, so that every file writes the
// same MEDIA line for it.
struct ModelGlass {
    std::string m_name;  // MODEL%d
    double m_nd = 0.0;
    double m_vd = 0.0;
};

// A stored zoom line: the command, its qualifiers and one value per
// position, with the line of the file its ZOO statement starts on.
struct ZoomLine {
    std::string m_text;
    int m_line = 0;
};

// Everything the sequence file says about the lens, filled by the readers.
// Preparing a zoom position (zoom values, apertures, placements, material
// names) changes it between files; the writers only read it.
struct Lens {
    std::vector<std::unique_ptr<CODEVSurf>> m_surfaces;
    int m_lastSurface = -1;
    int m_stopSurface = 1;
    std::vector<std::unique_ptr<PRVCatGlass>> m_privateGlasses;
    std::vector<ZoomLine> m_zoomLines;
    int m_radiusMode = 1;
    char m_unitLetter = '\0';      // '\0' until DIM is read
    double m_nmToLensUnits = 0.0;  // 0 until DIM names M, C or I
    std::string m_lensTitle;
    std::string m_designerInitials;
    std::string m_title;
    double m_epdSemi = 0.0;
    double m_objectNA = 0.0;
    // FNO and NA, the image-space aperture; an EPD or NAO read after them
    // sets both back to 0, as the later statement rules.
    double m_fNumber = 0.0;
    double m_imageNA = 0.0;
    int m_wavelengthCount = 0;          // wavelengths the file declares
    std::vector<double> m_wavelengths;  // empty: no WL read
    double m_refWavelength = 0.0;
    int m_fieldType = kFieldAngle;
    std::vector<double> m_fieldX, m_fieldY;
    std::vector<double> m_vignetLowX, m_vignetLowY, m_vignetUpX, m_vignetUpY;

    // Model glasses named so far, by surface index, and the surfaces whose
    // model glass the next INR file defines, in order.
    std::vector<ModelGlass> m_modelGlasses;
    std::vector<int> m_modelMedia;

    const CODEVSurf* Surface(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_surfaces.size()) ? m_surfaces[index].get() : nullptr;
    }
    CODEVSurf* Surface(int index)
    {
        return index >= 0 && index < static_cast<int>(m_surfaces.size()) ? m_surfaces[index].get() : nullptr;
    }
};
