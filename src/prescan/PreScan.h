#pragma once

#include <functional>
#include <string>
#include <vector>

#include "seqread/ReadingContext.h"

class GlassCatalog;
class UserInterface;

// What a finding asks of the user, in the order the recommendation names
// them; kNone for a row that only informs.
enum class Concern : unsigned char { kNone, kMaterialNotFound, kSpecial, kMissingAperture, kUnsupported };

// One finding of the pre-scan.
struct PreScanRow {
    int m_surface = -1;
    std::string m_command;  // the statement text
    std::string m_message;
    std::string m_explanation;
    Concern m_concern = Concern::kNone;
    // Unless the user acts, the INR file models another lens than the file
    // describes: such a finding is named in the recommendation before any
    // that does not.
    bool m_changesOptics = false;
};

// How the translation will complete surfaces without an aperture of their own.
enum class MissingApertures : unsigned char {
    kReported,   // the user gives them (the wizard's next step, a prompt or a default)
    kEstimated,  // sized to the real rays: nothing for the user to do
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
                      MissingApertures apertures = MissingApertures::kReported,
                      const std::string& catalogAdvice = kCommandLineCatalogAdvice);
// The same on text read before; name (its file, if any) is what messages call it.
PreScanReport PreScanText(const std::string& text, const std::string& catalogDir, UserInterface& ui,
                          const GlassTableSource& glassTable = {}, const std::string& name = {},
                          MissingApertures apertures = MissingApertures::kReported,
                          const std::string& catalogAdvice = kCommandLineCatalogAdvice);
// What a translation reads of the scan, and nothing more: the counts, the last
// surface, whether catalog glasses went unchecked and whether the file holds
// binary data; no rows and no recommendation (the rows would read every
// statement as the reading pass reads it once more).
PreScanReport PreScanCounts(const std::string& text, const std::string& catalogDir, UserInterface& ui,
                            const std::string& name = {});
