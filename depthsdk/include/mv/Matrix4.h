/*
 * Represents 3D transforms as 4x4 matrices and converts them to and from the other rotation and
 * frame types. A transform is built by a constructor, a create function or a from- method,
 * combined with operator*, then applied to vectors or converted back by a to- method. All state is
 * the public array m, which operator() addresses by row and column, so callers need not know the
 * storage order.
 */
#pragma once
// 4x4 float matrix stored column by column (element (r, c) is m[r + 4c]); vectors are
// columns, the translation is column 3. The sixteen-float constructor reads row by row.
#include "mv/Export.h"
#include "mv/Vector3.h"
#include "mv/Vector4.h"

namespace MV {

// Declarations suffice for the signatures below; code that calls a method taking or returning one
// of these by value needs its full header.
class Quaternion;
class Matrix3;
class Frame;

class ULVO_API Matrix4 {
public:
    static const Matrix4 IDENTITY;
    static const Matrix4 ZERO;

    Matrix4();
    // Arguments are not in memory order: m03, the fourth one, belongs to row 0, column 3 and so to
    // m[0 + 4 * 3] = m[12].
    Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
            float m21, float m22, float m23, float m30, float m31, float m32, float m33);
    Matrix4(const Vector3& x, const Vector3& y, const Vector3& z);
    Matrix4(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& t);
    explicit Matrix4(const Matrix3& m);
    Matrix4(const Matrix3& m, const Vector3& t);
    explicit Matrix4(const Quaternion& q);
    Matrix4(const Quaternion& q, const Vector3& t);
    explicit Matrix4(const Frame& f);
    // A lone Vector3 is read as a rotation; for a pure translation use createTranslationMatrix.
    explicit Matrix4(const Vector3& rotationVector);
    Matrix4(const Vector3& rotationVector, const Vector3& t);
    Matrix4(const Matrix4& other);
    Matrix4& operator=(const Matrix4& other);

    float& operator()(unsigned int row, unsigned int column);
    float operator()(unsigned int row, unsigned int column) const;
    Vector4 getColumn(int c) const;
    Vector4 getRow(int r) const;
    void setColumn(int c, Vector4 v);
    Vector3 getTranslation() const;
    void setTranslation(const Vector3& t);
    void setScale(const Vector3& s);
    Vector3 getScale() const;
    bool operator==(const Matrix4& other) const;
    bool operator!=(const Matrix4& other) const;

    Matrix4 operator+(const Matrix4& other) const;
    Matrix4 operator-(const Matrix4& other) const;
    Matrix4 operator*(float s) const;
    Matrix4 operator/(float s) const;
    Matrix4 operator-() const;
    // With column vectors the right factor acts first: translation * rotation turns a vector, then
    // moves it.
    Matrix4 operator*(const Matrix4& other) const;
    Matrix4 concatenate(const Matrix4& other) const;
    Matrix4 getTranspose() const;
    // invertible (when given) is false when the determinant is 0 or the result not finite.
    Matrix4 getInverse(bool* invertible = nullptr) const;
    Matrix4 getInverseAffine(bool* invertible = nullptr) const;
    Matrix4 getInverseOrtho() const;
    Vector3 multiplyByPoint(const Vector3& p) const;
    Vector3 multiplyByVector(const Vector3& v) const;
    Vector3 inverseMultiplyByPoint(const Vector3& p) const;
    Vector3 inverseMultiplyByVector(const Vector3& v) const;
    bool hasScale() const;
    bool isAffine() const;

    static Matrix4 createScaleMatrix(const Vector3& s);
    static Matrix4 createScaleMatrix(float s);
    static Matrix4 createTranslationMatrix(const Vector3& t);

    void rotateX(const float& angle);
    void rotateY(const float& angle);
    void rotateZ(const float& angle);

    // Matrix3 stores its elements row by row, so copying its floats in order would transpose the
    // rotation: element (0, 1) is m[1] there but m[4] here.
    void fromMatrix3(const Matrix3& m);
    Matrix3 toMatrix3() const;
    void fromQuaternion(const Quaternion& q);
    Quaternion toQuaternion() const;
    void fromAxes(const Vector3& x, const Vector3& y, const Vector3& z);
    void toAxes(Vector3& x, Vector3& y, Vector3& z) const;
    void fromRotationVector(const Vector3& v);
    void toRotationVector(Vector3& v) const;
    Vector3 toRotationVector() const;
    void fromFrame(const Frame& f);
    void toFrame(Frame& f) const;
    Frame toFrame() const;
    bool toEulerAnglesZYX(float& first, float& second, float& third);

    float m[16];  // column by column
};

// Adding a virtual function or another data member would break this layout and stop the build.
static_assert(sizeof(Matrix4) == 64, "Matrix4: sixteen floats");

}  // namespace MV
