// Part of the plug-in library only: gives command 0 its wizard.
#include "entry/Conversion.h"
#include "gui/WizardRunner.h"

namespace {

int RunForHost(void* parentWindow)
{
    return RunConversionWizard(parentWindow, ConversionHostState());
}

[[maybe_unused]] const bool g_registered = (SetConversionWizard(&RunForHost), true);

}  // namespace
