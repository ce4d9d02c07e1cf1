#pragma once

#include <string>

// The LUMARA installation folder: $LUMARA_INSTALLATION_DIR when it is set;
// otherwise on Windows the registry value "InstallationDir" of
// HKEY_LOCAL_MACHINE\SOFTWARE\Veltrane\LUMARA\801.1 (the 64-bit view of the
// registry first, then the 32-bit one). Empty when none of them tells.
std::string LumaraInstallationDir();

// That key below HKEY_LOCAL_MACHINE, and the value's name (also for the help).
inline constexpr const char* kInstallationDirKey = "SOFTWARE\\Veltrane\\LUMARA\\801.1";
inline constexpr const char* kInstallationDirValue = "InstallationDir";

#ifdef _WIN32
// The registry value alone, for tests.
std::string InstallationDirFromRegistry();
#endif
