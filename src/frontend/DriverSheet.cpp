/*
 * Small helpers for the wizard's pages: they derive a default output path, a help topic and the
 * installation folder.
 */
#include "frontend/DriverSheet.h"

#include <cstdlib>

#include "platform/InstallationDir.h"
#include "text/Keyword.h"
#include "text/Paths.h"

std::string DefaultInrPath(const std::string& path)
{
    const auto seq = keyword::Find(path, ".SEQ");
    // The dot is kept: in "a.SEQ" it is found at 1, 1 + 4 is the length 5, and "a." gains "inr".
    if (seq != std::string::npos && seq + 4 == path.size()) return path.substr(0, path.size() - 3) + "inr";

    const std::size_t dot = ExtensionDot(path);
    if (dot != std::string::npos) return path.substr(0, dot) + ".inr";
    return path + ".inr";
}

std::string HelpTopic(int pageIndex)
{
    // One page per step; any other index names the fourth topic.
    const int step = pageIndex >= 0 && pageIndex <= 2 ? pageIndex + 1 : 4;
    return "Task/CODE_V_to_LUMARA_Translation_Step_" + std::to_string(step) + "-task.html";
}

std::string ReadInstallationDir()
{
    return LumaraInstallationDir();
}
