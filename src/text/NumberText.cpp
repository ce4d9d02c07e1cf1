#include "text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string MessageNumber(double value, int decimals)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0.0 ? "-inf" : "inf";
    decimals = std::clamp(decimals, 0, 17);
    // At most 16 digits before the point, 17 after it, or a short exponent form.
    char text[48];
    std::snprintf(text, sizeof text, std::fabs(value) < 1e15 ? "%.*f" : "%.*e", decimals, value);
    return text;
}
