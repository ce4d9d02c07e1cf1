#include "frontend/WizardTranslation.h"

#include <clocale>
#include <new>
#include <string>

#include "entry/Conversion.h"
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

TranslationResult TranslateForHost(TranslationRequest request, UserInterface& ui, const ReadingContext* counts,
                                   HostState* host)
{
    if (host) request.m_hostNamedInput = host->m_inputFlag != 0;
    TranslationResult result = Translate(request, ui, counts);
    if (host && !result.m_filesWritten.empty()) host->m_outputPath = result.m_filesWritten.front();
    return result;
}

bool TranslateFromWizard(const SheetValues& sheet, UserInterface& ui, HostState* host)
{
    const ReadingContext counts = sheet.Counts();
    ClassicNumbers numbers;
    FinishMessages messages(ui, sheet.m_scanNotes);
    TranslationResult result;
    try {
        result = TranslateForHost(sheet.m_request, messages, &counts, host);
    } catch (const std::bad_alloc&) {
        // A lens too large for the memory ends its translation, not the host.
        messages.ShowMessage("There is not enough memory to translate " + sheet.m_request.m_inputPath);
        return false;
    }
    if (result.m_ok) messages.End(result.m_defaultApertures, sheet.m_request.m_defaultSemiDiameter);
    return result.m_ok;
}
