#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

#include "entry/Translate.h"

std::unique_ptr<ReadResult> ReadLens(const std::string& text, ScriptedUi ui)
{
    auto result = std::make_unique<ReadResult>();
    result->ui = std::move(ui);
    LensRead read = ReadLensText(text, result->ui);
    result->lens = std::move(read.m_lens);
    result->counts = read.m_counts;
    return result;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "seq2inr-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name, m_old->c_str(), 1);
    else
        unsetenv(m_name);
}

std::string Quote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& input, const std::string& env)
{
    TempDir io;
    WriteFile(io.Path("in"), input);
    std::string command = env;
    command.append(" ").append(Quote(SEQ2INR_BINARY));
    for (const auto& a : args) command.append(" ").append(Quote(a));
    command.append(" <").append(Quote(io.Path("in")));
    command.append(" >").append(Quote(io.Path("out")));
    command.append(" 2>").append(Quote(io.Path("err")));
    const int raw = std::system(command.c_str());
    CliResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile(io.Path("out"));
    r.err = ReadFile(io.Path("err"));
    return r;
}
