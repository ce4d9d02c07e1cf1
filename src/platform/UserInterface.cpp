#include "platform/UserInterface.h"

#include <cmath>
#include <cstdio>

std::string ValidateApertureAnswer(const ApertureRequest& request)
{
    // Not "<= 0" alone: a NaN typed into a box must be refused as well.
    if (!(request.m_xSemi > 0.0)) return "Radial or X Semidiameter must be greater than 0";
    if (!(request.m_ySemi > 0.0)) return "Y Semidiameter must be greater than 0";
    return {};
}

// A whole number from 10 to 1000000; NaN fails every comparison.
bool IsValidCpcEdgePoints(double edgePoints)
{
    return edgePoints == std::floor(edgePoints) && edgePoints >= 10 && edgePoints <= 1000000;
}

std::string ApertureDialogTitle(int surfaceNumber, const std::string& label)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Setting Aperture for CODE V Surface %d", surfaceNumber);
    std::string title = buffer;
    if (!label.empty()) title += " (" + label + ")";
    return title;
}

std::string CpcDialogTitle(int surfaceNumber)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "CPC Sampling for CODE V Surface %d", surfaceNumber);
    return buffer;
}
