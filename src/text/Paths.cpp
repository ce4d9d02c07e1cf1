#include "text/Paths.h"

std::size_t FileNameStart(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) return slash + 1;
#ifdef _WIN32
    // A drive without a folder ("C:lens.seq") is not part of the name.
    const bool letter = path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (letter && path[1] == ':') return 2;
#endif
    return 0;
}

std::size_t ExtensionDot(std::string_view path)
{
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string_view::npos && dot >= FileNameStart(path) ? dot : std::string_view::npos;
}
