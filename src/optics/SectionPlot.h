#pragma once

#include <string>

#include "optics/OpticalLens.h"
#include "optics/ParaxialTrace.h"

// An SVG drawing of the lens's YZ section as the INR file models it: every
// surface's profile over its semi-aperture, element edges, mirrors hatched on
// their back, the marginal and chief rays of the paraxial trace and a scale bar.
std::string DrawSection(const OpticalLens& lens, const ParaxialTrace& trace, const std::string& caption);
