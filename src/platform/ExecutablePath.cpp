/*
 * Finds the folders of the program and of the module holding this code, with error codes instead
 * of exceptions, so failure gives an empty string.
 */
#include "platform/ExecutablePath.h"

#include <dlfcn.h>
#include <filesystem>

std::string ExecutableDir(const char* argv0)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path().string();
    if (argv0 == nullptr || *argv0 == '\0') return {};
    const fs::path started(argv0);
    // A bare name was found through PATH; making it absolute would wrongly give the current
    // folder.
    if (!started.has_parent_path()) return {};
    const fs::path absolute = fs::absolute(started, ec);
    return ec ? std::string() : absolute.parent_path().string();
}

std::string ModuleDir()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleDir), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::string() : file.parent_path().string();
}
