// Part of the plug-in library only: gives command 0 its wizard.
#include "entry/Conversion.h"
#include "win32/WizardRunner.h"

namespace {

int RunForHost(void* parentWindow)
{
    return RunConversionWizard(static_cast<HWND>(parentWindow), ConversionHostState());
}

[[maybe_unused]] const bool g_registered = (SetConversionWizard(&RunForHost), true);

}  // namespace
