#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lens/Lens.h"
#include "platform/ScriptedUi.h"
#include "prepare/TranslationRequest.h"
#include "seqread/ReadingContext.h"

// Reads sequence text into a lens the way the reading pass of a translation
// does, with the counts taken by the pre-scan. options are those a test
// prepares zoom positions with.
struct ReadResult {
    Lens lens;
    ReadingContext counts;
    TranslationRequest options;
    ScriptedUi ui;
};
std::unique_ptr<ReadResult> ReadLens(const std::string& text, ScriptedUi ui = {});

// Temporary folder removed at the end of a test.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::string m_path;
};
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
// A text file as a text-mode read gives it: on Windows each CR LF as LF.
std::string ReadTextFile(const std::string& path);

// Sets (or with nullptr unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The seq2inr program run with args, input on its standard input and env
// (assignments for the shell) before it.
struct CliResult {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
    double cpuSeconds = 0.0;  // user and system time the program took
};
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& env = "SOURCE_DATE_EPOCH=0");
// A shell word of text.
std::string Quote(const std::string& text);
// User and system time this process has taken so far, in seconds: unlike the
// clock on the wall, it hardly grows when the machine is busy.
double ProcessCpuSeconds();
