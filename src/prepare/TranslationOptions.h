#pragma once

#include <string>

#include "inrwrite/WriteOptions.h"
#include "lens/Kinds.h"

// The options of one translation, as the wizard's pages and the command line
// set them; the inherited ones are what the INR files hold.
struct TranslationOptions : ContentOptions {
    // Surfaces without an aperture: asked for, or given the default, or
    // (m_estimateApertures, when not asking) sized to the real rays of each
    // zoom position, with indices from the glass table m_glassDataPath.
    int m_promptApertures = 1;
    double m_defaultSemiDiameter = 1.0;
    // 1: asked for; 2: the command line's default, which gives the default
    // semidiameter without a word when the lens cannot be traced at all.
    int m_estimateApertures = 0;
    std::string m_glassDataPath;

    // A ZoomMode: with kZoomOnePosition the position m_zoomPosition, with
    // kZoomAllFromOrigin the origin at surface m_originSurface.
    int m_zoomMode = kZoomFirst;
    int m_zoomPosition = 1;
    int m_originSurface = 1;

    std::string m_inputPath;
    std::string m_outputPath;
    // Replace a write-protected INR file without asking (--force).
    bool m_replaceProtected = false;

    bool SizesAperturesToBeam() const { return m_estimateApertures && !m_promptApertures; }

    WriteOptions Writing() const
    {
        WriteOptions w;
        static_cast<ContentOptions&>(w) = *this;
        w.m_inputPath = m_inputPath;
        return w;
    }
};
