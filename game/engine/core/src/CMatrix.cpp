/*
 * Implements 4x4 matrix arithmetic for row vectors: a point is multiplied from the left, rows 0 to
 * 2 are the axes and row 3 is the translation. In a product a * b the effect of a therefore comes
 * first. The Set methods replace the whole matrix, while Scale, Translate and the Rotate methods
 * put a new step in front of the existing ones. Results are built in temporaries where input and
 * output may be the same object.
 */
#include "core/CMatrix.h"

#include <cmath>
#include <cstring>

namespace brisko {

CMatrix::CMatrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                 float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

// Scales x, y and z only; m[3][3] stays 1, so 1.0f gives the identity.
CMatrix::CMatrix(float s) { SetScale(s, s, s); }

CMatrix::CMatrix(const CVector3& translation) { SetTranslation(translation); }

const CMatrix& CMatrix::Zero() {
    static const CMatrix z;
    return z;
}

const CMatrix& CMatrix::Identity() {
    static const CMatrix i(1.0f);
    return i;
}

void CMatrix::SetIdentity() { SetScale(1, 1, 1); }

void CMatrix::Multiply(const CMatrix& a, const CMatrix& b, CMatrix& result) {
    // Collected in t because result may be a or b, as in operator*=; writing directly would
    // overwrite elements still to be read.
    CMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                        a.m[r][3] * b.m[3][c];
    result = t;
}

CMatrix& CMatrix::operator*=(const CMatrix& o) {
    Multiply(*this, o, *this);
    return *this;
}

CMatrix CMatrix::operator*(const CMatrix& o) const {
    CMatrix r;
    Multiply(*this, o, r);
    return r;
}

// Compares as floats: 0 equals -0, and a matrix containing NaN does not even equal itself.
// BitwiseEquals decides both cases the other way.
bool CMatrix::operator==(const CMatrix& o) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != o.m[r][c]) return false;
    return true;
}

bool CMatrix::BitwiseEquals(const CMatrix& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }

// Builds the adjugate and divides it by the determinant. For a diagonal of 2, 2, 2, 1, inv[0] is 4
// and det is 8, so the first element becomes 0.5. On false the matrix is unchanged.
bool CMatrix::Invert() {
    const float* a = &m[0][0];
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
    // Expands along the first row, reusing the cofactors just computed. Only an exact zero is
    // rejected, so a nearly singular matrix still gets very large values.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0f) return false;
    float s = 1.0f / det;
    float* out = &m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] * s;
    return true;
}

// Cheaper than Invert, but valid only if the axes are perpendicular and of unit length, since it
// transposes them. An axis scaled by 2 would stay at 2 instead of becoming 0.5.
void CMatrix::RigidInverse(CMatrix& out) const {
    CMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    CVector3 t = GetTranslation();
    // Undoes the translation in the rotated frame; without rotation, (5, 0, 0) becomes (-5, 0, 0).
    r.m[3][0] = -t.Dot(GetAxis(0));
    r.m[3][1] = -t.Dot(GetAxis(1));
    r.m[3][2] = -t.Dot(GetAxis(2));
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
    r.m[3][3] = 1.0f;
    out = r;
}

// Only the diagonal is written after the reset; the other elements rely on CMatrix() giving zeros.
// The other setters build on this.
void CMatrix::SetScale(float sx, float sy, float sz) {
    *this = CMatrix();
    m[0][0] = sx;
    m[1][1] = sy;
    m[2][2] = sz;
    m[3][3] = 1.0f;
}

// Discards any rotation or scale. AddTranslation is the one that keeps them.
void CMatrix::SetTranslation(const CVector3& t) {
    SetScale(1, 1, 1);
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
}

// At a quarter turn the y axis (0, 1, 0) goes to (0, 0, -1).
void CMatrix::SetRotationX(float a) {
    float c = std::cos(a), s = std::sin(a);
    SetScale(1, 1, 1);
    m[1][1] = c;
    m[1][2] = -s;
    m[2][1] = s;
    m[2][2] = c;
}

// At a quarter turn the x axis goes to (0, 0, -1) and the z axis to (1, 0, 0).
void CMatrix::SetRotationY(float a) {
    float c = std::cos(a), s = std::sin(a);
    SetScale(1, 1, 1);
    m[0][0] = c;
    m[0][2] = -s;
    m[2][0] = s;
    m[2][2] = c;
}

void CMatrix::SetRotationZ(float a) {
    float c = std::cos(a), s = std::sin(a);
    SetScale(1, 1, 1);
    m[0][0] = c;
    m[0][1] = -s;
    m[1][0] = s;
    m[1][1] = c;
}

// Equals SetRotationX(-pitch) times SetRotationY(yaw). Note the sign: a positive pitch tips the z
// axis towards negative y.
void CMatrix::SetYawPitch(float yaw, float pitch) {
    float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    *this = CMatrix(cy, 0, -sy, 0, sy * sp, cp, cy * sp, 0, sy * cp, -sp, cy * cp, 0, 0, 0, 0, 1);
}

void CMatrix::SetRotationQuaternion(float x, float y, float z, float w) {
    // Dividing by the squared length lets the quaternion have any length but zero: (0, 0, 0, 2)
    // gives m[0][0] = 4 / 4 = 1.
    float s = 1.0f / (x * x + y * y + z * z + w * w);
    SetScale(1, 1, 1);
    m[0][0] = (x * x - y * y - z * z + w * w) * s;
    m[1][1] = (y * y - x * x - z * z + w * w) * s;
    m[2][2] = (z * z - x * x - y * y + w * w) * s;
    // For a turn by a about z this is +sin(a), the opposite sign to SetRotationZ; about y the sign
    // agrees with SetRotationY.
    m[0][1] = 2 * (x * y + w * z) * s;
    m[1][0] = 2 * (x * y - w * z) * s;
    m[0][2] = 2 * (x * z - w * y) * s;
    m[2][0] = 2 * (x * z + w * y) * s;
    m[1][2] = 2 * (y * z + w * x) * s;
    m[2][1] = 2 * (y * z - w * x) * s;
}

// Puts the axes in columns, which makes this the inverse of SetOrientation. With eye (0, 0, -5),
// target at the origin and up along y, the last row is (0, 0, 5): the eye maps to the origin and
// the target lies 5 ahead on z.
void CMatrix::SetLookAtView(const CVector3& eye, const CVector3& target, const CVector3& up) {
    CVector3 z = target - eye;
    z.Normalize();
    // up must not be parallel to the viewing direction, and eye and target must differ; otherwise
    // the cross product is zero and gives no side axis.
    CVector3 x = up.Cross(z);
    x.Normalize();
    CVector3 y = z.Cross(x);
    *this = CMatrix(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -x.Dot(eye), -y.Dot(eye),
                    -z.Dot(eye), 1);
}

void CMatrix::SetOrientation(const CVector3& position, const CVector3& target, const CVector3& up) {
    CVector3 z = target - position;
    z.Normalize();
    CVector3 x = up.Cross(z);
    x.Normalize();
    CVector3 y = z.Cross(x);
    *this = CMatrix(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y,
                    position.z, 1);
}

// Maps depth nearZ to 0 and farZ to 1 after the division by w. With 1 and 101, m[2][2] is 1.01 and
// m[3][2] is -1.01, so depth 101 gives 101 / 101. Width and height get the same scale; no aspect
// ratio is applied.
void CMatrix::SetProjection(float fovY, float nearZ, float farZ) {
    float scale = 1.0f / std::tan(fovY / 2);
    *this = CMatrix();
    m[0][0] = m[1][1] = scale;
    m[2][2] = farZ / (farZ - nearZ);
    // Copies the view depth into w, which produces the perspective when the caller divides.
    m[2][3] = 1.0f;
    m[3][2] = -nearZ * farZ / (farZ - nearZ);
}

void CMatrix::Scale(float sx, float sy, float sz) {
    CMatrix b;
    b.SetScale(sx, sy, sz);
    Multiply(b, *this, *this);
}

// Moves along the matrix's own axes: on a scale of 2, a step of (1, 0, 0) changes m[3][0] by 2,
// whereas AddTranslation would change it by 1.
void CMatrix::Translate(const CVector3& t) {
    CMatrix b;
    b.SetTranslation(t);
    Multiply(b, *this, *this);
}

void CMatrix::RotateX(float a) {
    CMatrix b;
    b.SetRotationX(a);
    Multiply(b, *this, *this);
}

void CMatrix::RotateY(float a) {
    CMatrix b;
    b.SetRotationY(a);
    Multiply(b, *this, *this);
}

void CMatrix::RotateZ(float a) {
    CMatrix b;
    b.SetRotationZ(a);
    Multiply(b, *this, *this);
}

// Multiplies on the right, so the translation turns about the origin too: position (1, 0, 0) goes
// to (0, 0, -1) at a quarter turn. RotateY leaves the position alone.
void CMatrix::PostRotateY(float a) {
    CMatrix b;
    b.SetRotationY(a);
    Multiply(*this, b, *this);
}

void CMatrix::AddTranslation(const CVector3& v) {
    m[3][0] += v.x;
    m[3][1] += v.y;
    m[3][2] += v.z;
}

// Old row 2 moves to row 0, row 0 to row 1 and row 1 to row 2. The translation stays, handedness
// is kept, and three calls restore the start.
void CMatrix::RotateAxesCyclically() {
    float r0[4], r1[4], r2[4];
    std::memcpy(r0, m[0], sizeof r0);
    std::memcpy(r1, m[1], sizeof r1);
    std::memcpy(r2, m[2], sizeof r2);
    std::memcpy(m[0], r2, sizeof r2);
    std::memcpy(m[1], r0, sizeof r0);
    std::memcpy(m[2], r1, sizeof r1);
}

// Removes scale from the axes but does not make skewed ones perpendicular.
void CMatrix::NormalizeAxes() {
    for (int r = 0; r < 3; ++r) {
        CVector3 a = GetAxis(r);
        a.Normalize();
        SetAxis(r, a);
    }
}

void CMatrix::TransformPoint(const CVector3& in, CVector3& out) const {
    // The local r allows in and out to be the same vector. The fourth column is ignored, so
    // projections need TransformPoint4.
    CVector3 r(in.x * m[0][0] + in.y * m[1][0] + in.z * m[2][0] + m[3][0],
               in.x * m[0][1] + in.y * m[1][1] + in.z * m[2][1] + m[3][1],
               in.x * m[0][2] + in.y * m[1][2] + in.z * m[2][2] + m[3][2]);
    out = r;
}

// Leaves out row 3, since a direction has no position. Scale still applies, so the length may
// change.
void CMatrix::TransformDirection(const CVector3& in, CVector3& out) const {
    CVector3 r(in.x * m[0][0] + in.y * m[1][0] + in.z * m[2][0],
               in.x * m[0][1] + in.y * m[1][1] + in.z * m[2][1],
               in.x * m[0][2] + in.y * m[1][2] + in.z * m[2][2]);
    out = r;
}

void CMatrix::TransformDirection(CVector3& v) const { TransformDirection(v, v); }

void CMatrix::TransformPoint4(const CVector3& in, float out[4]) const {
    for (int c = 0; c < 4; ++c) out[c] = in.x * m[0][c] + in.y * m[1][c] + in.z * m[2][c] + m[3][c];
}

// The angles rebuild the rotation as SetRotationX(a) * SetRotationY(b) * SetRotationZ(c), where
// m[0][2] is -sin(b). The axes must have unit length.
void CMatrix::GetEulerAngles(float& a, float& b, float& c) const {
    const float halfPi = 1.5707963267948966f;
    // At b = -90 or 90 degrees a and c turn about the same line, so c is set to 0 and a takes the
    // whole turn. The limits also keep values rounded beyond 1 away from asin.
    if (m[0][2] >= 1.0f) {
        a = std::atan2(m[1][0], m[1][1]);
        b = -halfPi;
        c = 0.0f;
    } else if (m[0][2] > -1.0f) {
        a = std::atan2(-m[1][2], m[2][2]);
        b = -std::asin(m[0][2]);
        c = std::atan2(-m[0][1], m[0][0]);
    } else {
        a = -std::atan2(m[1][0], m[1][1]);
        b = halfPi;
        c = 0.0f;
    }
}

}  // namespace brisko
