/*
 * Builds, combines, inverts and takes apart 4x4 transforms. The rotate and translate methods work
 * in place as multiplications from the left, so the call made last acts last on a point; Rotation
 * and Translation apply one of them to an identity, ready for Multiply. Rotations take sine and
 * cosine from SinCosDegrees, which keeps quarter turns exact. Decompose turns a matrix back into
 * offsets and angles.
 */
#include "lens/TransformMatrix.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

SineCosine SinCosDegrees(double degrees)
{
    // fmod is exact, and so is each subtraction below (the operands are
    // within a factor of two of each other).
    double r = std::fmod(degrees, 360.0);
    int quarter = 0;  // r + 90 * quarter is the angle, modulo 360
    if (std::fabs(r) > 45.0) {
        const double size = std::fabs(r);
        // Picks the nearest quarter turn, which leaves r within 45 degrees: 120 gives turns = 1, r
        // = 30 and quarter = 1, so the sine is cos 30 and the cosine -sin 30.
        const int turns = size <= 135.0 ? 1 : size <= 225.0 ? 2 : size <= 315.0 ? 3 : 4;
        if (r > 0.0) {
            r -= 90.0 * turns;
            quarter = turns % 4;
        } else {
            r += 90.0 * turns;
            // Adding turns is undone by 4 - turns quarters: -120 becomes r = -30 with quarter = 3,
            // and -30 + 270 = 240 is the same angle.
            quarter = (4 - turns) % 4;
        }
    }
    const double x = r * TransformMatrix::kDegToRad;
    const double s = std::sin(x), c = std::cos(x);
    // 0.0 - v rather than -v: a zero stays +0, as the library's gives it.
    switch (quarter) {
    case 1: return {c, 0.0 - s};
    case 2: return {0.0 - s, 0.0 - c};
    case 3: return {0.0 - c, s};
    default: return {s, c};
    }
}

void TransformMatrix::SetIdentity()
{
    for (double& v : m_m) v = 0.0;
    m_m[0] = m_m[5] = m_m[10] = m_m[15] = 1.0;
}

TransformMatrix TransformMatrix::Multiply(const TransformMatrix& b) const
{
    TransformMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += Element(i, k) * b.Element(k, j);
            r.m_m[4 * i + j] = sum;
        }
    return r;
}

void TransformMatrix::RotateX(double degrees)
{
    const SineCosine angle = SinCosDegrees(degrees);
    const double c = angle.m_cosine, s = angle.m_sine;
    for (int col = 0; col < 4; ++col) {
        // Both old values are read first, since each new row needs both. Column 3 turns with the
        // rest, so an offset already present swings about the global x axis.
        const double y = At(1, col), z = At(2, col);
        At(1, col) = c * y - s * z;
        At(2, col) = s * y + c * z;
    }
}

void TransformMatrix::RotateY(double degrees)
{
    const SineCosine angle = SinCosDegrees(degrees);
    const double c = angle.m_cosine, s = angle.m_sine;
    for (int col = 0; col < 4; ++col) {
        const double x = At(0, col), z = At(2, col);
        // A turn of +90 degrees takes z to x here, y to z in RotateX and x to y in RotateZ, hence
        // the other placing of the minus sign.
        At(0, col) = c * x + s * z;
        At(2, col) = -s * x + c * z;
    }
}

void TransformMatrix::RotateZ(double degrees)
{
    const SineCosine angle = SinCosDegrees(degrees);
    const double c = angle.m_cosine, s = angle.m_sine;
    for (int col = 0; col < 4; ++col) {
        const double x = At(0, col), y = At(1, col);
        At(0, col) = c * x - s * y;
        At(1, col) = s * x + c * y;
    }
}

void TransformMatrix::Translate(double dx, double dy, double dz)
{
    for (int col = 0; col < 4; ++col) {
        At(0, col) += dx * At(3, col);
        At(1, col) += dy * At(3, col);
        At(2, col) += dz * At(3, col);
    }
}

TransformMatrix TransformMatrix::Inverse() const
{
    const double a = Element(0, 0), b = Element(0, 1), c = Element(0, 2);
    const double d = Element(1, 0), e = Element(1, 1), f = Element(1, 2);
    const double g = Element(2, 0), h = Element(2, 1), k = Element(2, 2);
    // For a rotation this is 1 up to rounding.
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);

    TransformMatrix r;
    r.At(0, 0) = (e * k - f * h) / det;
    r.At(0, 1) = (c * h - b * k) / det;
    r.At(0, 2) = (b * f - c * e) / det;
    r.At(1, 0) = (f * g - d * k) / det;
    r.At(1, 1) = (a * k - c * g) / det;
    r.At(1, 2) = (c * d - a * f) / det;
    r.At(2, 0) = (d * h - e * g) / det;
    r.At(2, 1) = (b * g - a * h) / det;
    r.At(2, 2) = (a * e - b * d) / det;
    for (int i = 0; i < 3; ++i) {
        // Minus the inverted 3x3 block times the old offset, so that block has to be complete
        // first.
        r.At(i, 3) = -(r.Element(i, 0) * Element(0, 3) + r.Element(i, 1) * Element(1, 3) +
                       r.Element(i, 2) * Element(2, 3));
    }
    r.At(3, 0) = r.At(3, 1) = r.At(3, 2) = 0.0;
    r.At(3, 3) = 1.0;
    return r;
}

namespace {

bool RebuildsRotation(const TransformMatrix& m, double a, double b, double c)
{
    TransformMatrix r;
    // Each call multiplies from the left, so z goes first to give Rx * Ry * Rz.
    r.RotateZ(c * TransformMatrix::kRadToDeg);
    r.RotateY(b * TransformMatrix::kRadToDeg);
    r.RotateX(a * TransformMatrix::kRadToDeg);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(r.Element(i, j) - m.Element(i, j)) < 1e-9)) return false;
    return true;
}

}  // namespace

void TransformMatrix::Decompose(double& tx, double& ty, double& tz, double& a, double& b,
                                double& c) const
{
    tx = Element(0, 3);
    ty = Element(1, 3);
    tz = Element(2, 3);
    // Rounding can carry m02 just past 1 after folds that add up to 90 degrees.
    b = std::asin(std::clamp(Element(0, 2), -1.0, 1.0));
    const double cosB = std::cos(b);
    // m12 is -sin a cos b and m22 is cos a cos b. asin keeps cos b from being negative, so atan2
    // finds the right quadrant; c follows likewise from m01 and m00.
    a = -std::atan2(Element(1, 2), Element(2, 2));
    c = -std::atan2(Element(0, 1), Element(0, 0));
    // Near b = +-90 degrees a and c come from entries that are rounding
    // noise times cos b; they stand only when they rebuild the rotation.
    if (cosB == 0.0 || (std::fabs(cosB) < 1e-8 && !RebuildsRotation(*this, a, b, c))) {
        // At b = +-90 degrees only a + c or a - c is defined; with c = 0,
        // m11 = cos a and m21 = sin a for either sign of b.
        c = 0.0;
        // Rx(30) * Ry(90) * Rz(20) comes back as a = 50, b = 90, c = 0.
        a = std::atan2(Element(2, 1), Element(1, 1));
    }
    a *= kRadToDeg;
    b *= kRadToDeg;
    c *= kRadToDeg;
}

// The z offset (entry 11) and the bottom row are not looked at, so a pure shift along z still
// passes. NaN in a tested entry fails.
bool TransformMatrix::IsIdentity() const
{
    for (int i : {0, 5, 10})
        if (!(std::fabs(m_m[i] - 1.0) <= 1e-6)) return false;
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9})
        if (!(std::fabs(m_m[i]) < 1e-6)) return false;
    return true;
}

bool TransformMatrix::HasLateralOffset() const
{
    return std::fabs(m_m[3]) >= 1e-6 || std::fabs(m_m[7]) >= 1e-6;
}

TransformMatrix TransformMatrix::Rotation(char axis, double degrees)
{
    TransformMatrix r;
    // Letters other than 'X' and 'Y' turn about z, lower-case ones included.
    if (axis == 'X') r.RotateX(degrees);
    else if (axis == 'Y') r.RotateY(degrees);
    else r.RotateZ(degrees);
    return r;
}

TransformMatrix TransformMatrix::Translation(double dx, double dy, double dz)
{
    TransformMatrix r;
    r.Translate(dx, dy, dz);
    return r;
}
