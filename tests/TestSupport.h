#pragma once

#include <memory>
#include <optional>
#include <string>

#include "entry/TranslationOptions.h"
#include "lens/Lens.h"
#include "platform/ScriptedUi.h"
#include "seqread/ReadingContext.h"

// Reads sequence text into a lens the way the reading pass of a translation
// does, with the counts taken by the pre-scan. options are those a test
// prepares zoom positions with.
struct ReadResult {
    Lens lens;
    ReadingContext counts;
    TranslationOptions options;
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
