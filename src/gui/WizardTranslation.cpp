#include "gui/WizardTranslation.h"

#include "entry/TranslationDriver.h"
#include "entry/TranslationJob.h"
#include "wizard/DriverSheet.h"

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
    return TranslationDriver(job, ui, host).Run();
}
