/*
 * Checks the matrix factorisations of Matrix3: singular values, the QDU split, orthonormalisation,
 * the spectral norm and symmetric eigenvectors. Most results are multiplied back together and
 * compared with the input, because the factors themselves carry free signs. Other tests feed
 * inputs that cannot converge and expect false instead of an endless loop or a made-up answer.
 * Steps opens up the protected stages so that they can be checked between sweeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mv/Matrix3.h"
#include "mv/Quaternion.h"

using namespace MV;

namespace {

// The tolerance is absolute per element, so it suits entries of moderate size like those used
// here.
void expectDecompositionNear(const Matrix3& a, const Matrix3& b, float tol) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
    }
}

// Accepts reflections as well as rotations, since both give the identity; where the sign matters,
// the determinant has to be checked separately.
void expectOrthogonal(const Matrix3& m) { expectDecompositionNear(m * m.transpose(), Matrix3::IDENTITY, 2e-6f); }

Matrix3 diag(float a, float b, float c) { return Matrix3(a, 0, 0, 0, b, 0, 0, 0, c); }

// Exposes the protected steps for their own tests.
struct Steps : Matrix3 {
    using Matrix3::bidiagonalize;
    using Matrix3::golubKahanStep;
    using Matrix3::maxCubicRoot;
};

}  // namespace

TEST(Svd, DiagonalWithNegativeEntry) {
    const Matrix3 m = diag(3, -2, 1);
    Matrix3 A = m, L, R;
    Steps::bidiagonalize(A, L, R);
    // The first two pivots change sign and L records it: -1 * -3 = 3 and -1 * 2 = -2 restore the
    // input.
    EXPECT_EQ(L, diag(-1, -1, 1));
    EXPECT_EQ(A(0, 0), -3.0f);
    EXPECT_EQ(A(1, 1), 2.0f);
    EXPECT_EQ(A(2, 2), 1.0f);

    Vector3 S;
    ASSERT_TRUE(m.singularValueDecomposition(L, S, R));
    // Singular values must not be negative, so the sign of -3 moves into R. The first element is
    // then -1 * 3 * -1 = 3.
    EXPECT_EQ(S, Vector3(3, 2, 1));
    EXPECT_EQ(R, diag(-1, 1, 1));  // row 0 negated by the sign pass
    Matrix3 back;
    back.singularValueComposition(L, S, R);
    EXPECT_EQ(back, m);
}

// The bidiagonal part of A: the only elements the decomposition reads.
Matrix3 bidiagonal(const Matrix3& A) { return Matrix3(A(0, 0), A(0, 1), 0, 0, A(1, 1), A(1, 2), 0, 0, A(2, 2)); }

TEST(Svd, StepsPreserveTheProduct) {
    const Matrix3 inputs[] = {Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 10), Matrix3(-2, 0.5f, 1, 0, 3, -1, 4, 1, 0.25f),
                              Matrix3(0.3f, 1, 0, 2, 0, 1, 1, 0.5f, 0)};
    // The product L * bidiagonal(A) * R must equal m after each stage. The sweeps update all three
    // matrices in place, each continuing from the last, and the tolerance is wider for them
    // because rounding adds up.
    for (const Matrix3& m : inputs) {
        Matrix3 A = m, L, R;
        Steps::bidiagonalize(A, L, R);
        expectDecompositionNear(L * bidiagonal(A) * R, m, 5e-6f);
        for (int k = 0; k < 4; ++k) {
            Steps::golubKahanStep(A, L, R);
            expectDecompositionNear(L * bidiagonal(A) * R, m, 2e-5f);
            expectOrthogonal(L);
            expectOrthogonal(R);
        }
    }
}

TEST(Svd, ZeroMatrix) {
    Matrix3 L, R;
    // Preset to non-zero values so that the zeros below prove S was written.
    Vector3 S(9, 9, 9);
    ASSERT_TRUE(Matrix3::ZERO.singularValueDecomposition(L, S, R));
    EXPECT_EQ(L, Matrix3::IDENTITY);
    EXPECT_EQ(R, Matrix3::IDENTITY);
    EXPECT_EQ(S, Vector3(0, 0, 0));
}

TEST(Svd, NonConvergenceIsReported) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a convergence test can never succeed and the sweep limit
    // has to end the loop.
    const Matrix3 m(1, nan, 0, 0, 1, 2, 0, 0, 1);
    Matrix3 L, R;
    Vector3 S(5, 6, 7);
    EXPECT_FALSE(m.singularValueDecomposition(L, S, R));
    EXPECT_EQ(S, Vector3(5, 6, 7));  // left as passed in
}

TEST(Svd, ZeroPivotsAndStuckSweepsAreReported) {
    struct Case {
        Matrix3 m;
        const char* why;
    };
    const Case cases[] = {
        {Matrix3(1, 2, 0, 0, 0, 0, 0, 0, 0), "rank one: the closed form divides by a zero pivot"},
        {Matrix3(1, 1, 1, 1, 1, 1, 1, 1, 1), "rank one, all equal"},
        {Matrix3(0, 1, 0, 0, 0, 1, 0, 0, 0), "shift matrix: the sweeps never converge"},
    };
    for (const Case& c : cases) {
        Matrix3 L, R;
        Vector3 S;
        // All three inputs are singular and expected to fail, so a caller must test the return
        // value before using the factors.
        EXPECT_FALSE(c.m.singularValueDecomposition(L, S, R)) << c.why;
    }
}

TEST(Qdu, RotationAndReflection) {
    Matrix3 rot;
    rot.initRotateZ(1.5707964f);
    Matrix3 Q;
    Vector3 D, U;
    rot.QDUDecomposition(Q, D, U);
    expectDecompositionNear(Q, rot, 1e-6f);
    EXPECT_NEAR(D.x, 1.0f, 1e-6f);
    EXPECT_NEAR(D.y, 1.0f, 1e-6f);
    EXPECT_NEAR(D.z, 1.0f, 1e-6f);
    EXPECT_NEAR(U.length(), 0.0f, 1e-6f);

    // Q has to stay a proper rotation, so the reflection goes into D: Q's signs (-1, -1, 1) times
    // (-2, -3, -4) give 2, 3 and -4.
    diag(2, 3, -4).QDUDecomposition(Q, D, U);
    EXPECT_EQ(Q, diag(-1, -1, 1));
    EXPECT_EQ(D, Vector3(-2, -3, -4));
    EXPECT_EQ(U, Vector3(0, 0, 0));
}

TEST(Qdu, ReconstructsShearedMatrix) {
    const Matrix3 m(2, 1, 0.5f, 0.3f, 3, -1, 0, 0.2f, 1.5f);
    Matrix3 Q;
    Vector3 D, U;
    m.QDUDecomposition(Q, D, U);
    // U holds the shear as (xy, xz, yz) relative to D. Multiplying each row by its D entry
    // rebuilds the upper triangle that Q rotates back into m.
    const Matrix3 T(D.x, D.x * U.x, D.x * U.y, 0, D.y, D.y * U.z, 0, 0, D.z);
    expectDecompositionNear(Q * T, m, 1e-5f);
    expectOrthogonal(Q);
    EXPECT_NEAR(Q.determinant(), 1.0f, 1e-5f);
}

TEST(Orthonormalize, KeepsOrthonormalAndBreaksOnZeroColumn) {
    Matrix3 r;
    r.fromEulerAnglesXYZ(0.3f, -0.2f, 1.0f);
    Matrix3 o = r;
    o.orthonormalize();
    expectDecompositionNear(o, r, 1e-6f);
    // The first column is all zeros and has no direction to normalise, so non-finite values are
    // expected. Callers must keep such matrices out.
    Matrix3 z(0, 1, 0, 0, 0, 1, 0, 0, 0);
    z.orthonormalize();
    EXPECT_FALSE(std::isfinite(z(0, 0)));
}

TEST(SpectralNorm, Values) {
    EXPECT_EQ(Matrix3::IDENTITY.spectralNorm(), 1.0f);
    EXPECT_NEAR(diag(3, 1, 1).spectralNorm(), 3.0f, 1e-5f);
    // The norm is the largest singular value, so the sign of -5 drops out.
    EXPECT_NEAR(diag(1, -5, 2).spectralNorm(), 5.0f, 1e-5f);
    // Coefficients run from the constant term upward with a leading 1 implied: x^3 - 6x^2 + 11x -
    // 6.
    float c[3] = {-6, 11, -6};  // (x - 1)(x - 2)(x - 3), the walk from 1 stays at 1
    EXPECT_NEAR(Steps::maxCubicRoot(c), 1.0f, 1e-5f);
    float d[3] = {-24, 26, -9};  // (x - 2)(x - 3)(x - 4): negative at 1, start above
    EXPECT_NEAR(Steps::maxCubicRoot(d), 4.0f, 1e-4f);
}

TEST(Eigen, DiagonalAndSkippedReduction) {
    float values[3];
    Vector3 vectors[3];
    ASSERT_TRUE(diag(2, 1, 3).eigenSolveSymmetric(values, vectors));
    // Eigenvalues are not sorted; here they keep the order of the diagonal.
    EXPECT_EQ(values[0], 2.0f);
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_EQ(values[2], 3.0f);
    EXPECT_EQ(vectors[0], Vector3::UNIT_X);
    EXPECT_EQ(vectors[1], Vector3::UNIT_Y);
    EXPECT_EQ(vectors[2], Vector3::UNIT_Z);

    Matrix3 t(4, 1, 0, 1, 3, 2, 0, 2, 5);
    float diagOut[3], sub[3];
    Matrix3 q = t;
    // Overwrites the matrix it is called on with the accumulated rotation, and returns the
    // diagonal and the off-diagonal pair through the arrays.
    q.tridiagonal(diagOut, sub);
    EXPECT_EQ(q, Matrix3::IDENTITY);  // |m02| < 1e-6: nothing to reduce
    EXPECT_EQ(sub[0], 1.0f);
    EXPECT_EQ(sub[1], 2.0f);
}

TEST(Eigen, SymmetricMatricesDecompose) {
    // The last matrix has rank one with eigenvalues 6, 0 and 0, which covers a repeated
    // eigenvalue.
    const Matrix3 cases[] = {Matrix3(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 6), Matrix3(1, 0.5f, 0.2f, 0.5f, -2, 0.3f, 0.2f, 0.3f, 0.7f),
                             Matrix3(2, 2, 2, 2, 2, 2, 2, 2, 2)};
    for (const Matrix3& m : cases) {
        float values[3];
        Vector3 v[3];
        ASSERT_TRUE(m.eigenSolveSymmetric(values, v));
        for (int i = 0; i < 3; ++i) {
            // Tests the definition m * v = value * v directly, so neither the order of the pairs
            // nor the sign of a vector matters.
            const Vector3 mv = m * v[i];
            EXPECT_NEAR((mv - v[i] * values[i]).length(), 0.0f, 1e-5f);
            EXPECT_NEAR(v[i].length(), 1.0f, 1e-5f);
        }
        // A positive triple product means the three vectors form a right-handed set, usable as a
        // rotation.
        EXPECT_GT(v[0].dot(v[1].cross(v[2])), 0.0f);
    }
}

TEST(Eigen, NanNeverConverges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float d[3] = {1, nan, 2};
    float s[3] = {0.5f, 0.5f, 0};
    Matrix3 q;
    // Calls the iteration directly on a diagonal and an off-diagonal, then below through the full
    // solver, so the failure is shown to reach the caller.
    EXPECT_FALSE(q.QLAlgorithm(d, s));
    float values[3];
    Vector3 vectors[3];
    EXPECT_FALSE(Matrix3(1, nan, 0, nan, 1, 0, 0, 0, 1).eigenSolveSymmetric(values, vectors));
}
