/*
 * Chains the surfaces into one coordinate system: each placement is the running frame moved along
 * z by the space before the surface, then changed as the decenter mode asks. Place returns where
 * the surface itself sits and separately leaves in m_frame where the next one is measured from;
 * the two differ after a return, bend or reverse. Surfaces must therefore be walked in index
 * order, each once per walk.
 */
#include "lens/GlobalTransform.h"

#include <cmath>

#include "lens/Lens.h"

namespace {

// An angle that is not a number counts as zero.
bool NonZero(double angle) { return angle != 0.0 && !std::isnan(angle); }

}  // namespace

void PlacementWalk::ComputeGlobalTransform(const Lens& lens, CODEVSurf& s, int index, bool isLast)
{
    s.m_placement = Place(lens, s, index, isLast, nullptr);
}

TransformMatrix PlacementWalk::Place(const Lens& lens, const CODEVSurf& s, int index, bool isLast,
                                     const std::vector<TransformMatrix>* placed)
{
    TransformMatrix m = m_frame;

    const int mode = s.m_decenterMode;
    double x = 0, y = 0, z = 0, a = 0, b = 0, c = 0;
    // A decenter array shorter than six values counts as no decenter: all six stay zero.
    if (mode != kDecenterNone && mode != kDecenterReturn && s.m_decenter.size() >= 6) {
        x = s.m_decenter[0];
        y = s.m_decenter[1];
        z = s.m_decenter[2];
        a = s.m_decenter[3];
        b = s.m_decenter[4];
        c = s.m_decenter[5];
        // With tilts about both axes the z rotation is derived, replacing the stored one: a = b =
        // 45 gives acos(1.4142 / 1.5), about 19.47 degrees.
        if (mode == kDecenterBend && NonZero(a) && NonZero(b)) {
            const double ca = SinCosDegrees(a).m_cosine;
            const double cb = SinCosDegrees(b).m_cosine;
            c = std::acos((ca + cb) / (1.0 + ca * cb)) * TransformMatrix::kRadToDeg;
        }
    }

    double t = 0.0;
    if (index > 0) {
        const CODEVSurf* previous = lens.Surface(index - 1);
        // An object distance of 1e10 gives t = 0, so surface 1 shares the object's frame instead
        // of losing precision far away. The last surface adds its own thickness to the space
        // before it.
        const double p = previous ? previous->m_thickness : 0.0;
        // Only the object distance can stand for infinity; a long space
        // inside the lens is a length like any other.
        if (!isLast) t = std::isnan(p) || (index == 1 && !(std::fabs(p) < 1e8)) ? 0.0 : p;
        else t = p + s.m_thickness;
    }
    m = m.Multiply(TransformMatrix::Translation(0.0, 0.0, t));
    const TransformMatrix vertex = m;

    // The frame the following surfaces continue from after a return; a
    // reference outside the lens cannot be followed and is ignored.
    auto returnFrame = [&](const TransformMatrix& otherwise) -> TransformMatrix {
        if (!s.m_hasReturn) return otherwise;
        // A surface returning to itself gets its undecentered vertex, since its new placement is
        // not stored yet.
        if (s.m_returnSurface == index) return vertex;
        const CODEVSurf* reference = lens.Surface(s.m_returnSurface);
        if (reference == nullptr || s.m_returnSurface > lens.m_lastSurface) return otherwise;
        if (placed != nullptr && s.m_returnSurface >= 0 && static_cast<std::size_t>(s.m_returnSurface) < placed->size())
            return (*placed)[static_cast<std::size_t>(s.m_returnSurface)];
        // Reads what this walk stored earlier, so the reference has to precede the surface.
        return reference->m_placement;
    };

    switch (mode) {
    case kDecenterNone:
        m_frame = m;
        break;
    case kDecenterReturn:
        m_frame = returnFrame(vertex);
        break;
    case kDecenterPlain:
    case kDecenterAndReturn:
    case kDecenterBend:
        m = m.Multiply(TransformMatrix::Translation(x, y, z));
        if (NonZero(a)) m = m.Multiply(TransformMatrix::Rotation('X', a));
        if (NonZero(b)) m = m.Multiply(TransformMatrix::Rotation('Y', b));
        if (NonZero(c)) m = m.Multiply(TransformMatrix::Rotation('Z', c));
        if (mode == kDecenterBend) {
            m_frame = m;
            // Takes the z rotation out again and repeats the tilts, so the following axis turns by
            // twice the surface's tilt, as a reflected ray does: a = 45 alone turns it by 90
            // degrees.
            if (NonZero(c)) m_frame = m_frame.Multiply(TransformMatrix::Rotation('Z', -c));
            if (NonZero(b)) m_frame = m_frame.Multiply(TransformMatrix::Rotation('Y', b));
            if (NonZero(a)) m_frame = m_frame.Multiply(TransformMatrix::Rotation('X', a));
        } else {
            m_frame = returnFrame(m);
        }
        break;
    case kDecenterReverse:
        // The surface stays at its vertex; only the following frame moves, by the inverse of a
        // plain decenter, hence opposite signs and reversed order.
        m_frame = m;
        if (NonZero(c)) m_frame = m_frame.Multiply(TransformMatrix::Rotation('Z', -c));
        if (NonZero(b)) m_frame = m_frame.Multiply(TransformMatrix::Rotation('Y', -b));
        if (NonZero(a)) m_frame = m_frame.Multiply(TransformMatrix::Rotation('X', -a));
        m_frame = m_frame.Multiply(TransformMatrix::Translation(-x, -y, -z));
        break;
    default:
        break;
    }
    return m;
}

void ComputeAllPlacements(Lens& lens)
{
    PlacementWalk walk;
    for (int i = 0; i <= lens.m_lastSurface; ++i)
        if (CODEVSurf* s = lens.Surface(i)) walk.ComputeGlobalTransform(lens, *s, i, i == lens.m_lastSurface);
}
