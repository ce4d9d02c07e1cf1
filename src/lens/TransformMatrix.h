#pragma once

// Sine and cosine of an angle in degrees, with the same bits from every C
// library: the angle is first brought exactly to within 45 degrees of a
// multiple of 90 (where the libraries agree; far from 0 and near 90 they do
// not), so 90, 180 and 270 degrees give exact 0 and 1. Angles of up to 45
// degrees go to the library as they are.
struct SineCosine {
    double m_sine = 0.0;
    double m_cosine = 1.0;
};
SineCosine SinCosDegrees(double degrees);

// 4x4 homogeneous transform, row-major (entry 4r + c), mapping a surface's
// local frame to global coordinates. Angles are in degrees.
class TransformMatrix {
public:
    static constexpr double kDegToRad = 0.017453292519943295;
    static constexpr double kRadToDeg = 57.29577951308232;

    TransformMatrix() { SetIdentity(); }

    void SetIdentity();
    double Element(int r, int c) const { return m_m[4 * r + c]; }
    double& At(int r, int c) { return m_m[4 * r + c]; }

    // this * b; neither operand changes.
    TransformMatrix Multiply(const TransformMatrix& b) const;

    // Left-multiplying elementary operations: this := R * this.
    void RotateX(double degrees);
    void RotateY(double degrees);
    void RotateZ(double degrees);
    void Translate(double dx, double dy, double dz);

    // Inverse of a rigid transform.
    TransformMatrix Inverse() const;

    // M = T(tx,ty,tz) * Rx(a) * Ry(b) * Rz(c), angles in degrees.
    void Decompose(double& tx, double& ty, double& tz, double& a, double& b, double& c) const;

    bool IsIdentity() const;
    bool HasLateralOffset() const;

    // Elementary matrices built on an identity, for composing from the right.
    static TransformMatrix Rotation(char axis, double degrees);
    static TransformMatrix Translation(double dx, double dy, double dz);

private:
    double m_m[16];
};
