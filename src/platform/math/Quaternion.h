#pragma once
// Unit quaternions for rotations. Euler angles (x, y, z) in degrees compose as
// a rotation about z first, then about x, then about y, so yaw comes last.
#include <ostream>

#include "platform/math/Vector.h"

namespace yr {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(Vector3 e) { return euler(e.x, e.y, e.z); }
    static Quaternion angleAxis(float angleDeg, Vector3 axis);
    // Rotation whose forward (z) axis is `forward` and whose up is as close to
    // `up` as possible. A zero forward gives the identity.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);  // t clamped to 0..1
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static Quaternion inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations, 0..180.
    static float angle(Quaternion a, Quaternion b);

    // Euler angles of this rotation, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    void toAngleAxis(float& angleDeg, Vector3& axis) const;

    // Composition: (a * b) applies b first, then a ("parent x child").
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    bool operator==(Quaternion o) const { return dot(*this, o) > 0.999999f; }
};

inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

// Column-major 4x4 matrix, for handing transforms to the renderer.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 trs(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Matrix4x4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    // A frustum given by the tangents of its side angles (left and down
    // negative), as a headset gives each eye's.
    static Matrix4x4 perspectiveOffCenter(float tanLeft, float tanRight, float tanDown, float tanUp, float nearZ,
                                          float farZ);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 multiplyPoint(Vector3 p) const;   // with perspective divide
    Vector3 multiplyPoint3x4(Vector3 p) const;
    Vector3 multiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
};

}  // namespace yr
