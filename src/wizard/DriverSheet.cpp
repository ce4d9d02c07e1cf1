/*
 * Tries the sequence extension first, then any other extension, then falls back to appending.
 */
#include "wizard/DriverSheet.h"

#include "text/Keyword.h"
#include "text/Paths.h"

std::string DefaultInrPath(const std::string& path)
{
    const auto seq = keyword::Find(path, ".SEQ");
    // Cutting three characters keeps the dot: lens.seq gives lens.inr.
    if (seq != std::string::npos && seq + 4 == path.size()) return path.substr(0, path.size() - 3) + "inr";

    const std::size_t dot = ExtensionDot(path);
    if (dot != std::string::npos) return path.substr(0, dot) + ".inr";
    return path + ".inr";
}
