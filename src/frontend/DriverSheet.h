#pragma once

#include <string>
#include <vector>

#include "entry/CheckRequest.h"
#include "prepare/TranslationRequest.h"
#include "seqread/ReadingContext.h"

// The default INR path for a sequence-file path: ".seq" at the very end
// becomes ".inr", any other extension is replaced, and a name without one
// gets ".inr" appended. The letter case of the path is kept.
std::string DefaultInrPath(const std::string& path);

// What the wizard's steps build up: the request itself, which the pages
// fill in as the user goes (step 1 the paths, step 2 the options, step 3 the
// zoom choice) and Finish hands to the translation, and what the last scan
// counted.
struct SheetValues {
    TranslationRequest m_request = TranslationRequest::ForWizard();
    int m_wavelengthCount = 0;
    int m_fieldCount = 0;
    int m_lastSurface = -1;
    int m_zoomCount = 1;

    std::vector<std::string> m_scanNotes;  // notes of the last scan, shown in its report
    int m_lensChoices = 0;  // how often a different sequence file was chosen

    // A different sequence file replaces any INR path chosen before with its
    // default; the same file chosen again keeps it. True when it changed.
    bool SetInputFile(const std::string& path)
    {
        if (path == m_request.m_inputPath) return false;
        m_request.m_inputPath = path;
        m_request.m_outputPath = DefaultInrPath(path);
        m_request.m_inputText.reset();  // read again by the next scan
        ++m_lensChoices;
        return true;
    }

    // The pre-scan's counts, as the reading pass needs them.
    ReadingContext Counts() const { return {m_wavelengthCount, m_fieldCount, m_zoomCount}; }
    // The pre-scan's counts, as the request is checked against them.
    LensCounts ScanCounts() const { return {m_zoomCount, m_lastSurface}; }
};

// The help topic of a wizard step (0 for step 1), as a path below the
// help folder.
std::string HelpTopic(int pageIndex);

// The LUMARA installation folder: $LUMARA_INSTALLATION_DIR, on Windows else
// the registry value; empty when neither tells.
std::string ReadInstallationDir();
