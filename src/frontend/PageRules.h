#pragma once

#include <string>

#include "frontend/DriverSheet.h"
#include "frontend/Step1Report.h"

// The rules of the three wizard steps that do not depend on widgets: when a
// page may be left, what it tells the user, and what it hands to the sheet.

// Text typed into a number box; surrounding blanks are allowed.
bool ReadNumberBox(const std::string& text, double& value);
// A whole number that fits an int.
bool ReadWholeNumberBox(const std::string& text, int& value);

// A value out of its option's range, as a wizard says it: the box's name
// and the range, "Default aperture must be greater than 0".
std::string WizardRangeMessage(const TranslationOption& option);

// Messages of the number checks every number box makes.
extern const char* const kNotANumberMessage;
extern const char* const kNotAWholeNumberMessage;

struct HostState;

// What step 1's page keeps between the user's actions, in both wizards.
struct Step1Fields {
    Step1Fields();

    std::string m_catalogDir;     // the glass catalogues' folder: the default, or the one the user named
    std::string m_hostInputPath;  // the host's input path, copied when the page is shown
    bool m_prescanned = false;    // the sheet's input file was scanned since it was chosen
    int m_wavelengthCount = 0;    // counted by the last scan
    int m_fieldCount = 0;
};

// Step 1 shown: the host's input file, when the host names one, or else the
// preset path becomes the sheet's input, and the host output path follows
// the host's input. The path for the edit box; empty to leave the box as it
// is. A catalog folder named in an earlier wizard of this session is the
// page's. The page is then scanned.
std::string StartStep1(Step1Fields& page, SheetValues& sheet, HostState& host, const std::string& presetPath);

// Step 1: the user named the glass catalogs' folder (typed or chosen). The
// page scans again with it, and later wizards of this session start with it.
void ChooseCatalogDir(Step1Fields& page, HostState& host, const std::string& dir);

// Step 1: pressing Next.
struct Step1Decision {
    std::string m_message;  // shown first; the report is then emptied
    bool m_rescan = false;  // empty the report and scan the file again, staying
    bool m_leave = false;
};
// path is the edit box text, canOpen whether it can be read; the page's
// flag is updated, and the counts of its last scan go to the sheet.
Step1Decision LeaveStep1(const std::string& path, bool canOpen, Step1Fields& page, SheetValues& sheet);

// Step 1's scan of the sheet's sequence file: the report to show, with what
// the later steps use of it kept by the page and handed to the sheet.
// canBrowse as for ReportForStep1.
Step1Report ScanForStep1(Step1Fields& page, SheetValues& sheet, bool canBrowse);
// What the page and the sheet keep of a scan's report (ScanForStep1's second
// half, for a scan made beside the event loop).
void TakeStep1Report(Step1Fields& page, SheetValues& sheet, const Step1Report& report);

// Step 2: the aperture choice of its radio buttons, in their order.
enum class ApertureChoice {
    kPrompt,               // asked for surface by surface
    kDefaultSemiDiameter,  // the default semidiameter
    kEstimate,             // sized to the real rays (the default semidiameter where they give none)
};
void SetApertureChoice(TranslationRequest& request, ApertureChoice choice);
// The choice a request's apertures show.
ApertureChoice ApertureChoiceOf(const TranslationRequest& request);

// The boxes of translation options (kTranslationOptions) in both wizards.
// A switch's box (check box or radio button) shows its member as a flag,
// ticked when not 0, whichever way the command line's switch turns it.
bool BoxTicked(const TranslationOption& option, const TranslationRequest& request);
void TickBox(const TranslationOption& option, TranslationRequest& request, bool ticked);
// A number box's text: the option's value, written as the option writes it.
std::string BoxText(const TranslationOption& option, const TranslationRequest& request);
// The text of a number box into the request; the number check's message
// when it is not a number of the option's kind, else nullptr. The range is
// checked when the page is left (CheckOptions).
const char* ReadBox(const TranslationOption& option, const std::string& text, TranslationRequest& request);

// Step 2 shown: true when its INR box is to take the sheet's INR path, the
// first time and after a different sequence file was chosen in step 1;
// otherwise the box keeps what it holds, typed or chosen. shownChoice is the
// page's memory of the choice it last showed.
bool Step2TakesSheetPath(const SheetValues& sheet, int& shownChoice);

// Pressing Next with the page's values (numbers already read) in the
// sheet's request: the message that keeps the page and the box to correct,
// or none. The host output path takes the typed INR path as soon as it is
// not empty.
RequestVerdict LeaveStep2(const SheetValues& sheet, std::string& hostOutputPath);

// Step 3: which number box a zoom mode uses.
inline bool ZoomPositionEnabled(int zoomMode) { return zoomMode == 1; }
inline bool OriginSurfaceEnabled(int zoomMode) { return zoomMode == 3; }

// Pressing Finish: the page's zoom choice goes into the sheet's request, and
// the whole request is checked against the last scan's counts (zoom position
// and origin ranges, files that would replace the input); the message that
// keeps the page and the box to correct, or none.
RequestVerdict LeaveStep3(SheetValues& sheet, int zoomMode, int zoomPosition, int originSurface);
// Finish, once the check passed, translates; the wizard closes only when
// every file was written, and otherwise stays on step 3 with every value.

// Step 3: the notice above the zoom choice.
extern const char* const kMediaNotice;
// Step 3: how many zoom positions the last scan found, above the choice.
std::string ZoomCountText(int zoomCount);
