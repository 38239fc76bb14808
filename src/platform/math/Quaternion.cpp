/*
 * Builds rotations from Euler angles, axes and directions, blends them, reads them back, and makes
 * the matrices that carry them to the renderer. The formulas expect unit quaternions, so results
 * put together from separate parts are normalized before they are returned. Directions too short
 * to normalize give the identity instead of a division by zero. Matrices act on column vectors, so
 * in a product the right-hand factor applies first, as it does with quaternions.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace yr {

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    // Quaternions hold the sine and cosine of half the angle: a yaw of 90 alone gives (0, 0.7071,
    // 0, 0.7071).
    const float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz
    Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    return qy * qx * qz;
}

Quaternion Quaternion::angleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    const float h = angleDeg * kDeg2Rad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// Expects three perpendicular unit axes that form a pure rotation, without mirroring. The branches
// pick a quaternion component that is well away from zero, since s is four times that component
// and divides the others. A half turn about y has trace -1 and m11 largest, so s is 4, y is 1 and
// w is 0.
static Quaternion fromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Columns of the rotation matrix are r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    Quaternion q;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // The order of the cross products fixes the handedness: up (0,1,0) with forward (0,0,1) must
    // give right (1,0,0).
    Vector3 r = Vector3::cross(up, f);
    // A zero `up` ends here as well, since its cross product is zero too.
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along `up`: any roll is as good as another.
        return fromToRotation(Vector3::forward(), f);
    }
    r = r.normalized();
    // Already of unit length, because f and r are perpendicular unit vectors.
    Vector3 u = Vector3::cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite directions the cross product vanishes and gives no axis, so a half turn is made
    // about some perpendicular one. Crossing with right fails when a itself lies along right; up
    // is then used instead.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle); normalizing that pair
    // yields the half-angle sine and cosine without trigonometry. Turning z onto x gives (0, 1, 0,
    // 1), then (0, 0.7071, 0, 0.7071), a quarter turn about y.
    Quaternion q{c.x, c.y, c.z, 1.0f + d};
    return q.normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, mathf::clamp01(t)); }

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) is close to zero and the weights below would lose
    // precision, while a straight blend is almost the same curve.
    if (d > 0.9995f) return lerp(a, b, t);
    float theta = std::acos(mathf::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    // Weights that keep the turning speed even. With theta at 60 degrees and t at 0.5 both are
    // 0.577.
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

// Blends the components in a straight line and normalizes, so the turning speed is not quite even
// over wide angles. It takes the shorter way round, as slerp does.
Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = mathf::clamp01(t);
    if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain.
    float d = std::fmin(std::fabs(dot(a, b)), 1.0f);
    // The cut-off makes differences below about 0.16 degrees read as exactly 0, which
    // rotateTowards relies on to finish at its target.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // The step becomes a fraction of the whole angle: 30 degrees out of 90 is t = 1/3. The cap
    // prevents overshooting, and the zero test above prevents a division by zero.
    return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / a));
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// fmod keeps the sign, so -90 first becomes 270. A tiny negative angle plus 360 can round to 360
// itself, which the last test turns into 0.
static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Sine of the pitch, taken from the rotation matrix that trs builds; the atan2 calls below use
    // other entries of the same matrix.
    const float sx = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    if (std::fabs(sx) > 0.99999f) {
        // Gimbal lock: pitch is +-90, fold roll into yaw.
        ex = std::copysign(90.0f, sx);
        // At this pitch yaw and roll turn about the same line, so just their combination can be
        // recovered: pitch 90, yaw 30, roll 10 reads back as (90, 20, 0). A pitch of -90 is
        // returned as 270.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sx) * kRad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

void Quaternion::toAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    // Picks the sign with w >= 0, which keeps the angle within 0..180.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    angleDeg = 2.0f * std::acos(mathf::clamp(q.w, -1.0f, 1.0f)) * kRad2Deg;
    float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
    // With almost no rotation the axis is undefined, so right stands in to avoid dividing by a
    // vanishing sine.
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::cross(q, v) * 2.0f;
    return v + t * w + Vector3::cross(q, t);
}

// Scales first, then rotates, then translates: the columns are the rotated axes times their scale,
// with t in the fourth. The bottom row keeps its identity default. r is not normalized here, so
// another length would distort the result.
Matrix4x4 Matrix4x4::trs(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 o;
    const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    const float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
    o.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    o.at(1, 0) = (2 * (xy + wz)) * s.x;
    o.at(2, 0) = (2 * (xz - wy)) * s.x;
    o.at(0, 1) = (2 * (xy - wz)) * s.y;
    o.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    o.at(2, 1) = (2 * (yz + wx)) * s.y;
    o.at(0, 2) = (2 * (xz + wy)) * s.z;
    o.at(1, 2) = (2 * (yz - wx)) * s.z;
    o.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    o.at(0, 3) = t.x;
    o.at(1, 3) = t.y;
    o.at(2, 3) = t.z;
    return o;
}

Matrix4x4 Matrix4x4::perspective(float fovYDeg, float aspect, float n, float f) {
    // Maps the left-handed view space (looking down +z) to GL clip space.
    Matrix4x4 o;
    const float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    o.at(0, 0) = t / aspect;
    o.at(1, 1) = t;
    // Depth n maps to -1 and f to 1 after the divide. With n = 1 and f = 3 the terms are 2 and -3:
    // z = 1 gives -1/1, z = 3 gives 3/3.
    o.at(2, 2) = (f + n) / (f - n);
    o.at(2, 3) = -2.0f * f * n / (f - n);
    // Puts view depth into w for the perspective divide; the identity's 1 in the corner has to be
    // cleared as well.
    o.at(3, 2) = 1.0f;
    o.at(3, 3) = 0.0f;
    return o;
}

Matrix4x4 Matrix4x4::perspectiveOffCenter(float l, float r, float d, float u, float n, float f) {
    // As perspective(), with the view's centre shifted off the axis.
    Matrix4x4 o;
    o.at(0, 0) = 2.0f / (r - l);
    // This shift multiplies z, so it survives the divide as a constant and puts tangent l at -1
    // and r at 1. With l = -r it is zero, as in a centred view.
    o.at(0, 2) = -(r + l) / (r - l);
    o.at(1, 1) = 2.0f / (u - d);
    o.at(1, 2) = -(u + d) / (u - d);
    o.at(2, 2) = (f + n) / (f - n);
    o.at(2, 3) = -2.0f * f * n / (f - n);
    o.at(3, 2) = 1.0f;
    o.at(3, 3) = 0.0f;
    return o;
}

// Maps the box to -1..1 on the three axes; w stays 1, so size does not change with depth.
Matrix4x4 Matrix4x4::orthographic(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 o;
    o.at(0, 0) = 2.0f / (r - l);
    o.at(1, 1) = 2.0f / (t - b);
    o.at(2, 2) = 2.0f / (f - n);
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    o.at(2, 3) = -(f + n) / (f - n);
    return o;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}

// Leaves out the bottom row, which suits matrices from trs but not projections.
Vector3 Matrix4x4::multiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
    Vector3 v = multiplyPoint3x4(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of zero has no finite point, so the undivided value is returned.
    return w != 0.0f ? v / w : v;
}

// Skips the translation column, for directions and offsets; scale still applies, so length may
// change.
Vector3 Matrix4x4::multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion; small and exact enough for view matrices.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // inv holds the transposed cofactors, so pairing the first elements of a's columns'
    // counterparts in m[0..3] with inv[0], inv[4], inv[8] and inv[12] yields the determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 o;
    // A matrix with almost no volume has no usable inverse and gives the identity. The limit is
    // absolute: a uniform scale of 1e-7 has determinant 1e-21 and falls under it.
    if (std::fabs(det) < 1e-20f) return o;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) o.m[i] = inv[i] * det;
    return o;
}

}  // namespace yr
