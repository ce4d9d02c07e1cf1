#include "wizard/DriverSheet.h"

#include "text/Keyword.h"

std::string DefaultInrPath(const std::string& path)
{
    const auto seq = keyword::Find(path, ".SEQ");
    if (seq != std::string::npos && seq + 4 == path.size()) return path.substr(0, path.size() - 3) + "inr";

    // A slash ends a folder name as a backslash does.
    const auto dot = path.find_last_of('.');
    const auto separator = path.find_last_of("/\\");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        return path.substr(0, dot) + ".inr";
    return path + ".inr";
}
