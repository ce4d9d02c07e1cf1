#include "frontend/PageRules.h"

#include <climits>
#include <cmath>
#include <cstdio>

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

bool ReadNumberBox(const std::string& text, double& value)
{
    return ParseWholeNumber(Trim(text), value);
}

bool ReadWholeNumberBox(const std::string& text, int& value)
{
    double v = 0.0;
    if (!ReadNumberBox(text, v) || v != std::floor(v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

Step1Decision LeaveStep1(const std::string& path, bool canOpen, bool& prescanned, int wavelengthCount,
                         int fieldCount, SheetValues& sheet)
{
    Step1Decision d;
    if (path.empty() || !canOpen) {
        d.m_message = path.empty() ? "You have not selected an CODE V lens (sequence) file to translate"
                                   : "Cannot open CODE V lens (sequence) file";
        prescanned = false;
        return d;
    }
    if (path != sheet.m_inputPath) prescanned = false;
    sheet.SetInputFile(path);
    sheet.m_wavelengthCount = wavelengthCount;
    sheet.m_fieldCount = fieldCount;
    // A path typed by hand is scanned first, so that its report is seen
    // before going on.
    d.m_leave = prescanned;
    d.m_rescan = !prescanned;
    return d;
}

bool Step2TakesSheetPath(const SheetValues& sheet, int& shownChoice)
{
    if (shownChoice == sheet.m_lensChoices) return false;
    shownChoice = sheet.m_lensChoices;
    return true;
}

std::string LeaveStep2(Step2Values& page, SheetValues& sheet, std::string& hostOutputPath)
{
    if (page.m_outputPath.empty()) return "You have not selected an LUMARA filename";
    hostOutputPath = page.m_outputPath;
    // Not "<= 0" alone: a NaN must be refused as well.
    if (page.m_apertureChoice != 0 && !(page.m_defaultSemiDiameter > 0.0))
        return "Default aperture must be greater than 0";
    sheet.m_outputPath = page.m_outputPath;
    sheet.m_annotate = page.m_annotate;
    sheet.m_translateDummies = page.m_translateDummies;
    sheet.m_promptApertures = page.m_apertureChoice == 0 ? 1 : 0;
    sheet.m_estimateApertures = page.m_apertureChoice == 2 ? 1 : 0;
    sheet.m_defaultSemiDiameter = page.m_defaultSemiDiameter;
    sheet.m_mirrorReflectivity = page.m_mirrorReflectivity;
    sheet.m_coatingMode = page.m_coatingMode;
    sheet.m_edgesAndBevels = page.m_edgesAndBevels;
    sheet.m_consistentColour = page.m_consistentColour;
    return {};
}

ZoomCheck CheckZoomChoice(int zoomMode, int zoomPosition, int originSurface, const SheetValues& sheet)
{
    if (zoomMode == 1 && (zoomPosition < 1 || zoomPosition > sheet.m_zoomCount))
        return {FormatCount("Requested zoom position is out of range!\nMust be between 1 and %d", sheet.m_zoomCount),
                ZoomBox::kZoomPosition};
    if (zoomMode == 3 && (originSurface < 1 || originSurface > sheet.m_lastSurface))
        return {FormatCount("Requested surface is out of range!\nMust be between 1 and %d", sheet.m_lastSurface),
                ZoomBox::kOriginSurface};
    return {};
}

std::string ZoomCountText(int zoomCount)
{
    return FormatCount(zoomCount == 1 ? "The lens has %d zoom position." : "The lens has %d zoom positions.",
                       zoomCount);
}
