#pragma once

#include <memory>
#include <string>

#include "inrwrite/WriteOptions.h"
#include "lens/Kinds.h"

class SharedGlassTable;

// Whether surfaces without an aperture are sized to the real rays.
enum class ApertureEstimate {
    kNo,         // the default semidiameter
    kAsked,      // asked for, so it conflicts with asking for each aperture
    kByDefault,  // the command line's default: asking for each aperture wins
};

// Surfaces without an aperture: asked for, or given the default, or
// (m_estimateApertures, when not asking) sized to the real rays of each zoom
// position, with indices from the glass table m_glassDataPath.
struct AperturePolicy {
    int m_promptApertures = 1;
    double m_defaultSemiDiameter = 1.0;
    ApertureEstimate m_estimateApertures = ApertureEstimate::kNo;
    std::string m_glassDataPath;
    // The table of m_glassDataPath as a run of many lenses or a wizard
    // session shares it; none: each translation reads the file itself.
    std::shared_ptr<SharedGlassTable> m_glassTable;
    // Edge points of an SPS CPC surface when the user is not asked.
    int m_cpcEdgePoints = 100;

    bool SizesAperturesToBeam() const { return m_estimateApertures != ApertureEstimate::kNo && !m_promptApertures; }
};

// Which zoom positions are written: a ZoomMode; with kZoomOnePosition the
// position m_zoomPosition, with kZoomAllFromOrigin the origin at surface
// m_originSurface.
struct ZoomChoice {
    int m_zoomMode = kZoomFirst;
    int m_zoomPosition = 1;
    int m_originSurface = 1;
};

// Where the lens comes from and where the INR files go.
struct OutputChoice {
    std::string m_inputPath;
    std::string m_outputPath;
    // Replace a write-protected INR file without asking (--force).
    bool m_replaceProtected = false;
    // False when the input is text in memory (standard input) or the INR
    // text goes to a stream: no file of the one can replace the other.
    bool m_inputIsFile = true;
    bool m_outputIsFile = true;
    // A host program named the input file: a run that writes one file ends
    // without a completion message, as the host goes on with that file.
    bool m_hostNamedInput = false;
    // Trace each INR file written against the lens it was written from.
    bool m_verify = false;
    // The input's bytes when a front end has read them already: every pass
    // works from one reading (a FIFO gives its bytes once). None: Translate
    // reads m_inputPath.
    std::shared_ptr<const std::string> m_inputText;
};

// What one translation is asked to do, as the wizard's pages or the command
// line set it; the content options are what the INR files hold.
struct TranslationRequest : ContentOptions, AperturePolicy, ZoomChoice, OutputChoice {
    // What the wizard shows when it opens: asks for missing apertures.
    static TranslationRequest ForWizard() { return {}; }
    // What the command line does unless told otherwise: sizes missing
    // apertures to the rays.
    static TranslationRequest ForCommandLine()
    {
        TranslationRequest request;
        request.m_promptApertures = 0;
        request.m_estimateApertures = ApertureEstimate::kByDefault;
        return request;
    }

    WriteOptions Writing() const
    {
        WriteOptions w;
        static_cast<ContentOptions&>(w) = *this;
        w.m_inputPath = m_inputPath;
        return w;
    }
};
