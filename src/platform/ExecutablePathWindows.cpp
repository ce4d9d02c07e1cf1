#include "platform/ExecutablePath.h"

#include <string>

#include <windows.h>

#include "platform/FileNames.h"

namespace {

std::string FolderOfModule(HMODULE module)
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        if (name.size() >= 32768) return {};  // longer than any Windows path
        name.resize(name.size() * 2);
    }
    return Utf8FromPath(std::filesystem::path(name).parent_path());
}

}  // namespace

std::string ExecutableDir(const char* /*argv0*/)
{
    return FolderOfModule(nullptr);
}

std::string ModuleDir()
{
    // The module that holds this function, which is the plug-in library
    // when a host has loaded it.
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ModuleDir), &self))
        return {};
    return FolderOfModule(self);
}
