/*
 * Decides what the wizard's steps accept and hand on, working on the request inside the sheet, the
 * page's Step1Fields and the host's state. Step 1 goes through StartStep1, a scan and LeaveStep1,
 * which relies on the m_prescanned flag: TakeStep1Report sets it, and a new path or catalog folder
 * clears it. The option boxes write into the request through ReadBox, TickBox and
 * SetApertureChoice. LeaveStep2 and LeaveStep3 then check that request, the latter also against
 * the counts of the last scan.
 */
#include "frontend/PageRules.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "entry/Conversion.h"
#include "materials/GlassNames.h"
#include "text/Scanners.h"

const char* const kNotANumberMessage = "Enter a number.";
const char* const kNotAWholeNumberMessage = "Enter a whole number.";
const char* const kMediaNotice =
    "CODE V's glass data is not accessible by this translator.  It is therefore up to the \n"
    "user to check the translated LUMARA file for valid MEDIA.";

namespace {

std::string Trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    // Text of nothing but blanks and tabs has no first character to cut from, and gives an empty
    // string.
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string FormatCount(const char* format, int value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string WizardRangeMessage(const TranslationOption& option)
{
    // The first name that is set wins: the field name, then the label made plain, then the
    // option's own name.
    const std::string field = option.m_fieldName ? option.m_fieldName
                              : option.m_label   ? PlainLabel(option.m_label)
                                                 : option.m_name;
    return field + " must be " + RangeWords(option);
}

bool ReadNumberBox(const std::string& text, double& value)
{
    return ParseWholeNumber(Trim(text), value);
}

bool ReadWholeNumberBox(const std::string& text, int& value)
{
    double v = 0.0;
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. 2.5 fails the floor test, NaN fails it too as it never equals itself, and
    // infinity fails the range. On failure the caller's value stays as it was.
    if (!ReadNumberBox(text, v) || v != std::floor(v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

Step1Fields::Step1Fields() : m_catalogDir(DefaultCatalogDir()) {}

std::string StartStep1(Step1Fields& page, SheetValues& sheet, HostState& host, const std::string& presetPath)
{
    page.m_hostInputPath = host.m_inputPath;
    page.m_prescanned = false;
    if (host.m_catalogDirChosen) page.m_catalogDir = host.m_catalogDir;
    if (host.m_inputFlag) {
        sheet.SetInputFile(page.m_hostInputPath);
        // Read only after SetInputFile, so that the host gets the output path that goes with its
        // own input.
        host.m_outputPath = sheet.m_request.m_outputPath;
        return page.m_hostInputPath;
    }
    if (!presetPath.empty()) sheet.SetInputFile(presetPath);
    return presetPath;
}

void ChooseCatalogDir(Step1Fields& page, HostState& host, const std::string& dir)
{
    page.m_catalogDir = dir;
    host.m_catalogDir = dir;
    host.m_catalogDirChosen = true;
    page.m_prescanned = false;
}

Step1Decision LeaveStep1(const std::string& path, bool canOpen, Step1Fields& page, SheetValues& sheet)
{
    Step1Decision d;
    // A path that cannot be used leaves the sheet's input and counts untouched; only the page
    // loses its scanned state.
    if (path.empty() || !canOpen) {
        d.m_message = path.empty() ? "You have not selected an CODE V lens (sequence) file to translate"
                                   : "Cannot open CODE V lens (sequence) file";
        page.m_prescanned = false;
        return d;
    }
    // Compared before SetInputFile hands the new path to the sheet; afterwards the change could no
    // longer be seen and an old scan would count for the new file.
    if (path != sheet.m_request.m_inputPath) page.m_prescanned = false;
    sheet.SetInputFile(path);
    sheet.m_wavelengthCount = page.m_wavelengthCount;
    sheet.m_fieldCount = page.m_fieldCount;
    // A path typed by hand is scanned first, so that its report is seen
    // before going on.
    d.m_leave = page.m_prescanned;
    // With a usable path exactly one of m_leave and m_rescan is set, so Next either goes on or
    // scans.
    d.m_rescan = !page.m_prescanned;
    return d;
}

bool Step2TakesSheetPath(const SheetValues& sheet, int& shownChoice)
{
    // The caller's memory is brought up to date on a change, so a second call without a new choice
    // returns false and leaves the box alone.
    if (shownChoice == sheet.m_lensChoices) return false;
    shownChoice = sheet.m_lensChoices;
    return true;
}

void SetApertureChoice(TranslationRequest& request, ApertureChoice choice)
{
    // Both members are written for every choice, so that nothing of the previous choice remains:
    // kDefaultSemiDiameter is simply neither of the other two.
    request.m_promptApertures = choice == ApertureChoice::kPrompt ? 1 : 0;
    request.m_estimateApertures =
        choice == ApertureChoice::kEstimate ? ApertureEstimate::kAsked : ApertureEstimate::kNo;
}

ApertureChoice ApertureChoiceOf(const TranslationRequest& request)
{
    // Prompting is tested first and wins when the request also asks for an estimate.
    if (request.m_promptApertures) return ApertureChoice::kPrompt;
    return request.SizesAperturesToBeam() ? ApertureChoice::kEstimate : ApertureChoice::kDefaultSemiDiameter;
}

bool BoxTicked(const TranslationOption& option, const TranslationRequest& request)
{
    return OptionValue(option, request) != 0.0;
}

void TickBox(const TranslationOption& option, TranslationRequest& request, bool ticked)
{
    SetOption(option, request, ticked ? 1.0 : 0.0);
}

std::string BoxText(const TranslationOption& option, const TranslationRequest& request)
{
    return OptionText(option, OptionValue(option, request));
}

const char* ReadBox(const TranslationOption& option, const std::string& text, TranslationRequest& request)
{
    if (option.m_kind == OptionKind::kNumber) {
        double value = 0.0;
        // Text that cannot be read returns before SetOption, so the request keeps its last good
        // value.
        if (!ReadNumberBox(text, value)) return kNotANumberMessage;
        SetOption(option, request, value);
        return nullptr;
    }
    int value = 0;
    // Every kind other than kNumber is read as a whole number, so "2.5" is refused here.
    if (!ReadWholeNumberBox(text, value)) return kNotAWholeNumberMessage;
    SetOption(option, request, value);
    return nullptr;
}

RequestVerdict LeaveStep2(const SheetValues& sheet, std::string& hostOutputPath)
{
    const TranslationRequest& request = sheet.m_request;
    if (request.m_outputPath.empty()) return {"You have not selected an LUMARA filename", 2, RequestBox::kOutputPath};
    // Assigned before the options are checked, so the host keeps this path even when the verdict
    // holds the user on the page.
    hostOutputPath = request.m_outputPath;
    return CheckOptions(request, WizardRangeMessage);
}

Step1Report ScanForStep1(Step1Fields& page, SheetValues& sheet, bool canBrowse)
{
    Step1Report report =
        ReportForStep1(sheet.m_request.m_inputPath, page.m_catalogDir, canBrowse, sheet.m_request.m_glassTable);
    TakeStep1Report(page, sheet, report);
    return report;
}

void TakeStep1Report(Step1Fields& page, SheetValues& sheet, const Step1Report& report)
{
    page.m_wavelengthCount = report.m_wavelengthCount;
    page.m_fieldCount = report.m_fieldCount;
    page.m_prescanned = true;
    sheet.m_lastSurface = report.m_lastSurface;
    sheet.m_zoomCount = report.m_zoomCount;
    // The pointer is shared, not the text copied: the request holds the very bytes that were
    // scanned.
    sheet.m_request.m_inputText = report.m_inputText;
    // Finish leaves out what the report already shows.
    sheet.m_scanNotes = report.m_notes;
}

RequestVerdict LeaveStep3(SheetValues& sheet, int zoomMode, int zoomPosition, int originSurface)
{
    // The values enter the request before the check, which reads them from there; they stay in it
    // when the check fails.
    sheet.m_request.m_zoomMode = zoomMode;
    sheet.m_request.m_zoomPosition = zoomPosition;
    sheet.m_request.m_originSurface = originSurface;
    const LensCounts counts = sheet.ScanCounts();
    return CheckRequest(sheet.m_request, &counts, WizardRangeMessage);
}

std::string ZoomCountText(int zoomCount)
{
    return FormatCount(zoomCount == 1 ? "The lens has %d zoom position." : "The lens has %d zoom positions.",
                       zoomCount);
}
