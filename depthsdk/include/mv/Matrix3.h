#pragma once
// 3x3 float matrix stored row by row; vectors are columns (M v), and the columns of a
// rotation matrix are the images of the x, y and z axes.
#include "mv/Export.h"
#include "mv/Vector3.h"

namespace MV {

class Quaternion;
class Matrix4;

class ULVO_API Matrix3 {
public:
    static const Matrix3 IDENTITY;
    static const Matrix3 ZERO;
    static const float EPSILON;

    Matrix3();
    Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    Matrix3(const Vector3& x, const Vector3& y, const Vector3& z);
    Matrix3(const Matrix3& other);
    Matrix3& operator=(const Matrix3& other);

    float& operator()(unsigned int row, unsigned int column);
    float operator()(unsigned int row, unsigned int column) const;
    Vector3 getColumn(int c) const;
    bool operator==(const Matrix3& other) const;
    bool operator!=(const Matrix3& other) const;

    Matrix3 operator+(const Matrix3& other) const;
    Matrix3 operator-(const Matrix3& other) const;
    Matrix3 operator*(float s) const;
    Matrix3 operator/(float s) const;
    Matrix3 operator-() const;
    Matrix3 operator*(const Matrix3& other) const;
    Matrix3 concatenate(const Matrix3& other) const;
    Vector3 operator*(const Vector3& v) const;
    Matrix3 transpose() const;
    float determinant() const;

    // False when |det| <= tolerance; out then holds the unscaled adjugate.
    bool inverse(Matrix3& out, float tolerance) const;
    // The same; invertible (when given) receives what the other form returns.
    Matrix3 inverse(float tolerance, bool* invertible = nullptr) const;

    void initRotateX(const float& angle);
    void initRotateY(const float& angle);
    void initRotateZ(const float& angle);
    void rotateX(const float& angle);
    void rotateY(const float& angle);
    void rotateZ(const float& angle);
    void initRotate(const float& angle, const float& x, const float& y, const float& z, const bool& unitAxis);
    void scale(const float& sx, const float& sy, const float& sz);

    void fromMatrix4(const Matrix4& m);
    void toMatrix4(Matrix4& m) const;
    Matrix4 toMatrix4() const;
    void fromQuaternion(const Quaternion& q);
    void toQuaternion(Quaternion& q) const;
    Quaternion toQuaternion() const;
    void fromAxes(const Vector3& x, const Vector3& y, const Vector3& z);
    void toAxes(Vector3& x, Vector3& y, Vector3& z) const;
    void fromRotationVector(const Vector3& v);
    void toRotationVector(Vector3& v) const;
    Vector3 toRotationVector() const;
    void fromAxisAngle(const Vector3& axis, const float& angle);
    void toAxisAngle(Vector3& axis, float& angle) const;
    static void tensorProduct(const Vector3& u, const Vector3& v, Matrix3& result);
    float extractAngle(int axis) const;

    // this = R_A(first) R_B(second) R_C(third) for the order ABC; the to- forms return false
    // at the poles, where the third angle is 0.
    void fromEulerAnglesXYZ(float first, float second, float third);
    void fromEulerAnglesXZY(float first, float second, float third);
    void fromEulerAnglesYXZ(float first, float second, float third);
    void fromEulerAnglesYZX(float first, float second, float third);
    void fromEulerAnglesZXY(float first, float second, float third);
    void fromEulerAnglesZYX(float first, float second, float third);
    bool toEulerAnglesXYZ(float& first, float& second, float& third) const;
    bool toEulerAnglesXZY(float& first, float& second, float& third) const;
    bool toEulerAnglesYXZ(float& first, float& second, float& third) const;
    bool toEulerAnglesYZX(float& first, float& second, float& third) const;
    bool toEulerAnglesZXY(float& first, float& second, float& third) const;
    bool toEulerAnglesZYX(float& first, float& second, float& third) const;

    // Decompositions. singularValueDecomposition returns false when its sweeps do not
    // converge within the cap or a zero pivot makes the factors non-finite;
    // eigenSolveSymmetric returns what QLAlgorithm reports.
    bool singularValueDecomposition(Matrix3& L, Vector3& S, Matrix3& R) const;
    void singularValueComposition(const Matrix3& L, const Vector3& S, const Matrix3& R);
    void QDUDecomposition(Matrix3& Q, Vector3& D, Vector3& U) const;
    void orthonormalize();
    float spectralNorm() const;
    void tridiagonal(float diag[3], float sub[3]);
    bool QLAlgorithm(float diag[3], float sub[3]);
    bool eigenSolveSymmetric(float values[3], Vector3 vectors[3]) const;

    float m[9];  // row by row: element (r, c) is m[3r + c]

protected:
    static const float ms_fSvdEpsilon;
    static const int ms_iSvdMaxIterations;

    static void bidiagonalize(Matrix3& A, Matrix3& L, Matrix3& R);
    static void golubKahanStep(Matrix3& A, Matrix3& L, Matrix3& R);
    static float maxCubicRoot(float c[3]);
};

static_assert(sizeof(Matrix3) == 36, "Matrix3: nine floats");

}  // namespace MV
