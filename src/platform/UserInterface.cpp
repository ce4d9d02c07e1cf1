/*
 * Holds the checks and wording shared by the aperture and CPC prompts. The functions keep no
 * state: each works from its arguments and returns text or a verdict, and an empty string means
 * either an acceptable answer or nothing to show.
 */
#include "platform/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/NumberText.h"

std::string ValidateApertureAnswer(const ApertureRequest& request)
{
    // Not "<= 0" alone: a NaN typed into a box must be refused as well.
    if (!(request.m_xSemi > 0.0)) return "Radial or X Semidiameter must be greater than 0";
    // Y is checked for every aperture type, so a circular or square answer also needs a positive
    // Y, although only X is then used.
    if (!(request.m_ySemi > 0.0)) return "Y Semidiameter must be greater than 0";
    return {};
}

// NaN fails every comparison.
bool IsValidCpcEdgePoints(double edgePoints)
{
    // Infinity equals its own floor, so it is the upper bound that refuses it; 10.5 fails the
    // first comparison.
    return edgePoints == std::floor(edgePoints) && edgePoints >= kFewestCpcEdgePoints &&
           edgePoints <= kMostCpcEdgePoints;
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

std::string ApertureProgressText(const ApertureRequest& request)
{
    if (request.m_askedCount <= 0) return {};
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "surface %d, %d of %d", request.m_surfaceNumber, request.m_askedIndex,
                  request.m_askedCount);
    return buffer;
}

std::string ApertureEstimateText(const ApertureRequest& request)
{
    const double v = request.m_estimate;
    // The logarithm below needs a positive, finite value.
    if (!(v > 0.0) || !std::isfinite(v)) return {};
    // Four significant digits in fixed notation: 35.74, 0.01234, 1235; in
    // exponent form where fixed notation would be long.
    const int decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(v))), 0, 6);
    // For 35.74 the logarithm's floor is 1, which leaves 2 decimals; for 0.01234 it is -2, which
    // gives 5.
    return "Estimated from the rays: " + MessageNumber(v, v < 1e15 ? decimals : 3);
}
