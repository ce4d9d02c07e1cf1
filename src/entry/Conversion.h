#pragma once

#include <string>

// The plug-in entry a host program calls. The low 16 bits of command select
// the action; see Conversion.cpp.
// The only symbol the plug-in library exports.
#ifdef _WIN32
#define SEQ2INR_EXPORT __declspec(dllexport)
#else
#define SEQ2INR_EXPORT __attribute__((visibility("default")))
#endif
extern "C" SEQ2INR_EXPORT int Conversion(void* parentWindow, unsigned int command, int param, char* buffer);

// The wizard back end that command 0 runs; it returns 1 when the user
// cancelled and 0 after Finish. Without one, command 0 reports a cancel.
using WizardRunner = int (*)(void* parentWindow);
extern "C" void SetConversionWizard(WizardRunner runner);

// What the plug-in protocol keeps for the host between calls. Only the entry
// and the wizard read or write it; the engine never sees it.
struct HostState {
    std::string m_inputPath;
    std::string m_outputPath;
    int m_inputFlag = 0;  // set once the host supplied the input file
    // The glass catalogs' folder the user named in a wizard, used by the
    // wizards after it as the environment variable is by the command line.
    std::string m_catalogDir;
    bool m_catalogDirChosen = false;
};
// The host's texts and flag, kept from load to unload.
HostState& ConversionHostState();
