/*
 * Runs one translation with the wizard's settings: it copies the sheet's values and the zoom and
 * origin arguments into a TranslationJob and returns the driver's result. While the driver runs,
 * the C library's number format is switched to the "C" locale.
 */
#include "gui/WizardTranslation.h"

#include <clocale>
#include <string>

#include "entry/TranslationDriver.h"
#include "entry/TranslationJob.h"
#include "wizard/DriverSheet.h"

namespace {

// Qt takes the C library's locale from the environment when it starts; the
// INR file is written with decimal points whatever the user's language.
class ClassicNumbers {
public:
    // The old name is copied into a string before the second call, as setlocale may reuse the
    // buffer it returned. The setting holds for the whole process, not just this thread.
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
    TranslationJob job;
    job.m_inputPath = sheet.m_inputPath;
    job.m_outputPath = sheet.m_outputPath;
    job.m_wavelengthCount = sheet.m_wavelengthCount;
    job.m_fieldCount = sheet.m_fieldCount;
    job.m_zoomCount = sheet.m_zoomCount;
    job.m_mirrorReflectivity = sheet.m_mirrorReflectivity;
    job.m_translateDummies = sheet.m_translateDummies;
    job.m_edgesAndBevels = sheet.m_edgesAndBevels;
    job.m_consistentColour = sheet.m_consistentColour;
    job.m_promptApertures = sheet.m_promptApertures;
    job.m_defaultSemiDiameter = sheet.m_defaultSemiDiameter;
    job.m_coatingMode = sheet.m_coatingMode;
    job.m_annotate = sheet.m_annotate;
    job.m_zoomMode = zoomMode;
    job.m_zoomPosition = zoomPosition;
    job.m_originSurface = originSurface;
    // Must be a named object: a temporary would restore the locale before Run() starts. As a local
    // it restores it on every way out, exceptions included.
    ClassicNumbers numbers;
    return TranslationDriver(job, ui, host).Run();
}
