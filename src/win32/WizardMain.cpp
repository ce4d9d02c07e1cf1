// seq2inr-wizard: the translation wizard as a Windows program.
//   seq2inr-wizard [FILE.seq]

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "entry/Conversion.h"
#include "win32/Win32Ui.h"
#include "win32/WideText.h"
#include "win32/WizardRunner.h"

// Takes at most one lens path and returns the wizard's result as the exit code; the help text ends
// with 0, an unexpected argument with 2.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    // Null on failure: the loop is then skipped and the wizard starts without a lens. Entry 0 is
    // the program itself.
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::string lens;
    for (int i = 1; argv != nullptr && i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            ShowTranslatorMessage(nullptr, "Usage: seq2inr-wizard [FILE.seq]\n"
                                           "Translate a lens sequence file into a LUMARA INR command script, step by step.");
            LocalFree(argv);
            return 0;
        }
        // Refuses a second path and unknown options, while a lone "-" passes as a file name.
        if (!lens.empty() || (arg.size() > 1 && arg[0] == L'-')) {
            ShowTranslatorMessage(nullptr, "Unexpected argument '" + Narrow(arg) + "'.\nUsage: seq2inr-wizard [FILE.seq]");
            LocalFree(argv);
            return 2;
        }
        lens = Narrow(arg);
    }
    LocalFree(argv);
    // A desktop user is no host: the file stays open to change.
    HostState host;
    return RunConversionWizard(nullptr, host, lens);
}
