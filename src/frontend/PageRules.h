#pragma once

#include <string>

#include "frontend/DriverSheet.h"

// The rules of the three wizard steps that do not depend on widgets: when a
// page may be left, what it tells the user, and what it hands to the sheet.

// Text typed into a number box; surrounding blanks are allowed.
bool ReadNumberBox(const std::string& text, double& value);
// A whole number that fits an int.
bool ReadWholeNumberBox(const std::string& text, int& value);

// Messages of the number checks every number box makes.
extern const char* const kNotANumberMessage;
extern const char* const kNotAWholeNumberMessage;

// Step 1: pressing Next.
struct Step1Decision {
    std::string m_message;  // shown first; the report is then emptied
    bool m_rescan = false;  // empty the report and scan the file again, staying
    bool m_leave = false;
};
// path is the edit box text, canOpen whether it can be read; prescanned is
// the page's flag and is updated; the counts are those of the last scan.
Step1Decision LeaveStep1(const std::string& path, bool canOpen, bool& prescanned, int wavelengthCount,
                         int fieldCount, SheetValues& sheet);

// Step 2: the values of its controls.
struct Step2Values {
    std::string m_outputPath;
    int m_annotate = 0;
    int m_translateDummies = 0;
    int m_edgesAndBevels = 1;
    int m_consistentColour = 1;
    // 0 prompt, 1 default semidiameter, 2 estimated from the paraxial rays
    // (the default semidiameter where the rays give none).
    int m_apertureChoice = 0;
    double m_defaultSemiDiameter = 1.0;
    int m_coatingMode = 0;  // 0 idealized, 1 Fresnel
    double m_mirrorReflectivity = 1.0;
};
// Step 2 shown: true when its INR box is to take the sheet's INR path, the
// first time and after a different sequence file was chosen in step 1;
// otherwise the box keeps what it holds, typed or chosen. shownChoice is the
// page's memory of the choice it last showed.
bool Step2TakesSheetPath(const SheetValues& sheet, int& shownChoice);

// Pressing Next with numbers already read: the message that keeps the page,
// or empty once the values went into the sheet. The host output path takes
// the typed INR path as soon as it is not empty.
std::string LeaveStep2(Step2Values& page, SheetValues& sheet, std::string& hostOutputPath);

// Step 3: which number box a zoom mode uses.
inline bool ZoomPositionEnabled(int zoomMode) { return zoomMode == 1; }
inline bool OriginSurfaceEnabled(int zoomMode) { return zoomMode == 3; }

enum class ZoomBox { kNone, kZoomPosition, kOriginSurface };
struct ZoomCheck {
    std::string m_message;  // empty when the values can be translated
    ZoomBox m_focus = ZoomBox::kNone;
};
ZoomCheck CheckZoomChoice(int zoomMode, int zoomPosition, int originSurface, const SheetValues& sheet);
// Finish, once the check passed, translates; the wizard closes only when
// every file was written, and otherwise stays on step 3 with every value.

// Step 3: the notice above the zoom choice.
extern const char* const kMediaNotice;
// Step 3: how many zoom positions the last scan found, above the choice.
std::string ZoomCountText(int zoomCount);
