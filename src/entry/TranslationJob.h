#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lens/CODEVSurf.h"
#include "materials/PRVCatGlass.h"

// Decoded model glass, kept so that every INR file of a run writes the
// same MEDIA line for it.
struct ModelGlass {
    std::string m_name;  // MODEL%d
    double m_nd = 0.0;
    double m_vd = 0.0;
};

// Options and lens-wide data of one translation run.
struct TranslationJob {
    // Options.
    int m_annotate = 0;
    int m_translateDummies = 0;
    int m_edgesAndBevels = 1;
    int m_consistentColour = 1;
    int m_promptApertures = 1;
    double m_defaultSemiDiameter = 1.0;
    // Unassigned apertures "estimate": surfaces without an aperture get the
    // paraxial beam's size instead of the default (when not asking).
    int m_estimateApertures = 0;
    std::string m_glassDataPath;  // the glass table the estimate uses
    int m_coatingMode = 0;
    double m_mirrorReflectivity = 1.0;
    std::string m_inputPath;
    std::string m_outputPath;
    int m_wavelengthCount = 0;
    int m_fieldCount = 0;
    int m_zoomCount = 1;
    int m_zoomMode = 0;
    int m_zoomPosition = 1;
    int m_originSurface = 1;

    // Lens-wide data.
    std::vector<std::unique_ptr<CODEVSurf>> m_surfaces;
    int m_lastSurface = -1;
    int m_stopSurface = 1;
    std::vector<std::unique_ptr<PRVCatGlass>> m_privateGlasses;
    std::vector<std::string> m_zoomLines;
    int m_radiusMode = 1;
    char m_unitLetter = '\0';      // '\0' until DIM is read
    double m_nmToLensUnits = 0.0;  // 0 until DIM names M, C or I
    std::string m_lensTitle;
    std::string m_designerInitials;
    std::string m_title;
    double m_epdSemi = 0.0;
    double m_objectNA = 0.0;
    std::vector<double> m_wavelengths;  // empty: no WL read
    double m_refWavelength = 0.0;
    int m_fieldType = 0;
    std::vector<double> m_fieldX, m_fieldY;
    std::vector<double> m_vignetLowX, m_vignetLowY, m_vignetUpX, m_vignetUpY;
    std::string m_namePrefix;

    // Model glasses decoded by the first INR file of the run, by surface index.
    std::vector<ModelGlass> m_modelGlasses;

    CODEVSurf* Surface(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_surfaces.size()) ? m_surfaces[index].get() : nullptr;
    }
};
