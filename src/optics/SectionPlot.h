#pragma once

#include <array>
#include <string>
#include <vector>

#include "optics/OpticalLens.h"
#include "optics/ParaxialTrace.h"

// An SVG drawing of the lens's YZ section as the INR file models it: every
// surface's profile over its semi-aperture, element edges, mirrors hatched on
// their back, the marginal and chief rays of the paraxial trace and a scale bar.
std::string DrawSection(const OpticalLens& lens, const ParaxialTrace& trace, const std::string& caption);

// Where a paraxial ray that leaves surface 1 at height y1 with slope u0 meets
// each surface as placed, as (z, y) in global coordinates: the ray turns at
// each surface's tangent plane by the surface's paraxial power.
std::vector<std::array<double, 2>> FollowPlacedRay(const OpticalLens& lens, const ParaxialTrace& trace, double y1,
                                                   double u0);
