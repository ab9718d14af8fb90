#pragma once
// Row-major 4x4 matrix with row vectors: p' = p * M, translation in row 3, left-handed.
// The rotations about X and Z are the transposes of the usual Direct3D ones.
#include "core/CVector3.h"

namespace brisko {

struct CMatrix {
    float m[4][4] = {};

    CMatrix() = default;
    CMatrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
            float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    // The scale matrix of (s, s, s).
    explicit CMatrix(float s);
    explicit CMatrix(const CVector3& translation);

    static const CMatrix& Zero();
    static const CMatrix& Identity();

    void SetIdentity();
    static void Multiply(const CMatrix& a, const CMatrix& b, CMatrix& result);
    CMatrix& operator*=(const CMatrix& o);   // this = this * o
    CMatrix operator*(const CMatrix& o) const;
    bool operator==(const CMatrix& o) const;
    // Bit-for-bit comparison of the sixteen words (zero signs differ).
    bool BitwiseEquals(const CMatrix& o) const;

    // General inverse by cofactors; false (matrix unchanged) when the determinant is 0.
    bool Invert();
    // Inverse of a matrix whose upper 3x3 part is orthonormal.
    void RigidInverse(CMatrix& out) const;

    // Builders: replace the whole matrix.
    void SetScale(float sx, float sy, float sz);
    void SetTranslation(const CVector3& t);
    void SetRotationX(float a);
    void SetRotationY(float a);
    void SetRotationZ(float a);
    void SetYawPitch(float yaw, float pitch);
    void SetRotationQuaternion(float x, float y, float z, float w);
    void SetLookAtView(const CVector3& eye, const CVector3& target, const CVector3& up);
    void SetOrientation(const CVector3& position, const CVector3& target, const CVector3& up);
    void SetProjection(float fovY, float nearZ, float farZ);

    // Pre-multiplying helpers: this = builder * this (applies first, in local space).
    void Scale(float sx, float sy, float sz);
    void Translate(const CVector3& t);
    void RotateX(float a);
    void RotateY(float a);
    void RotateZ(float a);
    // Post-multiplying: this = this * rotation about Y.
    void PostRotateY(float a);

    void AddTranslation(const CVector3& v);
    CVector3 GetTranslation() const { return {m[3][0], m[3][1], m[3][2]}; }
    CVector3 GetAxis(int row) const { return {m[row][0], m[row][1], m[row][2]}; }
    void SetAxis(int row, const CVector3& v) {
        m[row][0] = v.x;
        m[row][1] = v.y;
        m[row][2] = v.z;
    }
    // Row 0 takes old row 2, row 1 old row 0, row 2 old row 1.
    void RotateAxesCyclically();
    void NormalizeAxes();

    void TransformPoint(const CVector3& in, CVector3& out) const;
    void TransformDirection(const CVector3& in, CVector3& out) const;
    void TransformDirection(CVector3& v) const;
    // Full row-vector transform of (x, y, z, 1) keeping w.
    void TransformPoint4(const CVector3& in, float out[4]) const;

    void GetEulerAngles(float& a, float& b, float& c) const;

    // The names other parts of the engine use for the operations above.
    void SetScale(const CVector3& s) { SetScale(s.x, s.y, s.z); }
    void RotateAxesCyclic() { RotateAxesCyclically(); }
    void InvertOrthonormal() { RigidInverse(*this); }
    void BuildViewMatrix(const CVector3& eye, const CVector3& target, const CVector3& up) {
        SetLookAtView(eye, target, up);
    }
    void BuildCameraMatrix(const CVector3& eye, const CVector3& target, const CVector3& up) {
        SetOrientation(eye, target, up);
    }
    void SetPerspectiveFov(float fovY, float nearZ, float farZ) { SetProjection(fovY, nearZ, farZ); }
    CVector3 RotateVector(const CVector3& v) const {
        CVector3 r;
        TransformDirection(v, r);
        return r;
    }
    CVector3 TransformCoord(const CVector3& p) const {
        CVector3 r;
        TransformPoint(p, r);
        return r;
    }
};

}  // namespace brisko
