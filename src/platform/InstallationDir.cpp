#include "platform/InstallationDir.h"

#include "platform/FileNames.h"

#ifdef _WIN32
#include <windows.h>

std::string InstallationDirFromRegistry()
{
    const std::wstring keyPath = WideFromUtf8(kInstallationDirKey), valueName = WideFromUtf8(kInstallationDirValue);
    const wchar_t* const key = keyPath.c_str();
    const wchar_t* const value = valueName.c_str();
    // A 64-bit installation writes the 64-bit view; an older 32-bit one the
    // other. The view is chosen when the key is opened (RegGetValueW's own
    // view flags need Windows 10).
    for (const REGSAM view : {REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}}) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) continue;
        // RRF_RT_REG_SZ takes REG_EXPAND_SZ values too, expanded.
        const DWORD flags = RRF_RT_REG_SZ;
        DWORD bytes = 0;
        std::wstring text;
        LSTATUS status = RegGetValueW(opened, nullptr, value, flags, nullptr, nullptr, &bytes);
        if (status == ERROR_SUCCESS) {
            text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
            bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
            status = RegGetValueW(opened, nullptr, value, flags, nullptr, text.data(), &bytes);
        }
        RegCloseKey(opened);
        if (status != ERROR_SUCCESS) continue;
        text.resize(wcsnlen(text.c_str(), text.size()));
        return Utf8FromWide(text);
    }
    return {};
}

std::string LumaraInstallationDir()
{
    if (const auto dir = EnvironmentValue("LUMARA_INSTALLATION_DIR"); dir && !dir->empty()) return *dir;
    return InstallationDirFromRegistry();
}

#else

std::string LumaraInstallationDir()
{
    return EnvironmentValue("LUMARA_INSTALLATION_DIR").value_or("");
}

#endif
