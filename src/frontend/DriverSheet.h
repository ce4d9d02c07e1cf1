#pragma once

#include <string>
#include <vector>

#include "seqread/ReadingContext.h"

// The default INR path for a sequence-file path: ".seq" at the very end
// becomes ".inr", any other extension is replaced, and a name without one
// gets ".inr" appended. The letter case of the path is kept.
std::string DefaultInrPath(const std::string& path);

// Values that one wizard step produces and a later one consumes: step 1
// the paths and counts, step 2 the options, step 3 reads them on Finish.
struct SheetValues {
    std::string m_inputPath;
    std::string m_outputPath;
    std::string m_glassDataPath;  // for apertures sized to the beam and the section drawing
    int m_wavelengthCount = 0;
    int m_fieldCount = 0;
    int m_lastSurface = -1;
    int m_zoomCount = 1;
    int m_annotate = 0;
    int m_translateDummies = 0;
    int m_edgesAndBevels = 1;
    int m_consistentColour = 1;
    int m_promptApertures = 1;
    int m_estimateApertures = 0;  // with m_promptApertures 0: sized to the paraxial beam
    double m_defaultSemiDiameter = 1.0;
    int m_coatingMode = 0;
    double m_mirrorReflectivity = 1.0;

    std::vector<std::string> m_scanNotes;  // notes of the last scan, shown in its report
    int m_lensChoices = 0;  // how often a different sequence file was chosen

    // A different sequence file replaces any INR path chosen before with its
    // default; the same file chosen again keeps it. True when it changed.
    bool SetInputFile(const std::string& path)
    {
        if (path == m_inputPath) return false;
        m_inputPath = path;
        m_outputPath = DefaultInrPath(path);
        ++m_lensChoices;
        return true;
    }

    // The pre-scan's counts, as the reading pass needs them.
    ReadingContext Counts() const { return {m_wavelengthCount, m_fieldCount, m_zoomCount}; }
};

// The help topic of a wizard step (0 for step 1), as a path below the
// help folder.
std::string HelpTopic(int pageIndex);

// The LUMARA installation folder: $LUMARA_INSTALLATION_DIR, on Windows else
// the registry value; empty when neither tells.
std::string ReadInstallationDir();
