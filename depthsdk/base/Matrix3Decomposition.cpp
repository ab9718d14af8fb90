// The numerical decompositions of Matrix3: singular values, QDU, Gram-Schmidt, spectral norm
// and the symmetric eigenproblem. Everything is single precision and allocation-free.
#include <cmath>

#include "VectorDetail.h"
#include "mv/Matrix3.h"

namespace MV {

using detail::fsqrt;

namespace {

constexpr int kMaxQLSweeps = 32;  // per eigenvalue

bool matrix3Finite(const Matrix3& m) {
    for (float v : m.m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Zero maps to -1 rather than 0, so sigma(x) * n + x has magnitude |x| + n and cannot cancel to
// zero while n is positive; bidiagonalize divides by it.
float sigma(float x) { return x > 0.0f ? 1.0f : -1.0f; }

// Givens pair of golubKahanStep for (y, z).
void givens(float y, float z, float& c, float& s) {
    const float k = 1.0f / fsqrt(z * z + y * y);
    // With these signs y * c - z * s becomes -sqrt(y * y + z * z) and z * c + y * s becomes 0. For
    // y = 3, z = 4: k = 0.2, s = 0.8, c = -0.6, and the pair turns into (-5, 0).
    s = k * z;
    c = -k * y;
}

// (row a, row b) of m <- (a c - b s, b c + a s).
void rotateRows(Matrix3& m, unsigned int a, unsigned int b, float c, float s) {
    for (unsigned int j = 0; j < 3; ++j) {
        const float ra = m(a, j);
        const float rb = m(b, j);
        m(a, j) = ra * c - rb * s;
        m(b, j) = rb * c + ra * s;
    }
}

// (column a, column b) of m <- (a c - b s, b c + a s).
void rotateCols(Matrix3& m, unsigned int a, unsigned int b, float c, float s) {
    for (unsigned int r = 0; r < 3; ++r) {
        const float ca = m(r, a);
        const float cb = m(r, b);
        m(r, a) = ca * c - cb * s;
        m(r, b) = cb * c + ca * s;
    }
}

// Closed-form SVD of the upper triangular block [[p, q], [0, r]] at indices i, i + 1.
void closedForm(float p, float q, float r, unsigned int i, Matrix3& L, Matrix3& R, float& sa, float& sb) {
    // tau is the positive root of tau^2 - t * tau - 1 = 0, the condition for the rotation (c, s)
    // to diagonalize the block times its transpose. For p = q = r = 1: t = 1, tau = 1.618, c =
    // 0.526, s = 0.851.
    const float t = (p * p - r * r + q * q) / (r * q);
    const float tau = (t + fsqrt(t * t + 4.0f)) * 0.5f;
    const float c = 1.0f / fsqrt(tau * tau + 1.0f);
    const float s = tau * c;
    for (unsigned int row = 0; row < 3; ++row) {
        const float li = L(row, i);
        const float lj = L(row, i + 1);
        L(row, i) = li * c - lj * s;
        L(row, i + 1) = li * s + lj * c;
    }
    // The right rotation follows from the left one: it zeroes the entry still standing above the
    // diagonal once the left rotation is applied.
    const float tau2 = (q - tau * r) / p;
    const float c2 = 1.0f / fsqrt(tau2 * tau2 + 1.0f);
    const float s2 = -tau2 * c2;
    for (unsigned int j = 0; j < 3; ++j) {
        const float ri = R(i, j);
        const float rj = R(i + 1, j);
        R(i, j) = c2 * ri - s2 * rj;
        R(i + 1, j) = c2 * rj + s2 * ri;
    }
    // The two values can be negative and come in no fixed order: p = q = r = 1 gives sa = 0.618
    // and sb = 1.618. Their signs are settled at the end of singularValueDecomposition.
    sa = c2 * c * p - (c * q - s * r) * s2;
    sb = (c * r + s * q) * c2 + s2 * s * p;
}

// Gram-Schmidt on the columns of m.
Matrix3 gramSchmidt(const Matrix3& m) {
    const Vector3 c0 = m.getColumn(0);
    const Vector3 c1 = m.getColumn(1);
    const Vector3 c2 = m.getColumn(2);
    // Column 0 is only scaled, while columns 1 and 2 lose their parts along the earlier axes. The
    // columns must be linearly independent, or a zero remainder is divided by its zero length. The
    // handedness of m carries over to the result.
    const Vector3 q0 = c0 * (1.0f / c0.length());
    Vector3 q1 = c1 - q0 * q0.dot(c1);
    q1 = q1 * (1.0f / q1.length());
    Vector3 q2 = c2 - q0 * q0.dot(c2) - q1 * q1.dot(c2);
    q2 = q2 * (1.0f / q2.length());
    return Matrix3(q0, q1, q2);
}

}  // namespace

// Reduces A to upper bidiagonal form with up to three Householder reflections, two from the left
// gathered in L and one from the right in R, so that the input equals L * A * R. The eliminated
// entries (1, 0), (2, 0), (0, 2) and (2, 1) are not cleared: afterwards only the diagonal and the
// two entries just above it have meaning.
void Matrix3::bidiagonalize(Matrix3& A, Matrix3& L, Matrix3& R) {
    bool identityL = false;
    float n = fsqrt(A(0, 0) * A(0, 0) + A(1, 0) * A(1, 0) + A(2, 0) * A(2, 0));
    if (n > 0.0f) {
        // The reflection is I + beta * w * w^T with w = (1, w1, w2); it turns column 0 into
        // (-sigma * n, 0, 0). For a column (3, 4, 0): n = 5, w1 = 0.5, beta = -1.6, and A(0, 0)
        // becomes 3 + 5 * -1.6 = -5.
        const float k = 1.0f / (sigma(A(0, 0)) * n + A(0, 0));
        const float w1 = A(1, 0) * k;
        const float w2 = A(2, 0) * k;
        const float beta = -2.0f / (w2 * w2 + w1 * w1 + 1.0f);
        A(0, 0) = A(0, 0) + (A(1, 0) * w1 + A(2, 0) * w2 + A(0, 0)) * beta;
        for (unsigned int j = 1; j < 3; ++j) {
            const float p = (A(1, j) * w1 + A(2, j) * w2 + A(0, j)) * beta;
            A(0, j) += p;
            A(1, j) += p * w1;
            A(2, j) += p * w2;
        }
        L = Matrix3(1.0f + beta, beta * w1, beta * w2, beta * w1, 1.0f + beta * w1 * w1, beta * w1 * w2, beta * w2,
                    beta * w1 * w2, 1.0f + beta * w2 * w2);
    } else {
        L = IDENTITY;
        identityL = true;
    }

    n = fsqrt(A(0, 2) * A(0, 2) + A(0, 1) * A(0, 1));
    if (n > 0.0f) {
        // This reflection mixes columns 1 and 2 only, so the zeros just made in column 0 survive.
        const float v = A(0, 2) / (sigma(A(0, 1)) * n + A(0, 1));
        const float beta = -2.0f / (v * v + 1.0f);
        A(0, 1) = A(0, 1) + (A(0, 2) * v + A(0, 1)) * beta;
        for (unsigned int i = 1; i < 3; ++i) {
            const float p = (A(i, 2) * v + A(i, 1)) * beta;
            A(i, 1) += p;
            A(i, 2) += p * v;
        }
        R = Matrix3(1.0f, 0.0f, 0.0f, 0.0f, 1.0f + beta, beta * v, 0.0f, beta * v, 1.0f + beta * v * v);
    } else {
        R = IDENTITY;
    }

    n = fsqrt(A(2, 1) * A(2, 1) + A(1, 1) * A(1, 1));
    if (n > 0.0f) {
        const float v = A(2, 1) / (sigma(A(1, 1)) * n + A(1, 1));
        const float beta = -2.0f / (v * v + 1.0f);
        const float q = (A(2, 2) * v + A(1, 2)) * beta;
        A(1, 1) = A(1, 1) + (A(2, 1) * v + A(1, 1)) * beta;
        A(2, 2) = A(2, 2) + q * v;
        A(1, 2) = A(1, 2) + q;
        const float h11 = 1.0f + beta;
        const float h12 = beta * v;
        const float h22 = 1.0f + beta * v * v;
        if (identityL) {
            L = Matrix3(1.0f, 0.0f, 0.0f, 0.0f, h11, h12, 0.0f, h12, h22);
        } else {
            // L is multiplied from the right by the new reflection, which leaves its column 0
            // alone.
            for (unsigned int r = 0; r < 3; ++r) {
                const float l1 = L(r, 1);
                const float l2 = L(r, 2);
                L(r, 1) = l1 * h11 + l2 * h12;
                L(r, 2) = l1 * h12 + l2 * h22;
            }
        }
    }
}

// Does one sweep of four rotations, alternately on columns and rows. Each of the first three
// creates an entry outside the bidiagonal that the next one removes. Whatever turns A is undone in
// R or L with the same c and s, so L * A * R stays the input up to rounding.
void Matrix3::golubKahanStep(Matrix3& A, Matrix3& L, Matrix3& R) {
    // t11, t12 and t22 form the lower right 2x2 block of A^T * A, and mu is its eigenvalue nearer
    // to t22.
    const float t11 = A(0, 1) * A(0, 1) + A(1, 1) * A(1, 1);
    const float t22 = A(1, 2) * A(1, 2) + A(2, 2) * A(2, 2);
    const float t12 = A(1, 1) * A(1, 2);
    const float disc = fsqrt((t11 - t22) * (t11 - t22) + 4.0f * t12 * t12);
    const float r1 = (t11 + t22 + disc) * 0.5f;
    const float r2 = (t11 + t22 - disc) * 0.5f;
    const float mu = std::fabs(r2 - t22) < std::fabs(r1 - t22) ? r2 : r1;

    float c = 0.0f;
    float s = 0.0f;
    // Entries (0, 2), (1, 0) and (2, 1) start from explicit zeros because A holds leftovers there,
    // both after bidiagonalize and after an earlier sweep.
    float a00 = A(0, 0), a01 = A(0, 1), a02 = 0.0f, a10 = 0.0f, a11 = A(1, 1), a12 = A(1, 2), a21 = 0.0f,
          a22 = A(2, 2);

    givens(a00 - mu, a01, c, s);
    {
        const float n01 = a01 * c + a00 * s;
        const float n11 = a11 * c;
        const float n00 = a00 * c - a01 * s;
        // This new entry needs the old a11, so the results are assigned only after all of them are
        // computed.
        a10 = -a11 * s;
        a00 = n00, a01 = n01, a11 = n11;
    }
    rotateRows(R, 0, 1, c, s);

    givens(a00, a10, c, s);
    {
        const float n00 = a00 * c - a10 * s;
        const float n11 = a11 * c + a01 * s;
        const float n12 = a12 * c;
        const float n01 = a01 * c - a11 * s;
        a02 = -a12 * s;
        a00 = n00, a11 = n11, a12 = n12, a01 = n01;
    }
    rotateCols(L, 0, 1, c, s);

    givens(a01, a02, c, s);
    {
        const float n01 = a01 * c - a02 * s;
        const float n12 = a12 * c + a11 * s;
        const float n22 = a22 * c;
        const float n11 = a11 * c - a12 * s;
        a21 = -a22 * s;
        a01 = n01, a12 = n12, a22 = n22, a11 = n11;
    }
    rotateRows(R, 1, 2, c, s);

    givens(a11, a21, c, s);
    {
        const float n11 = a11 * c - a21 * s;
        const float n12 = a12 * c - a22 * s;
        const float n22 = a22 * c + a12 * s;
        a11 = n11, a12 = n12, a22 = n22;
    }
    rotateCols(L, 1, 2, c, s);

    A(0, 0) = a00;
    A(0, 1) = a01;
    A(0, 2) = a02;
    A(1, 0) = a10;
    A(1, 1) = a11;
    A(1, 2) = a12;
    A(2, 1) = a21;
    A(2, 2) = a22;
}

// Factors this matrix as L * diag(S) * R, with the right singular vectors in the rows of R. S is
// non-negative but not sorted, and L and R may be reflections. Use the outputs only on true: when
// the iteration limit is reached, no singular values have been stored in S.
bool Matrix3::singularValueDecomposition(Matrix3& L, Vector3& S, Matrix3& R) const {
    Matrix3 A = *this;
    bidiagonalize(A, L, R);
    bool converged = false;
    for (int i = 0; i < ms_iSvdMaxIterations && !converged; ++i) {
        // An entry counts as zero relative to its two diagonal neighbours. The <= lets an all-zero
        // matrix pass in the first round, with S = 0 and identity factors. A step taken in the
        // last allowed round is not tested any more.
        const bool small0 = std::fabs(A(0, 1)) <= (std::fabs(A(0, 0)) + std::fabs(A(1, 1))) * ms_fSvdEpsilon;
        const bool small1 = std::fabs(A(1, 2)) <= (std::fabs(A(1, 1)) + std::fabs(A(2, 2))) * ms_fSvdEpsilon;
        float sa = 0.0f;
        float sb = 0.0f;
        if (small0 && small1) {
            S = Vector3(A(0, 0), A(1, 1), A(2, 2));
            converged = true;
        } else if (small0) {
            closedForm(A(1, 1), A(1, 2), A(2, 2), 1, L, R, sa, sb);
            S = Vector3(A(0, 0), sa, sb);
            converged = true;
        } else if (small1) {
            closedForm(A(0, 0), A(0, 1), A(1, 1), 0, L, R, sa, sb);
            S = Vector3(sa, sb, A(2, 2));
            converged = true;
        } else {
            golubKahanStep(A, L, R);
        }
    }
    for (unsigned int i = 0; i < 3; ++i) {
        if (S[i] < 0.0f) {
            // Flipping row i of R together with S[i] leaves the product S[i] * R(i, j) unchanged.
            S[i] = -S[i];
            for (unsigned int j = 0; j < 3; ++j) {
                R(i, j) = -R(i, j);
            }
        }
    }
    // Zero pivots in the closed forms give non-finite factors: that is a failure too.
    return converged && S.isValid() && matrix3Finite(L) && matrix3Finite(R);
}

// T is finished before this matrix is written, so R may be this matrix itself. L must not be,
// because its rows are still read between the writes.
void Matrix3::singularValueComposition(const Matrix3& L, const Vector3& S, const Matrix3& R) {
    Matrix3 T;
    for (unsigned int i = 0; i < 3; ++i) {
        for (unsigned int j = 0; j < 3; ++j) {
            T(i, j) = R(i, j) * S[i];
        }
    }
    for (unsigned int r = 0; r < 3; ++r) {
        for (unsigned int c = 0; c < 3; ++c) {
            (*this)(r, c) = L(r, 0) * T(0, c) + L(r, 1) * T(1, c) + L(r, 2) * T(2, c);
        }
    }
}

// Writes this matrix as Q * diag(D) * U, where U is unit upper triangular and stored as its
// entries (0, 1), (0, 2), (1, 2). Q must be another matrix, since the columns are read again after
// Q is set.
void Matrix3::QDUDecomposition(Matrix3& Q, Vector3& D, Vector3& U) const {
    Q = gramSchmidt(*this);
    if (Q.determinant() < 0.0f) {
        // Negating a 3x3 matrix flips the sign of its determinant, so Q ends up a proper rotation
        // and D takes the opposite signs. For diag(2, 3, -4), Q becomes diag(-1, -1, 1) and D (-2,
        // -3, -4).
        Q = -Q;
    }
    const Vector3 q0 = Q.getColumn(0);
    const Vector3 q1 = Q.getColumn(1);
    const Vector3 q2 = Q.getColumn(2);
    const Vector3 c0 = getColumn(0);
    const Vector3 c1 = getColumn(1);
    const Vector3 c2 = getColumn(2);
    const float r00 = q0.dot(c0);
    const float r01 = q0.dot(c1);
    const float r02 = q0.dot(c2);
    const float r11 = q1.dot(c1);
    const float r12 = q1.dot(c2);
    const float r22 = q2.dot(c2);
    D = Vector3(r00, r11, r22);
    const float inv00 = 1.0f / r00;
    U = Vector3(r01 * inv00, r02 * inv00, r12 / r11);
}

void Matrix3::orthonormalize() { *this = gramSchmidt(*this); }

// Takes the square root of the largest eigenvalue of P = A^T * A, found from its characteristic
// cubic. For diag(2, 1, 1): pmax = 4, the scaled P is diag(1, 0.25, 0.25), its largest root is 1
// and the norm is sqrt(1 * 4) = 2.
float Matrix3::spectralNorm() const {
    Matrix3 P;
    for (unsigned int i = 0; i < 3; ++i) {
        for (unsigned int j = 0; j < 3; ++j) {
            P(i, j) = getColumn(static_cast<int>(i)).dot(getColumn(static_cast<int>(j)));
        }
    }
    // The largest entry of A^T * A lies on its diagonal. Dividing by it keeps the fixed EPSILON
    // tests in maxCubicRoot independent of the scale of the matrix.
    float pmax = 0.0f;
    for (float v : P.m) {
        if (v > pmax) {
            pmax = v;
        }
    }
    P = P * (1.0f / pmax);
    float c[3];
    c[0] = -P.determinant();
    c[1] = P(0, 0) * P(1, 1) - P(0, 1) * P(1, 0) + P(0, 0) * P(2, 2) - P(0, 2) * P(2, 0) + P(1, 1) * P(2, 2) -
           P(1, 2) * P(2, 1);
    c[2] = -(P(0, 0) + P(1, 1) + P(2, 2));
    return fsqrt(maxCubicRoot(c) * pmax);
}

float Matrix3::maxCubicRoot(float c[3]) {
    // For three real roots this is half the sum of their squared differences, so near zero all
    // three coincide at -c[2] / 3. Newton's method would divide by a vanishing derivative there.
    if (c[2] * c[2] - 3.0f * c[1] <= EPSILON) {
        return c[2] * -0.33333334f;
    }
    float x = 1.0f;
    // A negative value at 1 means that a root lies above 1. The start then moves to a bound that
    // no root exceeds, from where Newton's method descends to the largest one.
    if (c[2] + 1.0f + c[1] + c[0] < 0.0f) {
        x = std::fabs(c[0]);
        x = std::fmax(x, std::fabs(c[1]) + 1.0f);
        x = std::fmax(x, std::fabs(c[2]) + 1.0f);
    }
    for (int i = 0; i < 16; ++i) {
        const float f = ((c[2] + x) * x + c[1]) * x + c[0];
        if (std::fabs(f) <= EPSILON) {
            break;
        }
        x -= f / ((3.0f * x + 2.0f * c[2]) * x + c[1]);
    }
    return x;
}

// Reads each off-diagonal pair from one side only, so the matrix must be symmetric. Its content is
// replaced by the transform to tridiagonal form, which QLAlgorithm then keeps multiplying.
void Matrix3::tridiagonal(float diag[3], float sub[3]) {
    const float a = m[0], b0 = m[1], c0 = m[2], d = m[4], e = m[5], f = m[8];
    diag[0] = a;
    sub[2] = 0.0f;
    if (std::fabs(c0) >= EPSILON) {
        // One reflection of axes 1 and 2 removes the corner entry. For b0 = 3, c0 = 4, d = 1, e =
        // 0, f = 2: len = 5, g = 0.8, diag[1] = 1.64, diag[2] = 1.36 and sub[1] = -0.48; the sum d
        // + f = 3 is kept.
        const float len = fsqrt(c0 * c0 + b0 * b0);
        const float inv = 1.0f / len;
        const float b = b0 * inv;
        const float c = c0 * inv;
        const float g = (f - d) * c + 2.0f * e * b;
        diag[1] = d + g * c;
        diag[2] = f - g * c;
        sub[0] = len;
        sub[1] = e - g * b;
        *this = Matrix3(1.0f, 0.0f, 0.0f, 0.0f, b, c, 0.0f, c, -b);
    } else {
        diag[1] = d;
        diag[2] = f;
        sub[0] = b0;
        sub[1] = e;
        *this = IDENTITY;
    }
}

// Runs QL sweeps with implicit shifts until diag holds the eigenvalues and column k of this matrix
// the eigenvector of diag[k]. sub needs three elements, because a sweep over the full range writes
// sub[2]. On false the reduction is incomplete.
bool Matrix3::QLAlgorithm(float diag[3], float sub[3]) {
    for (int i0 = 0; i0 < 3; ++i0) {
        for (int sweep = 1;; ++sweep) {
            int i1 = i0;
            for (; i1 <= 1; ++i1) {
                const float sum = std::fabs(diag[i1]) + std::fabs(diag[i1 + 1]);
                // Holds when sub[i1] is too small to change the sum in float arithmetic, which
                // makes the test relative without a tolerance constant.
                if (std::fabs(sub[i1]) + sum == sum) {
                    break;
                }
            }
            if (i1 == i0) {
                break;
            }
            float g = (diag[i0 + 1] - diag[i0]) / (2.0f * sub[i0]);
            float r = fsqrt(g * g + 1.0f);
            // The sign of r follows that of g, so the denominator adds two magnitudes and cannot
            // cancel.
            g = g < 0.0f ? diag[i1] - diag[i0] + sub[i0] / (g - r) : diag[i1] - diag[i0] + sub[i0] / (g + r);
            float sn = 1.0f;
            float cs = 1.0f;
            float p = 0.0f;
            for (int i2 = i1 - 1; i2 >= i0; --i2) {
                float f = sn * sub[i2];
                const float b = cs * sub[i2];
                // Dividing by the larger of the two keeps |t| at most 1, so t * t cannot overflow.
                if (std::fabs(f) < std::fabs(g)) {
                    const float t = f / g;
                    r = fsqrt(t * t + 1.0f);
                    sub[i2 + 1] = r * g;
                    cs = 1.0f / r;
                    sn = cs * t;
                } else {
                    const float t = g / f;
                    r = fsqrt(t * t + 1.0f);
                    sub[i2 + 1] = f * r;
                    sn = 1.0f / r;
                    cs = t * sn;
                }
                g = diag[i2 + 1] - p;
                r = (diag[i2] - g) * sn + 2.0f * b * cs;
                p = sn * r;
                diag[i2 + 1] = g + p;
                g = cs * r - b;
                for (unsigned int k = 0; k < 3; ++k) {
                    f = (*this)(k, i2 + 1);
                    (*this)(k, i2 + 1) = (*this)(k, i2) * sn + f * cs;
                    (*this)(k, i2) = (*this)(k, i2) * cs - f * sn;
                }
            }
            diag[i0] -= p;
            sub[i0] = g;
            sub[i1] = 0.0f;
            if (sweep == kMaxQLSweeps) {
                return false;
            }
        }
    }
    return true;
}

bool Matrix3::eigenSolveSymmetric(float values[3], Vector3 vectors[3]) const {
    Matrix3 M = *this;
    float sub[3];
    M.tridiagonal(values, sub);
    const bool converged = M.QLAlgorithm(values, sub);
    for (int i = 0; i < 3; ++i) {
        vectors[i] = M.getColumn(i);
    }
    // A negated eigenvector is still an eigenvector, so flipping the last one makes the three axes
    // right-handed. The pairs stay unsorted, vectors[i] belonging to values[i].
    if (vectors[0].dot(vectors[1].cross(vectors[2])) < 0.0f) {
        vectors[2] = -vectors[2];
    }
    return converged;
}

}  // namespace MV
