#pragma once

#include <string>

#include "inrwrite/WriteOptions.h"
#include "lens/Kinds.h"

// The options of one translation, as the wizard's pages and the command line
// set them.
struct TranslationOptions {
    // What the INR files hold.
    int m_annotate = 0;
    int m_translateDummies = 0;
    int m_edgesAndBevels = 1;
    int m_consistentColour = 1;
    int m_coatingMode = 0;
    double m_mirrorReflectivity = 1.0;

    // Surfaces without an aperture: asked for, or given the default, or
    // (m_estimateApertures, when not asking) sized to the paraxial beam of
    // each zoom position, with indices from the glass table m_glassDataPath.
    int m_promptApertures = 1;
    double m_defaultSemiDiameter = 1.0;
    int m_estimateApertures = 0;
    std::string m_glassDataPath;

    // A ZoomMode: with kZoomOnePosition the position m_zoomPosition, with
    // kZoomAllFromOrigin the origin at surface m_originSurface.
    int m_zoomMode = kZoomFirst;
    int m_zoomPosition = 1;
    int m_originSurface = 1;

    std::string m_inputPath;
    std::string m_outputPath;

    bool SizesAperturesToBeam() const { return m_estimateApertures && !m_promptApertures; }

    WriteOptions Writing() const
    {
        WriteOptions w;
        w.m_annotate = m_annotate;
        w.m_translateDummies = m_translateDummies;
        w.m_edgesAndBevels = m_edgesAndBevels;
        w.m_consistentColour = m_consistentColour;
        w.m_coatingMode = m_coatingMode;
        w.m_mirrorReflectivity = m_mirrorReflectivity;
        w.m_inputPath = m_inputPath;
        return w;
    }
};
