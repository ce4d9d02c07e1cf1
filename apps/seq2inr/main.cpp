// seq2inr: translate lens sequence files into LUMARA command scripts.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Batch.h"
#include "CommandLine.h"
#include "platform/ConsoleText.h"
#include "platform/SignalCleanup.h"

namespace {

// Returns 2 for a usage error and 0 for help or version; otherwise the status comes from
// RunInputs. A usage error wins over --help.
int Run(int argc, char** argv)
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

}  // namespace

int main(int argc, char** argv)
{
    InstallTempFileCleanup();
    UseUtf8StandardStreams();
    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::vector<char*> utf8Argv;
    // The pointers refer to text owned by arguments, which must stay unchanged until Run returns.
    // The closing null follows the argv convention and is left out of the count.
    for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
    utf8Argv.push_back(nullptr);
    int status = Run(static_cast<int>(arguments.size()), utf8Argv.data());
    // Output that did not arrive is a failure (a full disk, a closed pipe).
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        // Saved first, since writing to cerr may change errno.
        const int error = errno;
        std::cerr << "seq2inr: cannot write to standard output: " << std::strerror(error) << '\n';
        // Only success is turned into 1; a usage error keeps its 2.
        if (status == 0) status = 1;
    }
    return status;
}
