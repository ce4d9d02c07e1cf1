/*
 * Traces rays through the objects of an InrModel by finding whichever surface lies next along the
 * ray instead of following a fixed surface list. The constructor places the entities in global
 * coordinates, numbers the media and builds a tree of boxes. Trace then alternates between
 * NearestPlaced, which finds the next hit through Meet, and Interact, which turns the ray and
 * changes its medium. NearestFrom serves callers that expect a step from one object to another: it
 * tests the entities near that path and falls back on the full search when its reasoning does not
 * hold. PrepareSequence fills the lists and index tables for such steps and has to finish before
 * threads share the tracer, because until then const lookups still write to shared tables.
 */
#include "inrread/NonSequentialTrace.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "geometry/SagGeometry.h"
#include "optics/MediumIndex.h"
#include "optics/RealRays.h"

namespace {

// Smallest root above tMin of a t^2 + b t + c that `valid` accepts.
template <class Valid>
bool SmallestRoot(double a, double b, double c, double tMin, Valid valid, double& t)
{
    double roots[2];
    int n = 0;
    // When a is negligible beside b and c, dividing by it would blow up rounding errors, so the
    // equation is solved as b t + c = 0. A ray along the axis of a paraboloid is such a case.
    if (std::fabs(a) < 1e-14 * (std::fabs(b) + std::fabs(c)) || a == 0.0) {
        if (b == 0.0) return false;
        roots[n++] = -c / b;
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc < 0.0) return false;
        // The stable pair of roots.
        const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
        // For t^2 - 5t + 6, disc is 1 and q is 3, so the roots are 3 / 1 = 3 and 6 / 3 = 2. Adding
        // b and the square root with equal signs avoids subtracting two nearly equal numbers. q is
        // zero when b and disc both are, and then 0 is the one root.
        roots[n++] = q / a;
        if (q != 0.0) roots[n++] = c / q;
    }
    // In ascending order the first root that passes is the nearest one. A root exactly at tMin
    // does not count.
    std::sort(roots, roots + n);
    for (int k = 0; k < n; ++k)
        if (roots[k] > tMin && std::isfinite(roots[k]) && valid(roots[k])) {
            t = roots[k];
            return true;
        }
    return false;
}

// The conic part of a surface's sag at squared radius rho2; false off the shape.
bool ConicSag(double c, double k, double rho2, double& sag)
{
    // For c = 0.1, k = 0 and rho2 = 36, root is 0.64 and the sag 3.6 / 1.8 = 2, which is the depth
    // of a sphere of radius 10 at height 6. Beyond height 10 root turns negative: the sphere has
    // no point there, and sag is left as it was.
    const double root = 1.0 - (1.0 + k) * c * c * rho2;
    if (root < 0.0) return false;
    sag = c * rho2 / (1.0 + std::sqrt(root));
    return true;
}

double Power(double r, int n)
{
    double p = 1.0;
    for (int k = 0; k < n; ++k) p *= r;
    return p;
}

// Sag of an entity's surface at (x, y) of its frame, from its vertex.
bool EntitySag(const InrEntity& e, double x, double y, double& sag)
{
    // A radius of 0 stands for a flat surface, so the curvature becomes 0 and nothing is divided
    // by zero. A user sag brings its curvature directly.
    const double c = e.m_kind == InrEntity::Kind::kUserSag ? e.m_curvature
                                                           : (e.m_radius == 0.0 ? 0.0 : 1.0 / e.m_radius);
    if (e.m_kind == InrEntity::Kind::kPlane || e.m_kind == InrEntity::Kind::kIdealLens) {
        sag = 0.0;
        return true;
    }
    // The geometry layer gives the whole sag of such a shape, so the conic and the powers below
    // are not added. A result that is not finite counts as off the shape.
    if (e.m_sag) {
        sag = SurfaceSag(*e.m_sag, x, y);
        return std::isfinite(sag);
    }
    if (!ConicSag(c, e.m_conic, e.m_scaleX * x * x + e.m_scaleY * y * y, sag)) return false;
    if (e.m_powers.empty()) return true;
    const double r = std::hypot(x, y);
    // Entry j multiplies r^(j+1), so the first entry is the linear term. With 1e-4 at j = 3 and r
    // = 10, the sag grows by 1e-4 * 10^4 = 1.
    for (std::size_t j = 0; j < e.m_powers.size(); ++j)
        if (e.m_powers[j] != 0.0) sag += e.m_powers[j] * Power(r, static_cast<int>(j) + 1);
    return true;
}

// Inside a function's LOCAL box: its z range, and its x and y ranges (the
// ellipse inside them for a cylinder about Z).
bool InsideBox(const InrEntity& e, double x, double y, double z, double slack)
{
    // The box is stored as x low, x high, y low, y high, z low, z high. Here z counts from the
    // vertex, so callers take off m_z first.
    const double* b = e.m_box;
    if (z < b[4] - slack || z > b[5] + slack) return false;
    if (!e.m_boxCylinder) return x >= b[0] - slack && x <= b[1] + slack && y >= b[2] - slack && y <= b[3] + slack;
    // The slack widens the half axes themselves, so the test below stays a plain unit circle test.
    // A box with no width left holds no point, and returning here also avoids dividing by zero.
    const double a = 0.5 * (b[1] - b[0]) + slack, c = 0.5 * (b[3] - b[2]) + slack;
    if (a <= 0.0 || c <= 0.0) return false;
    const double dx = (x - 0.5 * (b[0] + b[1])) / a, dy = (y - 0.5 * (b[2] + b[3])) / c;
    return dx * dx + dy * dy <= 1.0;
}

// The slopes of a sag the geometry layer knows, by the central differences
// the lens's own trace takes of it, so that both round alike.
void RecordSlopes(const CODEVSurf& r, double x, double y, double& sx, double& sy)
{
    // The step is 1e-4 for coordinates up to 100 and then grows with them, to 5e-4 at 500 for
    // example, so that x + h and x - h stay well apart in floating point.
    const double h = 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)) * 1e-2);
    sx = (SurfaceSag(r, x + h, y) - SurfaceSag(r, x - h, y)) / (2.0 * h);
    sy = (SurfaceSag(r, x, y + h) - SurfaceSag(r, x, y - h)) / (2.0 * h);
}

// The normal (not normalised sense: +z side) of a surface entity at (x, y) of its frame.
Point3 LocalNormal(const InrEntity& e, double x, double y)
{
    if (e.m_sag) {
        double sx = 0.0, sy = 0.0;
        RecordSlopes(*e.m_sag, x, y, sx, sy);
        return Normalized({-sx, -sy, 1.0});
    }
    // Planes, ideal lenses and walls have no sag slope to work out here, so they get the axis of
    // their frame.
    if (e.m_kind != InrEntity::Kind::kConicoid && e.m_kind != InrEntity::Kind::kUserSag) return {0.0, 0.0, 1.0};
    const double c = e.m_kind == InrEntity::Kind::kUserSag ? e.m_curvature : (e.m_radius == 0.0 ? 0.0 : 1.0 / e.m_radius);
    const double k1 = 1.0 + e.m_conic, sx = e.m_scaleX, sy = e.m_scaleY;
    // Slopes in closed form, as the lens's own trace takes them, so that
    // the two traces round alike: d/dx of the conic term is c sx x / sqrt(R),
    // of p_j r^(j+1) it is (j+1) p_j r^(j-1) x.
    const double radicand = 1.0 - k1 * c * c * (sx * x * x + sy * y * y);
    if (radicand > 0.0) {
        const double g = c / std::sqrt(radicand);
        double gx = g * sx, gy = g * sy;
        // The power terms divide by rr * rr, so they are left out at the vertex. The slopes are
        // multiplied by x = y = 0 there, and the normal comes out along z.
        const double rr = e.m_powers.empty() ? 0.0 : std::hypot(x, y);
        for (std::size_t j = 0; j < e.m_powers.size() && rr > 0.0; ++j)
            if (e.m_powers[j] != 0.0) {
                const double term =
                    static_cast<double>(j + 1) * e.m_powers[j] * Power(rr, static_cast<int>(j) + 1) / (rr * rr);
                gx += term, gy += term;
            }
        return Normalized({-gx * x, -gy * y, 1.0});
    }
    const double h = 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)) * 1e-2);
    double sxp = 0.0, sxm = 0.0, syp = 0.0, sym = 0.0;
    EntitySag(e, x + h, y, sxp);
    EntitySag(e, x - h, y, sxm);
    EntitySag(e, x, y + h, syp);
    EntitySag(e, x, y - h, sym);
    return Normalized({-(sxp - sxm) / (2 * h), -(syp - sym) / (2 * h), 1.0});
}

// The bound is centred on m_boundX, m_boundY, and the slack widens its half sizes. A point on the
// edge is inside, an entity without a bound accepts any point, and an ellipse without width
// accepts none.
bool InsideBounds(const InrEntity& e, double x, double y, double slack)
{
    const double dx = std::fabs(x - e.m_boundX), dy = std::fabs(y - e.m_boundY);
    switch (e.m_bound) {
    case InrEntity::Bound::kNone: return true;
    case InrEntity::Bound::kRectangle: return dx <= e.m_semiX + slack && dy <= e.m_semiY + slack;
    case InrEntity::Bound::kEllipse: {
        const double a = e.m_semiX + slack, b = e.m_semiY + slack;
        if (a <= 0.0 || b <= 0.0) return false;
        return (dx / a) * (dx / a) + (dy / b) * (dy / b) <= 1.0;
    }
    }
    return false;
}

// Meets a ruled wall between the ellipse (z0, a0, b0) and (z1, a1, b1): the
// semi-axes change in proportion along z (as the x semi-axis does).
bool MeetWall(double z0, double a0, double b0, double z1, double a1, double, const Point3& p, const Point3& d,
              double tMin, double& t, Point3& normal)
{
    // The semi-axes of the first ellipse are divisors below, and a wall without height has no
    // growth per unit z. Meet therefore treats two rings at the same height as a flat ring and
    // does not come here.
    if (a0 <= 0.0 || b0 <= 0.0) return false;
    const double lo = std::min(z0, z1), hi = std::max(z0, z1);
    if (hi - lo < 1e-12) return false;
    // For a semi-axis of 10 at z0 = 0 that shrinks to 5 at z1 = 5, g is (0.5 - 1) / 5 = -0.1, and
    // the scale at z1 is 1 - 0.1 * 5 = 0.5.
    const double g = (a1 / a0 - 1.0) / (z1 - z0);  // growth of the scale per unit z
    const double X = p[0] / a0, Xd = d[0] / a0, Y = p[1] / b0, Yd = d[1] / b0;
    const double S = 1.0 + g * (p[2] - z0), Sd = g * d[2];
    // The quadratic below describes an endless cone or cylinder, so a root counts only between the
    // two ellipses. The small margin keeps hits on the rims despite rounding.
    auto within = [&](double tt) {
        const double z = p[2] + tt * d[2];
        return z >= lo - 1e-9 && z <= hi + 1e-9;
    };
    // Divided by a0 and b0, the wall's cross section at any z is a circle of radius S. The hit
    // solves X^2 + Y^2 = S^2 with X, Y and S all linear in t, which gives these three
    // coefficients.
    if (!SmallestRoot(Xd * Xd + Yd * Yd - Sd * Sd, 2.0 * (X * Xd + Y * Yd - S * Sd), X * X + Y * Y - S * S, tMin,
                      within, t))
        return false;
    const double x = p[0] + t * d[0], y = p[1] + t * d[1], z = p[2] + t * d[2];
    const double s = 1.0 + g * (z - z0);
    // This is half the gradient of X^2 + Y^2 - S^2 at the hit. Its z part vanishes for a straight
    // wall, where g is 0.
    normal = Normalized({x / (a0 * a0), y / (b0 * b0), -s * g});
    return true;
}

}  // namespace

bool Diffract(Point3 normal, const Point3& g, double push, double n1, double n2, bool reflect, Point3& direction)
{
    // The normal is turned to point along the ray, so callers may pass it with either sign and the
    // signs of the square root below keep their meaning.
    double cosI = Dot(normal, direction);
    if (cosI < 0.0) {
        normal = {-normal[0], -normal[1], -normal[2]};
        cosI = -cosI;
    }
    const double gn = Dot(g, normal);
    // The part of n times the direction that lies in the surface is kept across it, and the
    // grating adds push along g. The component of g along the normal is removed first, since it
    // cannot change the tangential part.
    Point3 tangential{};
    for (int i = 0; i < 3; ++i)
        tangential[i] = n1 * (direction[i] - cosI * normal[i]) + push * (g[i] - gn * normal[i]);
    const double n = reflect ? n1 : n2;
    // What is left of n^2 belongs to the normal part. For n = 1, a ray along the normal and push =
    // 0.5, k is 0.75 and the ray leaves with sine 0.5, at 30 degrees. A negative k means this
    // order cannot leave the surface, and direction is then unchanged.
    const double k = n * n - Dot(tangential, tangential);
    if (k < 0.0) return false;
    // The normal follows the incoming ray, so a minus sign sends the reflected ray back to the
    // side it came from.
    const double along = reflect ? -std::sqrt(k) : std::sqrt(k);
    for (int i = 0; i < 3; ++i) direction[i] = (tangential[i] + along * normal[i]) / n;
    direction = Normalized(direction);
    return true;
}

InrTracer::InrTracer(const InrModel& model, MediumIndex& media, double nanometres, double slack)
    : m_model(model), m_media(media), m_nanometres(nanometres), m_slack(slack)
{
    // The file's UNITS line gives the lens unit; a grating's spacing is in it.
    const double perMillimetre = model.m_units == "CENTIMETERS" ? 0.1 : model.m_units == "INCHES" ? 1.0 / 25.4 : 1.0;
    // A nanometre is 1e-6 mm, so 500 nm becomes 5e-4 in a millimetre file and 5e-5 in a centimetre
    // file. It must share the unit of the spacing, because Interact divides one by the other.
    m_wavelength = nanometres * 1e-6 * perMillimetre;
    for (int o = 0; o < static_cast<int>(model.m_objects.size()); ++o) {
        const InrObject& object = model.m_objects[o];
        // An oval alone is an outline and not a surface, so ovals are set aside here and are
        // placed only when the object has exactly two.
        std::vector<int> rings;
        for (int e : object.m_entities) {
            const InrEntity& entity = model.m_entities[e];
            const TransformMatrix toGlobal = object.m_placement.Multiply(entity.m_place);
            if (entity.m_kind == InrEntity::Kind::kOval) {
                rings.push_back(e);
                continue;
            }
            // Such an entity is not placed, so no ray meets it. Interact can still read its
            // rulings through m_diffractEntity.
            if (entity.m_ruledOnly) continue;
            m_placed.push_back({o, e, -1, toGlobal.Inverse(), toGlobal, TransformMatrix()});
        }
        // Two rings make a band (a bevel); in the first ring's frame.
        if (rings.size() == 2) {
            const TransformMatrix first = object.m_placement.Multiply(model.m_entities[rings[0]].m_place);
            const TransformMatrix second = object.m_placement.Multiply(model.m_entities[rings[1]].m_place);
            // The last matrix leads from the second ring's frame to the first's, so that LocalBox
            // and Meet can handle both rings in one frame.
            m_placed.push_back({o, rings[0], rings[1], first.Inverse(), first, first.Inverse().Multiply(second)});
        }
    }
    // Entry o holds the numbers of the media before and after object o, in the order of m_objects.
    // Interact compares these numbers instead of names.
    m_objectMedia.reserve(model.m_objects.size());
    for (const InrObject& object : model.m_objects)
        m_objectMedia.push_back({AddMedium(object.m_mediumBefore), AddMedium(object.m_mediumAfter)});
    // Without any interface the start medium is AIR, which no object may have named, so it is
    // given a number here.
    AddMedium(StartMedium());
    // The tree stores positions in m_placed, so it is built once that list is complete and its
    // order is final.
    BuildTree();
}

int InrTracer::AddMedium(const std::string& name)
{
    // The new number is the size of m_mediumNames before the name is appended, so a number is also
    // the name's position in that list. A name already known keeps its first number.
    const auto [at, added] = m_mediumIds.emplace(name, static_cast<int>(m_mediumNames.size()));
    if (added) m_mediumNames.push_back(name);
    return at->second;
}

int InrTracer::MediumId(const std::string& name) const
{
    // An unknown name gives -1, which equals no number in m_objectMedia and so matches neither
    // side of an interface.
    const auto at = m_mediumIds.find(name);
    return at == m_mediumIds.end() ? -1 : at->second;
}

const std::string& InrTracer::MediumName(int id) const
{
    // The function returns a reference, so the empty name for numbers out of range has to outlive
    // the call.
    static const std::string none;
    return id >= 0 && id < static_cast<int>(m_mediumNames.size()) ? m_mediumNames[id] : none;
}

double InrTracer::IndexOf(int id) const
{
    // NaN marks a medium whose index was not known when PrepareSequence ran; it goes the slower
    // way by name. The id must be a valid number, since it is used as a position unchecked.
    if (m_prepared && !std::isnan(m_indexById[id])) return m_indexById[id];
    return Index(m_mediumNames[id]);
}

namespace {

// Boxes start inside out, with kHuge as low and -kHuge as high, so the first point merged by min
// and max sets both ends.
constexpr double kHuge = 1e300;

// The entity's extent in its own frame: its bounds and the range of its sag
// over them, sampled, with a margin.
bool LocalBox(const InrEntity& e, const InrEntity* second, const TransformMatrix& secondToFirst, double slack,
              double lo[3], double hi[3])
{
    switch (e.m_kind) {
    case InrEntity::Kind::kTube: {
        const double r = std::max({e.m_semiX, e.m_semiY, e.m_endX, e.m_endY}) + slack;
        lo[0] = lo[1] = -r;
        hi[0] = hi[1] = r;
        lo[2] = std::min(e.m_z, e.m_zEnd);
        hi[2] = std::max(e.m_z, e.m_zEnd);
        break;
    }
    case InrEntity::Kind::kOval: {
        if (second == nullptr) return false;
        // Only the second ring's origin is carried over, just as Meet does it, so the box and the
        // hit test place the second ring alike.
        const Point3 shift = Apply(secondToFirst, {0.0, 0.0, 0.0}, 1.0);
        lo[0] = std::min(-e.m_semiX, shift[0] - second->m_semiX);
        hi[0] = std::max(e.m_semiX, shift[0] + second->m_semiX);
        lo[1] = std::min(-e.m_semiY, shift[1] - second->m_semiY);
        hi[1] = std::max(e.m_semiY, shift[1] + second->m_semiY);
        lo[2] = std::min(e.m_z, second->m_z + shift[2]);
        hi[2] = std::max(e.m_z, second->m_z + shift[2]);
        break;
    }
    case InrEntity::Kind::kIdealLens: {
        const double r = std::max(e.m_semiX, e.m_outSemi) + slack;
        lo[0] = lo[1] = -r;
        hi[0] = hi[1] = r;
        lo[2] = hi[2] = e.m_z;
        break;
    }
    default: {
        if (e.m_hasBox) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = e.m_box[2 * k] - slack;
                hi[k] = e.m_box[2 * k + 1] + slack;
            }
            // The function's box counts z from the vertex, while the entity's frame has the vertex
            // at m_z.
            lo[2] += e.m_z;
            hi[2] += e.m_z;
            break;
        }
        // Without a bound the surface has no finite box. BuildTree then puts it in m_unbounded,
        // where searches test it without a box.
        if (e.m_bound == InrEntity::Bound::kNone) return false;
        const double a = e.m_semiX + slack, b = e.m_semiY + slack;
        lo[0] = e.m_boundX - a;
        hi[0] = e.m_boundX + a;
        lo[1] = e.m_boundY - b;
        hi[1] = e.m_boundY + b;
        // Both start at 0 so that the vertex plane is always within the range. Of the 9 by 9
        // samples, those off the shape are skipped.
        double zLo = 0.0, zHi = 0.0;
        constexpr int kSteps = 8;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                double sag = 0.0;
                const double x = lo[0] + (hi[0] - lo[0]) * i / kSteps, y = lo[1] + (hi[1] - lo[1]) * j / kSteps;
                if (!EntitySag(e, x, y, sag)) continue;
                zLo = std::min(zLo, sag);
                zHi = std::max(zHi, sag);
            }
        // Between the samples a sag can bulge a little further.
        const double pad = 0.05 * (zHi - zLo) + 1e-6 * (1.0 + a + b);
        // For a sag from 0 to 2 and half sizes of 10, pad is 0.1 and a little more. The part that
        // does not depend on the range gives a flat surface some depth too.
        lo[2] = e.m_z + zLo - pad;
        hi[2] = e.m_z + zHi + pad;
        break;
    }
    }
    // A box can be flat, as that of an ideal lens is along z. A margin in proportion to the
    // coordinates keeps rounding in Slabs from missing it.
    for (int k = 0; k < 3; ++k) {
        const double pad = 1e-9 * (1.0 + std::fabs(lo[k]) + std::fabs(hi[k]));
        lo[k] -= pad;
        hi[k] += pad;
    }
    return true;
}

// Where the ray is inside the box: false when it misses it.
bool Slabs(const double lo[3], const double hi[3], const Point3& p, const Point3& d, double tMin, double tMax,
           double& enter)
{
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this pair of faces never crosses them, and dividing by d[k] would
        // fail. It is either between them all along or misses the box.
        if (d[k] == 0.0) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        double t0 = (lo[k] - p[k]) / d[k], t1 = (hi[k] - p[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box where its ranges along all three axes overlap, so the latest
        // entry and the earliest exit are kept. If the ray starts inside, enter comes out as the
        // tMin passed in.
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    enter = tMin;
    return true;
}

}  // namespace

void InrTracer::BuildTree()
{
    const int n = static_cast<int>(m_placed.size());
    m_boxes.assign(n, Box{});
    m_byObject.assign(m_model.m_objects.size(), {});
    std::vector<int> bounded;
    for (int k = 0; k < n; ++k) {
        const Placed& p = m_placed[k];
        m_byObject[p.m_object].push_back(k);
        const InrEntity& e = m_model.m_entities[p.m_entity];
        const InrEntity* second = p.m_secondRing >= 0 ? &m_model.m_entities[p.m_secondRing] : nullptr;
        double lo[3], hi[3];
        if (!LocalBox(e, second, p.m_secondToLocal, m_slack, lo, hi)) {
            // These stay out of the tree, so each search that uses the tree has to go through
            // m_unbounded as well.
            m_unbounded.push_back(k);
            continue;
        }
        // Meet can now test the box in the entity's own frame, which is tighter than the global
        // one when the entity is turned.
        m_placed[k].m_boxed = true;
        for (int i = 0; i < 3; ++i) {
            m_placed[k].m_lo[i] = lo[i];
            m_placed[k].m_hi[i] = hi[i];
        }
        Box& box = m_boxes[k];
        for (int i = 0; i < 3; ++i) {
            box.m_lo[i] = kHuge;
            box.m_hi[i] = -kHuge;
        }
        // The three bits of corner choose low or high along x, y and z: corner 5, binary 101,
        // takes high x, low y and high z. All eight are needed because a turned box can have its
        // global extremes at any of them.
        for (int corner = 0; corner < 8; ++corner) {
            const Point3 local{corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]};
            const Point3 g = Apply(p.m_toGlobal, local, 1.0);
            for (int i = 0; i < 3; ++i) {
                box.m_lo[i] = std::min(box.m_lo[i], g[i]);
                box.m_hi[i] = std::max(box.m_hi[i], g[i]);
            }
        }
        bounded.push_back(k);
    }
    m_objectBoxes.assign(m_model.m_objects.size(), Box{});
    m_objectBounded.assign(m_model.m_objects.size(), false);
    for (std::size_t o = 0; o < m_byObject.size(); ++o) {
        Box& box = m_objectBoxes[o];
        for (int i = 0; i < 3; ++i) {
            box.m_lo[i] = kHuge;
            box.m_hi[i] = -kHuge;
        }
        // An object counts as bounded if it has at least one placed entity and each of them has a
        // box. NearestFrom relies on the box being complete, and Frame on there being a first
        // entity.
        bool bounded = !m_byObject[o].empty();
        for (int k : m_byObject[o]) {
            bounded = bounded && std::find(m_unbounded.begin(), m_unbounded.end(), k) == m_unbounded.end();
            for (int i = 0; i < 3; ++i) {
                box.m_lo[i] = std::min(box.m_lo[i], m_boxes[k].m_lo[i]);
                box.m_hi[i] = std::max(box.m_hi[i], m_boxes[k].m_hi[i]);
            }
        }
        m_objectBounded[o] = bounded;
    }
    // Leaves refer to runs of m_order, and the splits below reorder it, so it must not be changed
    // after the tree is built.
    m_order = bounded;
    m_nodes.clear();
    if (m_order.empty()) return;
    // Split each run at its median along the longest side of its centres.
    std::function<int(int, int)> build = [&](int first, int count) -> int {
        Node node;
        for (int i = 0; i < 3; ++i) {
            node.m_box.m_lo[i] = kHuge;
            node.m_box.m_hi[i] = -kHuge;
        }
        // The split goes by the range of the box centres and not of the boxes, so one long box
        // does not decide the axis.
        double cLo[3] = {kHuge, kHuge, kHuge}, cHi[3] = {-kHuge, -kHuge, -kHuge};
        for (int j = first; j < first + count; ++j) {
            const Box& b = m_boxes[m_order[j]];
            for (int i = 0; i < 3; ++i) {
                node.m_box.m_lo[i] = std::min(node.m_box.m_lo[i], b.m_lo[i]);
                node.m_box.m_hi[i] = std::max(node.m_box.m_hi[i], b.m_hi[i]);
                const double c = 0.5 * (b.m_lo[i] + b.m_hi[i]);
                cLo[i] = std::min(cLo[i], c);
                cHi[i] = std::max(cHi[i], c);
            }
        }
        const int at = static_cast<int>(m_nodes.size());
        // The node is stored before its children, so the root is number 0, where the searches
        // start. It is addressed by number from here on, because the recursive calls can move the
        // vector's contents.
        m_nodes.push_back(node);
        // Small runs are tested one by one. The searches tell a leaf by its negative m_left, so
        // child numbers are written only for nodes that are split.
        if (count <= 4) {
            m_nodes[at].m_first = first;
            m_nodes[at].m_count = count;
            return at;
        }
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            if (cHi[i] - cLo[i] > cHi[axis] - cLo[axis]) axis = i;
        // Halving by count works even if all centres coincide: 9 entries give 4 and 5, and the 5
        // then give 2 and 3. Neither half is ever empty, so the recursion ends.
        const int half = count / 2;
        // This puts the smaller half in front without sorting fully. Comparing low plus high
        // orders the boxes by centre, since the sum is twice the centre.
        std::nth_element(m_order.begin() + first, m_order.begin() + first + half, m_order.begin() + first + count,
                         [&](int a, int b) {
                             return m_boxes[a].m_lo[axis] + m_boxes[a].m_hi[axis] <
                                    m_boxes[b].m_lo[axis] + m_boxes[b].m_hi[axis];
                         });
        const int left = build(first, half);
        const int right = build(first + half, count - half);
        m_nodes[at].m_left = left;
        m_nodes[at].m_right = right;
        return at;
    };
    build(0, static_cast<int>(m_order.size()));
}

int InrTracer::NearestPlaced(const Point3& point, const Point3& direction, double tMin, int skip, double skipMin,
                             double& t, Point3& normal) const
{
    int best = -1;
    double tBest = std::numeric_limits<double>::infinity();
    // The entity the ray has just left gets the larger start distance skipMin. tBest is passed as
    // the far limit, so a hit already found lets Meet reject boxes behind it, and on a tie the
    // entity tested first is kept.
    auto test = [&](int k) {
        double tt = 0.0;
        Point3 n{};
        if (Meet(m_placed[k], point, direction, k == skip ? skipMin : tMin, tBest, tt, n) && tt < tBest) {
            tBest = tt;
            best = k;
            normal = n;
        }
    };
    // These are tested first since they must be tested anyway, and a hit among them shortens the
    // search of the tree.
    for (int k : m_unbounded) test(k);
    if (!m_nodes.empty()) {
        // Nearer boxes first, so that tBest soon prunes the rest.
        std::vector<std::pair<double, int>> stack{{0.0, 0}};
        while (!stack.empty()) {
            const auto [entered, index] = stack.back();
            stack.pop_back();
            // tBest may have shrunk since this node was pushed, so its entry distance is compared
            // again.
            if (entered > tBest) continue;
            const Node& node = m_nodes[index];
            if (node.m_left < 0) {
                for (int j = node.m_first; j < node.m_first + node.m_count; ++j) {
                    const Box& b = m_boxes[m_order[j]];
                    double enter = 0.0;
                    if (Slabs(b.m_lo, b.m_hi, point, direction, -1e-9, tBest, enter)) test(m_order[j]);
                }
                continue;
            }
            double inLeft = 0.0, inRight = 0.0;
            const Node& left = m_nodes[node.m_left];
            const Node& right = m_nodes[node.m_right];
            const bool hitLeft = Slabs(left.m_box.m_lo, left.m_box.m_hi, point, direction, -1e-9, tBest, inLeft);
            const bool hitRight = Slabs(right.m_box.m_lo, right.m_box.m_hi, point, direction, -1e-9, tBest, inRight);
            if (hitLeft && hitRight) {
                const bool leftFirst = inLeft <= inRight;
                // The last node pushed is taken first, so the farther child goes in before the
                // nearer one.
                stack.push_back(leftFirst ? std::make_pair(inRight, node.m_right) : std::make_pair(inLeft, node.m_left));
                stack.push_back(leftFirst ? std::make_pair(inLeft, node.m_left) : std::make_pair(inRight, node.m_right));
            } else if (hitLeft) {
                stack.push_back({inLeft, node.m_left});
            } else if (hitRight) {
                stack.push_back({inRight, node.m_right});
            }
        }
    }
    // Without a hit, best is -1 and t is infinity. Otherwise the result is a position in m_placed,
    // not an object number.
    t = tBest;
    return best;
}

namespace {

bool Overlap(const double lo[3], const double hi[3], const double otherLo[3], const double otherHi[3])
{
    // Boxes that merely touch count as overlapping, so an entity on the edge of a region is not
    // lost.
    for (int k = 0; k < 3; ++k)
        if (hi[k] < otherLo[k] || otherHi[k] < lo[k]) return false;
    return true;
}

bool Contains(const double lo[3], const double hi[3], const Point3& p)
{
    // Written as a negated inside test, this also rejects a point with a NaN coordinate, which
    // would slip through a test for being outside.
    for (int k = 0; k < 3; ++k)
        if (!(p[k] >= lo[k] && p[k] <= hi[k])) return false;
    return true;
}

}  // namespace

// Every placed entity whose box meets region, leaf by leaf of the tree in its order.
template <class Visit>
void InrTracer::ForEachNear(const Box& region, Visit visit) const
{
    // Entities without a box are not in the tree and are not visited, so callers have to deal with
    // them separately.
    std::vector<int> stack;
    if (!m_nodes.empty()) stack.push_back(0);
    while (!stack.empty()) {
        const Node& node = m_nodes[stack.back()];
        stack.pop_back();
        if (!Overlap(node.m_box.m_lo, node.m_box.m_hi, region.m_lo, region.m_hi)) continue;
        if (node.m_left >= 0) {
            stack.push_back(node.m_right);
            stack.push_back(node.m_left);
            continue;
        }
        for (int j = node.m_first; j < node.m_first + node.m_count; ++j) {
            const Box& b = m_boxes[m_order[j]];
            if (Overlap(b.m_lo, b.m_hi, region.m_lo, region.m_hi)) visit(m_order[j]);
        }
    }
}

// A list is kept by the pair of objects and not by region, so a pair must always come with the
// same region; both callers pass the box around the two objects. The result refers either to
// scratch or to m_between, so scratch has to live as long as the result is used.
const std::vector<int>& InrTracer::Between(int from, int toward, const Box& region, std::vector<int>& scratch) const
{
    // Few objects lead to each: a short list by the object led to.
    if (m_between.empty() && !m_prepared) m_between.resize(m_model.m_objects.size());
    if (!m_between.empty())
        for (const auto& [leftObject, found] : m_between[toward])
            if (leftObject == from) return found;
    // A step the prepared order does not hold: found anew each time, in the
    // caller's scratch once the lists are shared by the tracing threads.
    std::vector<int>& found = m_prepared ? scratch : m_between[toward].emplace_back(from, std::vector<int>{}).second;
    found.clear();
    // The entities of the object led to are left out, because NearestFrom has already tested them
    // when it asks for this list.
    ForEachNear(region, [&](int k) {
        if (m_placed[k].m_object != toward) found.push_back(k);
    });
    return found;
}

namespace {

// The box, in the frame `toFrame` leads to, around the box lo, hi of the frame `toGlobal` leads from.
void BoxIn(const TransformMatrix& toFrame, const TransformMatrix& toGlobal, const double lo[3], const double hi[3],
           double outLo[3], double outHi[3])
{
    // The result is merged into outLo and outHi, so callers have to start them inside out. That
    // lets Frame gather the boxes of many entities in one region.
    const TransformMatrix m = toFrame.Multiply(toGlobal);
    for (int corner = 0; corner < 8; ++corner) {
        const Point3 local{corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]};
        const Point3 p = Apply(m, local, 1.0);
        for (int i = 0; i < 3; ++i) {
            outLo[i] = std::min(outLo[i], p[i]);
            outHi[i] = std::max(outHi[i], p[i]);
        }
    }
}

}  // namespace

void InrTracer::Frame(int from, int toward)
{
    if (m_framed.empty()) m_framed.resize(m_model.m_objects.size());
    for (const Framed& f : m_framed[toward])
        if (f.m_from == from) return;
    Framed f;
    f.m_from = from;
    // The first entity of the object led to lends its frame. There must be one, which
    // PrepareSequence ensures by asking for bounded objects.
    const Placed& first = m_placed[m_byObject[toward].front()];
    f.m_toFrame = first.m_toLocal;
    for (int i = 0; i < 3; ++i) {
        f.m_region.m_lo[i] = kHuge;
        f.m_region.m_hi[i] = -kHuge;
    }
    for (int object : {from, toward})
        for (int k : m_byObject[object]) {
            // Without all the boxes the region would be incomplete, so no frame is recorded and
            // NearestFrom uses the list from Between.
            if (!m_placed[k].m_boxed) return;
            BoxIn(f.m_toFrame, m_placed[k].m_toGlobal, m_placed[k].m_lo, m_placed[k].m_hi, f.m_region.m_lo,
                  f.m_region.m_hi);
        }
    // The entities near that region, found by the global tree, then kept by their boxes in the frame.
    Box near;
    for (int i = 0; i < 3; ++i) {
        near.m_lo[i] = kHuge;
        near.m_hi[i] = -kHuge;
    }
    // The tree's boxes are global, so the region is carried back there for the search. That box
    // can be larger than the region, which is why its finds are checked again in the frame.
    BoxIn(TransformMatrix(), first.m_toGlobal, f.m_region.m_lo, f.m_region.m_hi, near.m_lo, near.m_hi);
    ForEachNear(near, [&](int k) {
        const Placed& p = m_placed[k];
        if (p.m_object == toward || !p.m_boxed) return;
        Box box;
        for (int i = 0; i < 3; ++i) {
            box.m_lo[i] = kHuge;
            box.m_hi[i] = -kHuge;
        }
        BoxIn(f.m_toFrame, p.m_toGlobal, p.m_lo, p.m_hi, box.m_lo, box.m_hi);
        if (!Overlap(box.m_lo, box.m_hi, f.m_region.m_lo, f.m_region.m_hi)) return;
        // Entity and box are appended together, so that NearestFrom can read both lists with one
        // index.
        f.m_entities.push_back(k);
        f.m_boxes.push_back(box);
    });
    m_framed[toward].push_back(std::move(f));
}

const InrTracer::Framed* InrTracer::FramedStep(int from, int toward) const
{
    // Null means that no frame was recorded for this step. The pointer leads into m_framed, so it
    // must not be kept across a call of Frame.
    if (m_framed.empty()) return nullptr;
    for (const Framed& f : m_framed[toward])
        if (f.m_from == from) return &f;
    return nullptr;
}

void InrTracer::PrepareSequence(const std::vector<int>& objects)
{
    // Each pair of neighbours is one step: 3, 7, 7, 2 prepares 3 to 7 and 7 to 2, while 7 to 7 is
    // passed over. The conditions are those NearestFrom sets for its short way.
    for (std::size_t i = 1; i < objects.size(); ++i) {
        const int from = objects[i - 1], toward = objects[i];
        const int count = static_cast<int>(m_model.m_objects.size());
        if (from < 0 || toward < 0 || from >= count || toward >= count || from == toward || !m_objectBounded[from] ||
            !m_objectBounded[toward])
            continue;
        Box region;
        for (int k = 0; k < 3; ++k) {
            region.m_lo[k] = std::min(m_objectBoxes[from].m_lo[k], m_objectBoxes[toward].m_lo[k]);
            region.m_hi[k] = std::max(m_objectBoxes[from].m_hi[k], m_objectBoxes[toward].m_hi[k]);
        }
        std::vector<int> unused;
        // The call is made for the list it leaves in m_between, which it stores only while
        // m_prepared is unset.
        Between(from, toward, region, unused);
        Frame(from, toward);
    }
    // Index keeps what it looks up in m_indices until m_prepared is set, so these calls fill the
    // table that is read below.
    Index(StartMedium());
    for (const InrObject& o : m_model.m_objects) {
        if (!o.m_mediumBefore.empty()) Index(o.m_mediumBefore);
        if (!o.m_mediumAfter.empty()) Index(o.m_mediumAfter);
    }
    // By number too; a name not looked up above is looked up when met, as by name.
    m_indexById.assign(m_mediumNames.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t id = 0; id < m_mediumNames.size(); ++id) {
        const auto known = m_indices.find(m_mediumNames[id]);
        // Index answers AIR without storing it, so m_indices has no entry for it and the value is
        // set here.
        if (m_mediumNames[id] == "AIR") m_indexById[id] = 1.0;
        else if (known != m_indices.end()) m_indexById[id] = known->second;
    }
    // Set last, since from here on Index, Between and IndexOf read the shared tables without
    // adding to them. That is what lets several threads trace at once.
    m_prepared = true;
}

int InrTracer::NearestFrom(int from, int toward, const Point3& point, const Point3& direction, double tMin, double& t,
                           Point3& normal) const
{
    const int objects = static_cast<int>(m_model.m_objects.size());
    // The short way argues from the boxes of two different objects, so both must exist and be
    // bounded. Otherwise the full search answers.
    if (from < 0 || toward < 0 || from >= objects || toward >= objects || from == toward || !m_objectBounded[from] ||
        !m_objectBounded[toward])
        return Nearest(point, direction, tMin, t, normal);
    int best = -1;
    double tBest = std::numeric_limits<double>::infinity();
    auto test = [&](int k) {
        double tt = 0.0;
        Point3 n{};
        if (Meet(m_placed[k], point, direction, tMin, tBest, tt, n) && tt < tBest) {
            tBest = tt;
            best = k;
            normal = n;
        }
    };
    for (int k : m_byObject[toward]) test(k);
    // The ray misses the expected object, for instance by passing outside its bounds, so nothing
    // limits how far it goes and the whole model is searched.
    if (best < 0) return Nearest(point, direction, tMin, t, normal);
    // The path from here to there lies in the box around both objects when
    // both ends do; whatever the ray meets before lies on it, so in a box
    // that meets that one.
    Box region;
    for (int i = 0; i < 3; ++i) {
        region.m_lo[i] = std::min(m_objectBoxes[from].m_lo[i], m_objectBoxes[toward].m_lo[i]);
        region.m_hi[i] = std::max(m_objectBoxes[from].m_hi[i], m_objectBoxes[toward].m_hi[i]);
    }
    const Point3 there{point[0] + tBest * direction[0], point[1] + tBest * direction[1], point[2] + tBest * direction[2]};
    if (!Contains(region.m_lo, region.m_hi, point) || !Contains(region.m_lo, region.m_hi, there))
        return Nearest(point, direction, tMin, t, normal);
    // The lists of nearby entities are drawn from the tree, which lacks these, and one of them
    // could still block the path.
    for (int k : m_unbounded) test(k);
    // In the frame of the object led to the box around both is tighter when
    // the element is turned; the same reasoning holds there.
    if (const Framed* f = FramedStep(from, toward)) {
        const Point3 a = Apply(f->m_toFrame, point, 1.0), b = Apply(f->m_toFrame, there, 1.0);
        if (Contains(f->m_region.m_lo, f->m_region.m_hi, a) && Contains(f->m_region.m_lo, f->m_region.m_hi, b)) {
            // A point at distance t on the global ray maps to the point at the same t on the
            // mapped ray, as long as the direction is not rescaled. So tBest serves in both
            // frames.
            const Point3 d = Apply(f->m_toFrame, direction, 0.0);
            for (std::size_t i = 0; i < f->m_entities.size(); ++i) {
                const Box& box = f->m_boxes[i];
                double enter = 0.0;
                if (Slabs(box.m_lo, box.m_hi, a, d, -1e-9, tBest, enter)) test(f->m_entities[i]);
            }
            t = tBest;
            return m_placed[best].m_object;
        }
    }
    std::vector<int> scratch;
    for (int k : Between(from, toward, region, scratch)) {
        const Box& b = m_boxes[k];
        double enter = 0.0;
        if (Slabs(b.m_lo, b.m_hi, point, direction, -1e-9, tBest, enter)) test(k);
    }
    t = tBest;
    return m_placed[best].m_object;
}

std::string InrTracer::StartMedium() const
{
    // The first interface in the model's order that names a medium before it decides. Objects
    // without an interface are passed over.
    for (const InrObject& o : m_model.m_objects)
        if (o.m_hasInterface && !o.m_mediumBefore.empty()) return o.m_mediumBefore;
    return "AIR";
}

double InrTracer::Index(const std::string& medium) const
{
    if (medium == "AIR") return 1.0;
    // A lens of thousands of surfaces names a few media thousands of times.
    const auto known = m_indices.find(medium);
    if (known != m_indices.end()) return known->second;
    // Once prepared, a medium that is not in the table is looked up each time, because adding it
    // would change a map that other threads may be reading.
    if (m_prepared) return LookUp(medium);
    return m_indices[medium] = LookUp(medium);
}

double InrTracer::LookUp(const std::string& medium) const
{
    for (const InrMedium& m : m_model.m_media) {
        // A medium the model defines comes before the glass table, and the first of that name is
        // used. It gets a table holding just itself, so no other entry can answer for it.
        if (m.m_name != medium) continue;
        ListedMedium listed{m.m_name, m.m_wavelengths, m.m_indices};
        const std::vector<ListedMedium> one{listed};
        MediumIndex own(nullptr, one);
        return own.Index(m.m_name, m_nanometres);
    }
    // A catalog medium is named maker first; the glass table knows it maker last.
    const std::size_t cut = medium.find('_');
    // The name is cut at its first underscore, so MAKER_GLASS becomes GLASS_MAKER and A_B_C
    // becomes B_C_A. A name without an underscore is looked up as it stands.
    if (cut != std::string::npos) return m_media.Index(medium.substr(cut + 1) + "_" + medium.substr(0, cut), m_nanometres);
    return m_media.Index(medium, m_nanometres);
}

bool InrTracer::Meet(const Placed& p, const Point3& point, const Point3& direction, double tMin, double tMax, double& t,
                     Point3& normal) const
{
    const InrEntity& e = m_model.m_entities[p.m_entity];
    // The weight 1 applies the shift to a point, and the 0 below leaves it out for a direction.
    // The direction is not normalised again, so t means the same in both frames.
    const Point3 q = Apply(p.m_toLocal, point, 1.0);
    const Point3 d = Apply(p.m_toLocal, direction, 0.0);
    double enter = 0.0;
    // tMax limits only this box test. A hit inside the box can still lie beyond it, so callers
    // compare t themselves, and they may use t only when Meet returns true, since a miss can
    // overwrite it.
    if (p.m_boxed && !Slabs(p.m_lo, p.m_hi, q, d, -1e-9, tMax, enter)) return false;
    Point3 n{};
    switch (e.m_kind) {
    case InrEntity::Kind::kTube:
        if (!MeetWall(e.m_z, e.m_semiX, e.m_semiY, e.m_zEnd, e.m_endX, e.m_endY, q, d, tMin, t, n)) return false;
        break;
    case InrEntity::Kind::kOval: {
        const InrEntity& f = m_model.m_entities[p.m_secondRing];
        const Point3 shift = Apply(p.m_secondToLocal, {0.0, 0.0, 0.0}, 1.0);
        const double z1 = f.m_z + shift[2];
        // Rings at different heights form a wall, as on a bevel. At equal heights MeetWall has
        // nothing to work with, and the band is flat.
        if (std::fabs(z1 - e.m_z) > 1e-9) {
            if (!MeetWall(e.m_z, e.m_semiX, e.m_semiY, z1, f.m_semiX, f.m_semiY, q, d, tMin, t, n)) return false;
            break;
        }
        // A flat ring between the two ovals.
        if (d[2] == 0.0) return false;
        t = (e.m_z - q[2]) / d[2];
        if (!(t > tMin)) return false;
        const double x = q[0] + t * d[0], y = q[1] + t * d[1];
        auto inside = [](double x0, double y0, double a, double b) {
            return a > 0.0 && b > 0.0 && (x0 / a) * (x0 / a) + (y0 / b) * (y0 / b) <= 1.0;
        };
        const bool inFirst = inside(x, y, e.m_semiX, e.m_semiY);
        const bool inSecond = inside(x - shift[0], y - shift[1], f.m_semiX, f.m_semiY);
        // The band is what lies inside exactly one of the ovals. With radii 5 and 8 about one
        // centre, a hit at 6 counts, while hits at 4 and at 9 do not.
        if (inFirst == inSecond) return false;
        n = {0.0, 0.0, 1.0};
        break;
    }
    case InrEntity::Kind::kPlane: {
        if (d[2] == 0.0) return false;
        t = (e.m_z - q[2]) / d[2];
        if (!(t > tMin)) return false;
        const double x = q[0] + t * d[0], y = q[1] + t * d[1];
        if (!InsideBounds(e, x, y, m_slack)) return false;
        n = {0.0, 0.0, 1.0};
        break;
    }
    case InrEntity::Kind::kConicoid:
    case InrEntity::Kind::kUserSag: {
        const double c = e.m_kind == InrEntity::Kind::kUserSag ? e.m_curvature
                                                               : (e.m_radius == 0.0 ? 0.0 : 1.0 / e.m_radius);
        const double k1 = 1.0 + e.m_conic, sx = e.m_scaleX, sy = e.m_scaleY;
        // From here z counts from the vertex, as the sag does.
        const Point3 r{q[0], q[1], q[2] - e.m_z};
        // The conic's branch through its vertex: 1 - (1 + k) c z >= 0.
        auto onBranch = [&](double tt) {
            // A quadric has a far side that the sag does not describe. For a sphere of radius 10
            // the test keeps z up to 10, the half that holds the vertex.
            const double z = r[2] + tt * d[2];
            return 1.0 - k1 * c * z >= -1e-12;
        };
        bool met = false;
        if (c == 0.0) {
            if (d[2] != 0.0) {
                t = -r[2] / d[2];
                met = t > tMin;
            }
        } else {
            // The conic is c (sx x^2 + sy y^2 + k1 z^2) - 2 z = 0 with the ray put in. For a
            // sphere with c = 0.1 and an axial ray from z = -5, A is 0.1, B is -3 and C is 12.5.
            // The roots are 5, at the vertex, and 25, which onBranch rejects at z = 20.
            const double A = c * (sx * d[0] * d[0] + sy * d[1] * d[1] + k1 * d[2] * d[2]);
            const double B = 2.0 * c * (sx * r[0] * d[0] + sy * r[1] * d[1] + k1 * r[2] * d[2]) - 2.0 * d[2];
            const double C = c * (sx * r[0] * r[0] + sy * r[1] * r[1] + k1 * r[2] * r[2]) - 2.0 * r[2];
            met = SmallestRoot(A, B, C, tMin, onBranch, t);
        }
        bool polynomial = false;
        for (double v : e.m_powers) polynomial = polynomial || v != 0.0;
        if (polynomial) {
            // Newton's method on z - sag from the conic's (or the vertex plane's) point.
            if (!met) {
                // The powers can bring the surface to a ray that misses the conic, so the search
                // then starts from the vertex plane. A ray parallel to that plane has no such
                // start.
                if (d[2] == 0.0) return false;
                t = -r[2] / d[2];
            }
            met = false;
            for (int iteration = 0; iteration < 60 && std::isfinite(t); ++iteration) {
                const double x = r[0] + t * d[0], y = r[1] + t * d[1], z = r[2] + t * d[2];
                const double h = 1e-6 * std::max(1.0, std::hypot(x, y));
                double s0, sxp, sxm, syp, sym;
                // A step or one of its difference points off the shape ends the search as a miss,
                // since there is no sag to go on with.
                if (!EntitySag(e, x, y, s0) || !EntitySag(e, x + h, y, sxp) || !EntitySag(e, x - h, y, sxm) ||
                    !EntitySag(e, x, y + h, syp) || !EntitySag(e, x, y - h, sym))
                    return false;
                // This is the rate at which z - sag changes along the ray, which is what Newton's
                // step divides by.
                const double slope = d[2] - (sxp - sxm) / (2 * h) * d[0] - (syp - sym) / (2 * h) * d[1];
                if (slope == 0.0) return false;
                const double step = (z - s0) / slope;
                t -= step;
                // The limit is relative for long distances and absolute near zero. If 60 steps do
                // not reach it, met stays false and the surface counts as missed.
                if (std::fabs(step) <= 1e-13 * (1.0 + std::fabs(t))) {
                    met = true;
                    break;
                }
            }
            // Newton's method knows nothing of tMin and can settle on a point behind the ray's
            // start, so the distance is checked afterwards.
            met = met && t > tMin;
        }
        if (!met) return false;
        const double x = r[0] + t * d[0], y = r[1] + t * d[1];
        double sag = 0.0;
        // The sag value is not used here; the call only confirms that the shape exists at the hit
        // before a normal is taken there.
        if (!EntitySag(e, x, y, sag) || !InsideBounds(e, x, y, m_slack)) return false;
        n = LocalNormal(e, x, y);
        break;
    }
    case InrEntity::Kind::kIdealLens: {
        if (d[2] == 0.0) return false;
        t = (e.m_z - q[2]) / d[2];
        if (!(t > tMin)) return false;
        // An ideal lens is a round opening in its vertex plane, centred on the axis.
        const double x = q[0] + t * d[0], y = q[1] + t * d[1], a = e.m_semiX + m_slack;
        if (!(a > 0.0) || x * x + y * y > a * a) return false;
        n = {0.0, 0.0, 1.0};
        break;
    }
    case InrEntity::Kind::kSag:
    case InrEntity::Kind::kSpline: {
        // Newton's method on z - sag from the vertex plane, as the lens's own trace meets it.
        const Point3 r{q[0], q[1], q[2] - e.m_z};
        if (d[2] == 0.0) return false;
        t = -r[2] / d[2];
        bool met = false;
        for (int iteration = 0; iteration < 60 && std::isfinite(t); ++iteration) {
            const double x = r[0] + t * d[0], y = r[1] + t * d[1], z = r[2] + t * d[2];
            double sx = 0.0, sy = 0.0;
            RecordSlopes(*e.m_sag, x, y, sx, sy);
            const double slope = d[2] - sx * d[0] - sy * d[1];
            // A ray running almost along the surface would make the step enormous, so the search
            // stops and the hit is not counted.
            if (std::fabs(slope) < 1e-14) break;
            const double step = (z - SurfaceSag(*e.m_sag, x, y)) / slope;
            t -= step;
            if (std::fabs(step) <= 1e-13 * (1.0 + std::fabs(t))) {
                met = true;
                break;
            }
        }
        if (!met || !(t > tMin)) return false;
        const double x = r[0] + t * d[0], y = r[1] + t * d[1], z = r[2] + t * d[2];
        // A function with a LOCAL box is limited by that, including its z range. Otherwise the x
        // and y bounds decide.
        if (e.m_hasBox ? !InsideBox(e, x, y, z, m_slack) : !InsideBounds(e, x, y, m_slack)) return false;
        n = LocalNormal(e, x, y);
        break;
    }
    }
    // A fresnel lens: the ray meets the base surface and is bent by the facets' normal there.
    const int facets = m_model.m_objects[p.m_object].m_normalEntity;
    // The distance stays that of the surface met, and only the normal is replaced, taken at the
    // same x and y on the facets' entity. A band between two rings keeps its own normal.
    if (facets >= 0 && p.m_secondRing < 0) {
        const Point3 local{q[0] + t * d[0], q[1] + t * d[1], 0.0};
        n = LocalNormal(m_model.m_entities[facets], local[0], local[1]);
    }
    // Carrying a normal over like a direction holds for placements that turn and shift; one that
    // stretched the axes unevenly would tilt it wrongly.
    normal = Normalized(Apply(p.m_toGlobal, n, 0.0));
    return true;
}

bool InrTracer::MeetObject(int object, const Point3& point, const Point3& direction, double& t, Point3& normal) const
{
    // Nothing in front of the object is looked at, so this tells where the ray meets it even if
    // another object lies between. Without a hit, t and normal are left as they were.
    bool met = false;
    for (int k : m_byObject[object]) {
        const Placed& p = m_placed[k];
        double tt = 0.0;
        Point3 n{};
        // A surface where the last one was (no space between) is met at once.
        if (Meet(p, point, direction, -1e-9, std::numeric_limits<double>::infinity(), tt, n) && (!met || tt < t)) {
            met = true;
            t = tt;
            normal = n;
        }
    }
    return met;
}

int InrTracer::Nearest(const Point3& point, const Point3& direction, double tMin, double& t) const
{
    Point3 normal{};
    return Nearest(point, direction, tMin, t, normal);
}

int InrTracer::Nearest(const Point3& point, const Point3& direction, double tMin, double& t, Point3& normal) const
{
    // No entity has position -1, so none is skipped and tMin applies to all of them. The position
    // found is turned into an object number for the caller.
    const int k = NearestPlaced(point, direction, tMin, -1, tMin, t, normal);
    return k < 0 ? -1 : m_placed[k].m_object;
}

bool InrTracer::Transparent(int object) const
{
    const InrObject& o = m_model.m_objects[object];
    // The names are compared and not the indices, so two different media with equal index still
    // count as a change.
    return o.m_hasInterface && !o.m_reflect && o.m_mediumBefore == o.m_mediumAfter;
}

InrRayEnd InrTracer::Interact(int object, Point3 normal, Point3& direction, std::string& medium) const
{
    // The point here is a placeholder at the origin. An ideal lens bends by the ray's height and
    // moves the point, so it needs the overload that takes the real one.
    Point3 point{};
    return Interact(object, point, normal, direction, medium);
}

InrRayEnd InrTracer::Interact(int object, Point3& point, Point3 normal, Point3& direction, std::string& medium) const
{
    // A name without a number becomes -1 and is reported as the wrong medium by a refracting
    // surface or a grating. A plain mirror does not look at the medium, and the name is then left
    // untouched.
    int id = MediumId(medium);
    const InrRayEnd end = Interact(object, point, normal, direction, id);
    if (id >= 0) medium = m_mediumNames[id];
    return end;
}

InrRayEnd InrTracer::Interact(int object, Point3& point, Point3 normal, Point3& direction, int& medium) const
{
    const InrObject& o = m_model.m_objects[object];
    // This comes before the interface test because an ideal lens acts by its matrix, without a
    // normal or a change of medium.
    if (o.m_entities.size() == 1 && m_model.m_entities[o.m_entities[0]].m_kind == InrEntity::Kind::kIdealLens)
        return PassIdealLens(object, point, direction);
    if (!o.m_hasInterface) return InrRayEnd::kStopped;
    // As in Diffract, the normal is turned along the ray, so cosI is not negative below and a
    // surface can be crossed from either side.
    double cosI = Dot(normal, direction);
    if (cosI < 0.0) {
        normal = {-normal[0], -normal[1], -normal[2]};
        cosI = -cosI;
    }
    const int before = m_objectMedia[object][0], after = m_objectMedia[object][1];
    if (o.m_diffractEntity >= 0) {
        // A reflecting grating leaves the ray in its medium. One that transmits can be crossed
        // both ways, but the ray must be in one of its two media.
        int next = medium;
        if (!o.m_reflect) {
            if (medium == before) next = after;
            else if (medium == after) next = before;
            else return InrRayEnd::kWrongMedium;
        }
        // A medium no interface names has no index.
        if (medium < 0) return InrRayEnd::kWrongMedium;
        // The rulings' normal in global coordinates.
        const InrEntity& rulings = m_model.m_entities[o.m_diffractEntity];
        const Point3 g = Normalized(Apply(o.m_placement.Multiply(rulings.m_place),
                                          {rulings.m_rulingNormal[0], rulings.m_rulingNormal[1], rulings.m_rulingNormal[2]},
                                          0.0));
        const double n1 = IndexOf(medium), n2 = o.m_reflect ? n1 : IndexOf(next);
        // Both indices have been read by now, so medium can be overwritten. It already names the
        // new medium if Diffract then fails.
        medium = next;
        // In first order, 500 nm on a spacing of 0.001 mm gives 5e-4 / 1e-3 = 0.5, the amount
        // added to the tangential part. The sign of the order chooses the side.
        const double push = o.m_diffractOrder * m_wavelength / rulings.m_spacing;
        if (!Diffract(normal, g, push, n1, n2, o.m_reflect, direction)) return InrRayEnd::kTotalReflection;
        return InrRayEnd::kEscaped;
    }
    if (o.m_reflect) {
        // Taking away the normal part once leaves the ray in the surface, and taking it away twice
        // turns it back. The medium does not change.
        for (int i = 0; i < 3; ++i) direction[i] -= 2.0 * cosI * normal[i];
        direction = Normalized(direction);
        return InrRayEnd::kEscaped;
    }
    int next = -1;
    if (medium == before) next = after;
    else if (medium == after) next = before;
    else return InrRayEnd::kWrongMedium;
    const double n1 = IndexOf(medium), n2 = IndexOf(next);
    medium = next;
    // With equal indices the ray goes straight on, and returning here keeps its direction free of
    // rounding.
    if (n1 == n2) return InrRayEnd::kEscaped;
    const double mu = n1 / n2;
    // This is Snell's law as the squared cosine behind the surface. From index 1 to 1.5 with cosI
    // = 0.8, mu is 0.667 and k is 1 - 0.444 * 0.36 = 0.84. A negative k means total reflection,
    // and direction is then unchanged.
    const double k = 1.0 - mu * mu * (1.0 - cosI * cosI);
    if (k < 0.0) return InrRayEnd::kTotalReflection;
    // For the same ray g is 0.917 - 0.533 = 0.383. Adding this much of the normal to mu times the
    // direction gives a vector of length 1.
    const double g = std::sqrt(k) - mu * cosI;
    for (int i = 0; i < 3; ++i) direction[i] = mu * direction[i] + g * normal[i];
    direction = Normalized(direction);
    return InrRayEnd::kEscaped;
}

InrRayEnd InrTracer::PassIdealLens(int object, Point3& point, Point3& direction) const
{
    // The matrix acts on heights and slopes (dx/dz, dy/dz) in the frame the
    // lens is written in; its own turn (ROTATE Y 180 behind a mirror) points
    // its far face, a thickness away, where the light goes.
    const InrObject& o = m_model.m_objects[object];
    const InrEntity& e = m_model.m_entities[o.m_entities[0]];
    const TransformMatrix toLocal = o.m_placement.Inverse();
    const Point3 q = Apply(toLocal, point, 1.0);
    const Point3 d = Apply(toLocal, direction, 0.0);
    const Point3 axis = Apply(e.m_place, {0.0, 0.0, 1.0}, 0.0);
    // A ray across the axis has no finite slope. A lens with thickness is passed only along its
    // own axis, since its far face lies that way, while one without thickness can be passed from
    // both sides.
    if (d[2] == 0.0 || (e.m_thickness != 0.0 && Dot(d, axis) <= 0.0)) return InrRayEnd::kStopped;
    const double a = e.m_matrix[0], b = e.m_matrix[1], c = e.m_matrix[2], dd = e.m_matrix[3];
    const double ux = d[0] / d[2], uy = d[1] / d[2];
    const Point3 far = Apply(e.m_place, {0.0, 0.0, e.m_z + e.m_thickness}, 1.0);
    // The first row of the matrix gives the new height and the second, below, the new slope. For a
    // thin lens of focal length 50, with a = 1, b = 0, c = -0.02 and dd = 1, a parallel ray at
    // height 5 leaves at height 5 with slope -0.1 and crosses the axis 50 further on.
    const Point3 out{a * q[0] + b * ux + far[0], a * q[1] + b * uy + far[1], far[2]};
    // The slopes dx/dz are the same for both ways along a line, so the way the light travels is
    // kept apart and put back into the heading.
    const double sense = d[2] > 0.0 ? 1.0 : -1.0;
    const Point3 heading{sense * (c * q[0] + dd * ux), sense * (c * q[1] + dd * uy), sense};
    point = Apply(o.m_placement, out, 1.0);
    direction = Normalized(Apply(o.m_placement, heading, 0.0));
    return InrRayEnd::kEscaped;
}

InrRayPath InrTracer::Trace(Point3 point, Point3 direction, const std::string& medium) const
{
    InrRayPath path;
    path.m_medium = medium;
    direction = Normalized(direction);
    // -1 matches no entity, so at the start nothing is treated as just left.
    int lastPlaced = -1;
    // The limit stops a ray caught between surfaces that keep returning it. With 10 placed
    // entities it allows 48 hits.
    for (int step = 0; step < 4 * static_cast<int>(m_placed.size()) + 8; ++step) {
        double best = 0.0;
        Point3 normal{};
        // Leaving a surface, the ray must not meet it again where it stands.
        const int hit = NearestPlaced(point, direction, 1e-10, lastPlaced, 1e-7, best, normal);
        if (hit < 0) {
            path.m_end = InrRayEnd::kEscaped;
            return path;
        }
        for (int i = 0; i < 3; ++i) point[i] += best * direction[i];
        // The hit is recorded before the surface acts, so the object that ends the ray is in the
        // list too. For an ideal lens the point is where the ray met it, not where it leaves.
        path.m_hits.push_back({m_placed[hit].m_object, point});
        // Only this one entity gets the larger start distance of 1e-7. Another one lying closely
        // behind it is still met from 1e-10 on.
        lastPlaced = hit;
        // Escaped here means: the ray goes on.
        const InrRayEnd end = Interact(m_placed[hit].m_object, point, normal, direction, path.m_medium);
        if (end != InrRayEnd::kEscaped) {
            path.m_end = end;
            return path;
        }
    }
    path.m_end = InrRayEnd::kTooManyHits;
    return path;
}
