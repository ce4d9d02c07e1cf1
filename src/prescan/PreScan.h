#pragma once

#include <functional>
#include <string>
#include <vector>

#include "seqread/ReadingContext.h"

class GlassCatalog;
class UserInterface;

// One finding of the pre-scan.
struct PreScanRow {
    int m_surface = -1;
    std::string m_command;  // the statement text
    std::string m_message;
    std::string m_explanation;
};

// What the pre-scan found: the report, its recommendation and the counts
// the translation relies on.
struct PreScanReport {
    std::vector<PreScanRow> m_rows;
    std::string m_recommendation;
    bool m_warning = false;  // the recommendation carries the exclamation icon
    int m_wavelengthCount = 0;
    int m_fieldCount = 0;
    int m_lastSurface = -1;
    int m_zoomCount = 1;
    bool m_opened = false;        // the file could be opened
    std::string m_openError;      // why the file could not be opened
    bool m_stoppedEarly = false;  // the file holds binary data and was not scanned
    bool m_catalogGlassesUnchecked = false;  // catalog glasses met, but no LUMARA catalog could be read

    // The counts the reading pass needs.
    ReadingContext Counts() const { return {m_wavelengthCount, m_fieldCount, m_zoomCount}; }
};

// The shipped glass table, asked for only when a catalog glass cannot be
// checked in a LUMARA catalog (loading it takes time); null when none.
using GlassTableSource = std::function<const GlassCatalog*()>;

// How the program showing the report lets the user name the glass
// catalogs' folder: the end of the recommendation when catalog glasses
// could not be checked. The command line's; each wizard has its own.
extern const char* const kCommandLineCatalogAdvice;

// A fast pass over the statements of a sequence file that reports what will
// not translate cleanly; it builds no surface records.
PreScanReport PreScan(const std::string& path, const std::string& catalogDir, UserInterface& ui,
                      const GlassTableSource& glassTable = {},
                      const std::string& catalogAdvice = kCommandLineCatalogAdvice);
PreScanReport PreScanText(const std::string& text, const std::string& catalogDir, UserInterface& ui,
                          const GlassTableSource& glassTable = {},
                          const std::string& catalogAdvice = kCommandLineCatalogAdvice);
