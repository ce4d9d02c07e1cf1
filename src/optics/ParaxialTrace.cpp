/*
 * Traces a lens to first order and derives its focal lengths, pupils, aperture, image position and
 * field from a few rays. The surfaces are first reduced to signed indices, powers and thicknesses.
 * Because paraxial rays are linear, just two basis rays are traced through that system, and the
 * marginal and chief rays are scaled sums of them. The entrance pupil has to be known before
 * either ray can be scaled, which fixes the order of the steps. A failed step returns early with a
 * reason, while simplifications the trace makes are recorded as notes.
 */
#include "optics/ParaxialTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "optics/MediumIndex.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDLine = 587.56;
// Below this a height, slope or power counts as zero. It is mostly an absolute limit, suited to
// rays of unit height or unit slope.
constexpr double kTiny = 1e-14;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Heights at every surface and slopes after every surface.
struct Ray {
    // Both are indexed by surface; u[k] is the slope in the space after surface k, so u[0] belongs
    // to object space.
    std::vector<double> y, u;
};

// All vectors run from object to image. The indices carry a sign: they are negative after an odd
// number of mirrors, which lets one refraction formula serve mirrors too.
struct System {
    int last = 0;  // image surface
    std::vector<double> n, power, t;
};

// A ray leaving the object side with height y1 at surface 1 and slope u0.
Ray Trace(const System& s, double y1, double u0)
{
    Ray r;
    r.y.assign(s.last + 1, 0.0);
    r.u.assign(s.last + 1, 0.0);
    r.u[0] = u0;
    // Runs the ray back from surface 1 to the object plane.
    r.y[0] = y1 - u0 * s.t[0];
    r.y[1] = y1;
    for (int k = 1; k < s.last; ++k) {
        // Refraction is n'u' = n u - y * power, then a straight step to the next surface. With y =
        // 1, u = 0, power 0.01, index 1.5 behind and thickness 5, the slope becomes -0.00667 and
        // the next height 0.9667.
        const double nu = s.n[k - 1] * r.u[k - 1] - r.y[k] * s.power[k];
        r.u[k] = nu / s.n[k];
        r.y[k + 1] = r.y[k] + s.t[k] * r.u[k];
    }
    // The image surface's own thickness moves it off the last surface's
    // distance: a defocus, as the INR file places it.
    r.y[s.last] += s.t[s.last] * r.u[s.last - 1];
    // The image surface does not bend the ray.
    r.u[s.last] = r.u[s.last - 1];
    return r;
}

// Weighted sum of two rays through the same system, itself a valid ray by linearity. Both must
// have the same length; a weight of 0 makes it a plain scaling.
Ray Combine(const Ray& a, double ka, const Ray& b, double kb)
{
    Ray r = a;
    for (std::size_t i = 0; i < r.y.size(); ++i) {
        r.y[i] = ka * a.y[i] + kb * b.y[i];
        r.u[i] = ka * a.u[i] + kb * b.u[i];
    }
    return r;
}

std::string SurfaceList(const std::vector<int>& surfaces)
{
    std::string text;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        // Names six surfaces at most to keep the note short.
        if (i == 6) return text + ", ...";
        text += (i ? ", " : "") + std::to_string(surfaces[i]);
    }
    return text;
}

// Works on a copy, so the notes and values gathered up to the failure reach the caller together
// with the reason.
ParaxialTrace Fail(ParaxialTrace t, const std::string& reason)
{
    t.m_ok = false;
    t.m_reason = reason;
    return t;
}

}  // namespace

double ParaxialTrace::BeamSemiAperture(std::size_t i) const
{
    // The chief ray of the field farthest from the axis bounds the beam; the traced chief ray
    // stands in when no such list was filled.
    const std::vector<double>& chief = m_yChiefWidest.size() == m_yChief.size() ? m_yChiefWidest : m_yChief;
    if (i >= m_yMarginal.size() || i >= chief.size()) return 0.0;
    const double v = std::fabs(m_yMarginal[i]) + std::fabs(chief[i]);
    // The object surface of an infinitely distant object holds NaN heights and so gives 0, like an
    // index out of range.
    return std::isfinite(v) ? v : 0.0;
}

ParaxialTrace TraceParaxial(const OpticalLens& lens, MediumIndex& media)
{
    ParaxialTrace out;
    const int last = static_cast<int>(lens.m_surfaces.size()) - 1;
    if (last < 2) return Fail(out, "The lens has no surface between the object and the image.");

    out.m_wavelength = lens.m_referenceWavelength;
    // Written as a negated comparison so that NaN also takes the default.
    if (!(out.m_wavelength > 0.0) || !std::isfinite(out.m_wavelength)) {
        out.m_wavelength = kDLine;
        out.m_notes.push_back("No reference wavelength is given; the trace uses 587.56 nm.");
    }

    System s;
    s.last = last;
    s.n.assign(last + 1, 1.0);
    s.power.assign(last + 1, 0.0);
    s.t.assign(last + 1, 0.0);
    out.m_index.assign(last + 1, 1.0);
    std::vector<int> decentered;
    // Flips at each mirror, so that media behind an odd number of mirrors get negative indices.
    double sign = 1.0;
    for (int k = 0; k <= last; ++k) {
        const OpticalSurface& surface = lens.m_surfaces[k];
        if (!std::isfinite(surface.m_radius) || !std::isfinite(surface.m_thickness) ||
            !std::isfinite(surface.m_thinLensFocalLength)) {
            return Fail(out, "Surface " + std::to_string(k) + " has a value that is not a finite number.");
        }
        s.t[k] = surface.m_thickness;
        if (k > 0 && k < last && surface.m_mirror) {
            sign = -sign;
            // Reflection is refraction into the negative of the index in front. A mirror of radius
            // -100 in air has n' = -1 and power -0.01 * (-1 - 1) = 0.02, and the ray slope 0.02
            // over a thickness of -50 brings a unit height to 0.
            s.n[k] = -s.n[k - 1];
        } else if (k > 0 && k == last) {
            // The image surface keeps the index in front of it; its own medium is not looked up.
            s.n[k] = s.n[k - 1];
        } else {
            const MediumLookup found = media.Find(surface.m_medium, out.m_wavelength);
            if (!(found.m_index > 0.0) || !std::isfinite(found.m_index))
                return Fail(out, "Medium " + surface.m_medium + " has no index at the reference wavelength.");
            s.n[k] = sign * found.m_index;
        }
        out.m_index[k] = s.n[k];
        if (k > 0 && k < last) {
            // Radius 0 means flat, so it must not be divided by.
            const double c = surface.m_radius != 0.0 ? 1.0 / surface.m_radius : 0.0;
            s.power[k] = c * (s.n[k] - s.n[k - 1]);
            // The ideal lens adds to whatever power the radius and the index step already give.
            if (surface.m_thinLensFocalLength != 0.0) s.power[k] += 1.0 / surface.m_thinLensFocalLength;
            // With C = -0.001, order 1 and a trace at the construction wavelength this adds 0.002,
            // a focal length of 500; at other wavelengths it grows in proportion.
            if (surface.m_phaseSquare != 0.0 && surface.m_constructionWavelength > 0.0)
                s.power[k] += -2.0 * surface.m_diffractOrder * surface.m_phaseSquare * out.m_wavelength /
                              surface.m_constructionWavelength;
            if (!surface.m_ignoredPower.empty())
                out.m_notes.push_back("Surface " + std::to_string(k) + ": " + surface.m_ignoredPower + " ignored.");
        }
        if (surface.m_decentered && k > 0) decentered.push_back(k);
    }
    if (!decentered.empty())
        out.m_notes.push_back("Decenters and tilts are ignored (surface " + SurfaceList(decentered) + ").");

    out.m_power = s.power;

    const int stop = lens.m_stop;
    if (stop < 1 || stop >= last)
        return Fail(out, "The stop (surface " + std::to_string(stop) + ") is not between the object and the image.");

    FirstOrderData& fo = out.m_firstOrder;
    const double t0 = s.t[0];
    fo.m_objectDistance = t0;
    fo.m_objectAtInfinity = std::fabs(t0) >= kInfiniteObjectDistance;
    fo.m_overallLength = 0.0;
    // Stops at the last surface before the image, whose thickness belongs to the image distance.
    for (int k = 1; k + 1 < last; ++k) fo.m_overallLength += s.t[k];
    fo.m_imageSurfaceDistance = s.t[last - 1] + s.t[last];
    fo.m_totalTrack = fo.m_overallLength + fo.m_imageSurfaceDistance;

    // These two rays span all others: a ray with height y1 and slope u0 at surface 1 is y1 * a +
    // u0 * b.
    const Ray a = Trace(s, 1.0, 0.0);  // parallel to the axis at unit height
    const Ray b = Trace(s, 0.0, 1.0);  // through the vertex of surface 1 at unit slope
    const int lastLens = last - 1;
    const double nLast = s.n[lastLens];

    // Power and the focal points.
    const double alpha = nLast * a.u[lastLens], beta = nLast * b.u[lastLens];
    // A ray entering parallel at unit height leaves with n'u' = -power.
    const double power = -alpha;
    fo.m_afocal = std::fabs(power) < kTiny;
    // The focal length is -y1 / u'k, the slope angle and not n'u': behind an
    // odd number of mirrors it has the opposite sign of 1 / power.
    fo.m_efl = fo.m_afocal ? kInf : -1.0 / a.u[lastLens];
    fo.m_bfl = fo.m_afocal ? kInf : -a.y[lastLens] / a.u[lastLens];
    // The ray that leaves parallel has y1 * alpha + u0 * beta = 0 and crosses the axis at -y1 / u0
    // = beta / alpha from surface 1. For a thin lens in air this is -f, in front of it.
    fo.m_ffl = fo.m_afocal ? kInf : beta / alpha;

    // The chief ray of unit slope through the entrance pupil's centre, or the
    // ray parallel to the axis when the pupil is at infinity.
    const double yas = a.y[stop], ybs = b.y[stop];
    if (std::fabs(yas) < kTiny && std::fabs(ybs) < kTiny)
        return Fail(out, "The stop is imaged onto the object: no ray can pass through its centre.");
    // If parallel rays reach the stop at height 0, the stop lies in a focal plane of the optics
    // before it and its image is at infinity.
    const bool telecentric = std::fabs(yas) <= kTiny * std::fabs(ybs) || std::fabs(yas) < kTiny;
    // The pupil's distance from surface 1: the ray with y1 = -E and slope 1 has height -E * yas +
    // ybs = 0 at the stop. For a stop 10 behind a thin lens of focal length 50, yas = 0.8 and ybs
    // = 10, so E = 12.5.
    const double E = telecentric ? kInf : ybs / yas;
    const Ray unitChief = telecentric ? a : Combine(a, -E, b, 1.0);
    fo.m_entrancePupil = E;

    // The marginal ray.
    const bool infinite = fo.m_objectAtInfinity;
    const double n0 = std::fabs(s.n[0]);
    Ray marginal;
    if (infinite) {
        double h = 0.0;
        // The first aperture given wins, in the order EPD, NAO, FNO, NA, here and for a finite
        // object.
        if (lens.m_entrancePupilDiameter > 0.0) {
            h = 0.5 * lens.m_entrancePupilDiameter;
        } else if (lens.m_objectNA > 0.0) {
            return Fail(out, "NAO sets the aperture of an object at a finite distance, but the object is at infinity.");
        } else if (lens.m_fNumber > 0.0 || lens.m_imageNA > 0.0) {
            if (fo.m_afocal) return Fail(out, "The lens is afocal: FNO or NA cannot set its aperture.");
            // With an EFL of 100, FNO 4 and NA 0.125 both give a half-height of 12.5.
            h = lens.m_fNumber > 0.0 ? std::fabs(fo.m_efl) / (2.0 * lens.m_fNumber)
                                     : lens.m_imageNA * std::fabs(fo.m_efl);
            out.m_notes.push_back(lens.m_fNumber > 0.0 ? "The entrance pupil diameter is EFL / FNO."
                                                       : "The entrance pupil diameter is 2 NA EFL.");
        } else {
            return Fail(out, "The file gives no aperture (EPD, FNO, NA or NAO).");
        }
        marginal = Combine(a, h, b, 0.0);
    } else {
        double um = 0.0;
        // Its height at surface 1 is t0, which makes the height in the object plane 0.
        const Ray unit = Combine(a, t0, b, 1.0);  // from the axial object point at unit slope
        if (lens.m_entrancePupilDiameter > 0.0) {
            if (telecentric)
                return Fail(out, "The entrance pupil is at infinity, so EPD cannot set the aperture; give NAO.");
            const double distance = t0 + E;
            if (std::fabs(distance) < kTiny) return Fail(out, "The entrance pupil lies in the object plane.");
            // With t0 = 100, E = 12.5 and EPD 22.5 the slope is 11.25 / 112.5 = 0.1.
            um = 0.5 * lens.m_entrancePupilDiameter / distance;
        } else if (lens.m_objectNA > 0.0) {
            if (lens.m_objectNA >= n0) return Fail(out, "NAO is not smaller than the index of object space.");
            um = lens.m_objectNA / n0;
        } else if (lens.m_fNumber > 0.0 || lens.m_imageNA > 0.0) {
            // The image-side n'u' grows in proportion to the object slope. If unit slope gives w =
            // 0.5, FNO 4 needs 0.125 and so an object slope of 0.25.
            const double w = std::fabs(nLast * unit.u[lastLens]);
            if (w < kTiny) return Fail(out, "The axial image is at infinity: FNO or NA cannot set the aperture.");
            const double target = lens.m_fNumber > 0.0 ? 0.5 / lens.m_fNumber : lens.m_imageNA;
            um = target / w;
            out.m_notes.push_back(lens.m_fNumber > 0.0 ? "FNO is taken as the working f-number of the image space."
                                                       : "NA is taken as n'u' of the marginal ray in image space.");
        } else {
            return Fail(out, "The file gives no aperture (EPD, FNO, NA or NAO).");
        }
        marginal = Combine(unit, um, unit, 0.0);
    }
    if (infinite) {
        fo.m_entrancePupilDiameter = 2.0 * std::fabs(marginal.y[1]);
    } else {
        // Follows the marginal ray from surface 1 to the pupil plane, where its height is the
        // pupil's radius.
        fo.m_entrancePupilDiameter = telecentric ? kInf : 2.0 * std::fabs(marginal.y[1] + marginal.u[0] * E);
    }

    // Image and exit pupil.
    const double um = marginal.u[lastLens];
    const double w = std::fabs(nLast * um);
    fo.m_fNumber = w < kTiny ? kInf : 0.5 / w;
    // Measured from the last surface before the image to where the marginal ray meets the axis,
    // which need not be where the image surface stands.
    fo.m_imageDistance = std::fabs(um) < kTiny ? kInf : -marginal.y[lastLens] / um;
    const double uc = unitChief.u[lastLens];
    // The exit pupil lies where the chief ray crosses the axis in image space, measured from the
    // same surface.
    fo.m_exitPupil = std::fabs(uc) < kTiny ? kInf : -unitChief.y[lastLens] / uc;
    fo.m_exitPupilDiameter = std::isfinite(fo.m_exitPupil)
                                 ? 2.0 * std::fabs(marginal.y[lastLens] + fo.m_exitPupil * um)
                                 : kInf;

    // The chief ray of the field with the largest |Y| (the largest |X| when
    // every Y is 0), and the one of the field farthest from the axis for the
    // beam's size.
    const std::size_t fields = std::max(lens.m_fieldX.size(), lens.m_fieldY.size());
    // The X and Y lists may differ in length; a missing or non-finite entry counts as 0.
    auto fieldAt = [&](const std::vector<double>& v, std::size_t i) {
        const double f = i < v.size() ? v[i] : 0.0;
        return std::isfinite(f) ? f : 0.0;
    };
    double largestY = 0.0, largestX = 0.0, widest = 0.0;
    int yField = 0, xField = 0;
    for (std::size_t i = 0; i < fields; ++i) {
        const double x = std::fabs(fieldAt(lens.m_fieldX, i)), y = std::fabs(fieldAt(lens.m_fieldY, i));
        // The strict comparison keeps the first of equal fields. Magnitudes are compared, so a
        // field at Y -14 is traced as 14. Field numbers start at 1.
        if (y > largestY) largestY = y, yField = static_cast<int>(i) + 1;
        if (x > largestX) largestX = x, xField = static_cast<int>(i) + 1;
        widest = std::max(widest, std::hypot(x, y));
    }
    const double field = largestY > 0.0 ? largestY : largestX;
    fo.m_field = field;
    fo.m_fieldNumber = largestY > 0.0 ? yField : largestX > 0.0 ? xField : fields > 0 ? 1 : 0;
    if (fields == 0) out.m_notes.push_back("No field is given; the chief ray lies on the axis.");
    // A ray of zeros in the right length, which stays the chief ray when the field is on the axis.
    Ray chief = Combine(unitChief, 0.0, unitChief, 0.0);
    // For object heights with a single field X 3, Y 4 the traced ray uses 4, the widest is 5 and
    // the scale 1.25.
    double widestScale = 1.0;  // the widest field's chief ray over the traced one's
    if (field > 0.0) {
        switch (lens.m_fieldKind) {
        case kFieldAngle:
            // Tested on the widest field because its tangent is needed for the scale as well.
            if (widest >= 90.0) return Fail(out, "A field angle of 90 degrees or more has no paraxial chief ray.");
            if (telecentric) return Fail(out, "The entrance pupil is at infinity: field angles cannot be traced.");
            chief = Combine(unitChief, std::tan(field * kDegree), unitChief, 0.0);
            widestScale = std::tan(widest * kDegree) / std::tan(field * kDegree);
            break;
        case kFieldObject:
            if (infinite) return Fail(out, "Object heights need an object at a finite distance.");
            if (telecentric) {
                // With the pupil at infinity the chief ray runs parallel to the axis at the object
                // height.
                chief = Combine(unitChief, field, unitChief, 0.0);
            } else {
                const double distance = t0 + E;
                if (std::fabs(distance) < kTiny) return Fail(out, "The entrance pupil lies in the object plane.");
                // Aims from the object height at the pupil's centre: field + u0 * (t0 + E) = 0.
                const double u0 = -field / distance;
                chief = Combine(a, field + u0 * t0, b, u0);
            }
            widestScale = widest / field;
            break;
        // Takes the image height kinds: the unit chief ray's height in the paraxial image plane
        // shows how far to scale it to reach the wanted height.
        default: {
            const double height = std::isfinite(fo.m_imageDistance)
                                      ? unitChief.y[lastLens] + fo.m_imageDistance * unitChief.u[lastLens]
                                      : 0.0;
            if (std::fabs(height) < kTiny) return Fail(out, "Image heights cannot set the field of this lens.");
            chief = Combine(unitChief, field / height, unitChief, 0.0);
            widestScale = widest / field;
            if (lens.m_fieldKind == kFieldRealImage)
                out.m_notes.push_back("Real image heights are traced as paraxial image heights.");
            break;
        }
        }
    }
    // Taken in the paraxial image plane, not at the image surface, so defocus does not enter.
    fo.m_imageHeight = std::isfinite(fo.m_imageDistance)
                           ? chief.y[lastLens] + fo.m_imageDistance * chief.u[lastLens]
                           : kInf;

    out.m_yMarginal = marginal.y;
    out.m_uMarginal = marginal.u;
    out.m_yChief = chief.y;
    out.m_uChief = chief.u;
    out.m_yChiefWidest = chief.y;
    // One factor serves every surface, since the widest field's ray is a multiple of the traced
    // one.
    for (double& y : out.m_yChiefWidest) y *= widestScale;
    if (infinite) {
        // Heights in an object plane at infinity mean nothing.
        out.m_yMarginal[0] = out.m_yChief[0] = out.m_yChiefWidest[0] = kNaN;
    }
    // Starts at 1 because entry 0 may hold the NaN set just above.
    for (int k = 1; k <= last; ++k) {
        if (!std::isfinite(out.m_yMarginal[k]) || !std::isfinite(out.m_yChief[k]) ||
            !std::isfinite(out.m_uMarginal[k]) || !std::isfinite(out.m_uChief[k]))
            return Fail(out, "The paraxial rays do not stay finite (surface " + std::to_string(k) + ").");
    }
    out.m_ok = true;
    return out;
}
