// seq2inr-wizard: the translation wizard as a desktop program.

#include <cstdio>
#include <cstring>
#include <string>

#include "entry/Conversion.h"
#include "gui/WizardRunner.h"

int main(int argc, char** argv)
{
    std::string lens;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("Usage: seq2inr-wizard [FILE.seq]\n"
                      "Translate a lens sequence file into a LUMARA INR command script, step by step.");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("seq2inr-wizard 0.1.0");
            return 0;
        }
        if (!lens.empty() || (argv[i][0] == '-' && argv[i][1] != '\0')) {
            std::fprintf(stderr, "seq2inr-wizard: unexpected argument '%s'\nTry 'seq2inr-wizard --help'.\n", argv[i]);
            return 2;
        }
        lens = argv[i];
    }
    // A desktop user is no host: the file stays open to change.
    HostState host;
    return RunConversionWizard(nullptr, host, lens);
}
