#include "frontend/WizardTranslation.h"

#include <clocale>
#include <string>

#include "entry/Translate.h"
#include "frontend/DriverSheet.h"
#include "frontend/FinishMessages.h"

namespace {

// A toolkit may take the C library's locale from the environment when it
// starts; the INR file is written with decimal points whatever the user's
// language.
class ClassicNumbers {
public:
    ClassicNumbers() : m_old(std::setlocale(LC_NUMERIC, nullptr)) { std::setlocale(LC_NUMERIC, "C"); }
    ~ClassicNumbers() { std::setlocale(LC_NUMERIC, m_old.c_str()); }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    std::string m_old;
};

}  // namespace

bool TranslateFromWizard(const SheetValues& sheet, int zoomMode, int zoomPosition, int originSurface,
                         UserInterface& ui, HostState* host)
{
    TranslationOptions options;
    options.m_inputPath = sheet.m_inputPath;
    options.m_outputPath = sheet.m_outputPath;
    options.m_mirrorReflectivity = sheet.m_mirrorReflectivity;
    options.m_translateDummies = sheet.m_translateDummies;
    options.m_edgesAndBevels = sheet.m_edgesAndBevels;
    options.m_consistentColour = sheet.m_consistentColour;
    options.m_promptApertures = sheet.m_promptApertures;
    options.m_estimateApertures = sheet.m_estimateApertures;
    options.m_glassDataPath = sheet.m_glassDataPath;
    options.m_defaultSemiDiameter = sheet.m_defaultSemiDiameter;
    options.m_coatingMode = sheet.m_coatingMode;
    options.m_annotate = sheet.m_annotate;
    options.m_zoomMode = zoomMode;
    options.m_zoomPosition = zoomPosition;
    options.m_originSurface = originSurface;
    const ReadingContext counts = sheet.Counts();
    ClassicNumbers numbers;
    FinishMessages messages(ui, sheet.m_scanNotes);
    const TranslationResult result = Translate(options, messages, &counts, host);
    if (result.m_ok) messages.End(result.m_defaultApertures, sheet.m_defaultSemiDiameter);
    return result.m_ok;
}
