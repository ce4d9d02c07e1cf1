#pragma once

#include <memory>
#include <optional>
#include <string>

#include "entry/TranslationJob.h"
#include "platform/ScriptedUi.h"

// Reads sequence text into a job the way the driver's reading pass does,
// with the counts taken by the pre-scan.
struct ReadResult {
    TranslationJob job;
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
