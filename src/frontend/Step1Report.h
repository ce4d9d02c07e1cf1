#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "seqread/ReadingContext.h"

class SharedGlassTable;

// One row of the step-1 report, column by column, as every wizard shows it.
struct Step1Row {
    std::string m_surface;  // the surface number, "System" for statements before the first surface
    std::string m_command;  // the whole statement, on one line
    std::string m_message;
    std::string m_explanation;
    bool operator==(const Step1Row&) const = default;
};

// What step 1 shows for a sequence-file path: the pre-scan's rows, a row for
// each note of reading the file (skipped blank lines, say), and a
// recommendation that says what to do. A path that holds no lens to
// translate says why instead.
struct Step1Report {
    std::vector<Step1Row> m_rows;
    std::string m_recommendation;
    bool m_warning = false;            // the recommendation carries the exclamation icon
    bool m_haveLens = false;           // a lens was read: it can be drawn and translated
    std::vector<std::string> m_notes;  // what reading the file said; shown as rows, never in a box
    int m_wavelengthCount = 0;
    int m_fieldCount = 0;
    int m_lastSurface = -1;
    int m_zoomCount = 1;
    // The bytes scanned: the translation and the drawing work from them, so
    // the file is read once (a FIFO gives its bytes once) and the lens
    // translated is the one reported. None when the file could not be read.
    std::shared_ptr<const std::string> m_inputText;

    ReadingContext Counts() const { return {m_wavelengthCount, m_fieldCount, m_zoomCount}; }
};

// The recommendation while the file is being scanned.
extern const char* const kScanningRecommendation;

// The title of step 1's group that names the glass catalogs' folder.
extern const char* const kCatalogFolderTitle;
// How a wizard user names that folder, as the end of a recommendation: the
// folder field, and what names it when the wizard starts on this system.
std::string WizardCatalogAdvice();

// canBrowse: the page offers Browse (not when the host named the file).
// glassTable: the session's shipped glass table, read only when no LUMARA catalog can be.
Step1Report ReportForStep1(const std::string& path, const std::string& catalogDir, bool canBrowse,
                           const std::shared_ptr<SharedGlassTable>& glassTable = nullptr);

// The report's column widths in pixels for a list `available` wide, from
// the width each column's widest text (its title included) wants: Surface,
// Command and Message as wide as their text while the Explanation keeps a
// fifth of the width; past that Command and Message share what is left
// in proportion to their text (and wrap or elide). The Explanation takes
// the rest.
std::array<int, 4> FitReportColumns(const std::array<int, 4>& wanted, int available);
