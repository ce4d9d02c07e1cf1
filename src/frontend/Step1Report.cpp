/*
 * Turns a sequence-file path into the report that step 1 shows. ReportForStep1 reads the file
 * once, pre-scans its bytes with a quiet interface that collects notes, and maps notes and scan
 * rows to report rows; an empty path, an unreadable file or a lack of memory ends early with a row
 * and advice. The counts and the text stay in the report for the later steps. FitReportColumns
 * separately divides the list's width among the four columns.
 */
#include "frontend/Step1Report.h"

#include <new>

#include <algorithm>

#include "optics/GlassCatalog.h"
#include "platform/InputFile.h"
#include "platform/ScriptedUi.h"
#include "prescan/PreScan.h"

namespace {

const char* const kFileWord = "CODE V lens (sequence) file";

}  // namespace

const char* const kCatalogFolderTitle = "LUMARA Glass Catalog Folder";
const char* const kScanningRecommendation = "Scanning the CODE V lens (sequence) file...";

std::string WizardCatalogAdvice()
{
    const std::string field = std::string("; choose the folder of the LUMARA glass catalogs under \"") +
                              kCatalogFolderTitle + "\" above";
#ifdef _WIN32
    return field + ", or set the registry value \"InstallationDir\" under "
                   "HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrane\\LUMARA\\801.1 to the LUMARA folder (catalogs in its doc "
                   "folder)";
#else
    return field + ", or start the translator with LUMARA_INSTALLATION_DIR set to the LUMARA folder (catalogs in its "
                   "doc folder)";
#endif
}

namespace {

std::string OneLine(std::string text)
{
    // Each control character becomes one blank, so the length stays the same and "\r\n" leaves two
    // blanks.
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t' || c == '\f') c = ' ';
    return text;
}

}  // namespace

Step1Report ReportForStep1(const std::string& path, const std::string& catalogDir, bool canBrowse,
                           const std::shared_ptr<SharedGlassTable>& glassTable)
{
    Step1Report out;
    const std::string another =
        canBrowse ? "choose another file with Browse..." : "cancel and give the translator another file";
    if (path.empty()) {
        out.m_rows.push_back({"", "", std::string("No ") + kFileWord + " chosen", ""});
        // Nothing chosen yet is no fault: no icon.
        out.m_recommendation = canBrowse ? std::string("Choose a ") + kFileWord + " with Browse... or type its path"
                                         : std::string("Cancel and give the translator a ") + kFileWord;
        return out;
    }

    // What reading says goes into the report: a message box here would come
    // before the wizard's window, and again at Finish.
    ScriptedUi notes;
    // The table is fetched only if the pre-scan calls this, and a session without a table gives
    // null.
    const GlassTableSource glassTableSource = [&glassTable]() -> const GlassCatalog* {
        return glassTable ? glassTable->Get() : nullptr;
    };
    InputBytes in = ReadInputFile(path);
    if (!in.Ok()) {
        out.m_rows.push_back({"", path, std::string("Cannot open ") + kFileWord, in.m_error});
        out.m_recommendation = "The file cannot be read; " +
                               (canBrowse ? std::string("correct the path or ") + another : another);
        out.m_warning = true;
        return out;
    }
    PreScanReport scan;
    try {
        // The bytes are moved, not copied, into the shared text, and the scan reads them from
        // there; in.m_bytes must not be used after this.
        out.m_inputText = std::make_shared<const std::string>(std::move(in.m_bytes));
        scan = PreScanText(*out.m_inputText, catalogDir, notes, glassTableSource, path, MissingApertures::kReported,
                           WizardCatalogAdvice());
    } catch (const std::bad_alloc&) {
        // Resetting the whole report also lets go of the text, which frees its memory before the
        // rows are built.
        out = {};
        out.m_rows.push_back({"", path, std::string("Cannot open ") + kFileWord, "there is not enough memory to scan it"});
        out.m_recommendation = "The file cannot be read; " + another;
        out.m_warning = true;
        return out;
    }
    // Kept with their line breaks, since later messages are compared with whole notes; only the
    // rows get the one-line form.
    out.m_notes = notes.m_messages;
    for (const std::string& note : out.m_notes) out.m_rows.push_back({"", "", OneLine(note), ""});
    for (const PreScanRow& r : scan.m_rows)
        out.m_rows.push_back({r.m_surface < 0 ? std::string("System") : std::to_string(r.m_surface),
                              OneLine(r.m_command), r.m_message, r.m_explanation});
    out.m_wavelengthCount = scan.m_wavelengthCount;
    out.m_fieldCount = scan.m_fieldCount;
    out.m_lastSurface = scan.m_lastSurface;
    out.m_zoomCount = scan.m_zoomCount;

    // A warning unless the last branch below, the one for a file with a lens, takes over the
    // scan's own verdict.
    out.m_warning = true;
    // Tested before the surface count: a scan that stopped early says the file is of the wrong
    // kind, whatever it had counted by then.
    if (scan.m_stoppedEarly) {
        out.m_recommendation = std::string("The file is not a ") + kFileWord + "; " + another;
    } else if (scan.m_lastSurface < 1) {
        // The translation needs an object and at least one more surface.
        out.m_rows.push_back({"", "", "No CODE V surfaces found", ""});
        out.m_recommendation = "The file holds no lens; " + another;
    } else {
        out.m_recommendation = scan.m_recommendation;
        out.m_warning = scan.m_warning;
        out.m_haveLens = true;
    }
    return out;
}

std::array<int, 4> FitReportColumns(const std::array<int, 4>& wanted, int available)
{
    std::array<int, 4> widths = wanted;
    const int keep = available / 5;
    const int shared = available - keep - wanted[0];
    // With 500 available and 50, 300, 200, 100 wanted, keep is 100 and shared is 350. The middle
    // columns want 500, so they get 350 * 300 / 500 = 210 and the remaining 140, and the last
    // column gets 100. When the first column leaves nothing to share, the wanted widths stand and
    // the total may exceed the list.
    if (wanted[1] + wanted[2] > shared && shared > 0) {
        const long long both = static_cast<long long>(wanted[1]) + wanted[2];
        // Multiplied as long long because the product of two widths can overflow an int. The next
        // column takes the remainder, so rounding loses no pixel.
        widths[1] = static_cast<int>(static_cast<long long>(shared) * wanted[1] / both);
        widths[2] = shared - widths[1];
    }
    widths[3] = std::max(available - widths[0] - widths[1] - widths[2], keep);
    return widths;
}
