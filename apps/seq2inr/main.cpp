// seq2inr: translate lens sequence files into LUMARA command scripts.

#include <iostream>

#include "Batch.h"
#include "CommandLine.h"

int main(int argc, char** argv)
{
    CliOptions options;
    const std::string error = ParseCommandLine(argc, argv, options);
    if (!error.empty()) {
        std::cerr << "seq2inr: " << error << "\nTry 'seq2inr --help'.\n";
        return 2;
    }
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << VersionText();
        return 0;
    }
    return RunInputs(options, argc > 0 ? argv[0] : nullptr);
}
