/*
 * Builds the object-name prefix in one pass over the bytes between the last slash, of either kind,
 * and the last dot.
 */
#include "inrwrite/NamePrefix.h"

std::string NamePrefixFromPath(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.find_last_of('.');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // A dot before the last slash belongs to a directory, so "run.1/lens" gives an empty prefix.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string out;
    for (std::size_t i = start; i < dot; ++i) {
        char c = path[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\'' || c == '"' || c == ';' || c == '.' || u < 0x20 || u == 0x7f) c = '_';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out += c;
    }
    return out;
}
