#include "text/Paths.h"

std::size_t FileNameStart(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t ExtensionDot(std::string_view path)
{
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string_view::npos && dot >= FileNameStart(path) ? dot : std::string_view::npos;
}
