/*
 * Computes distances between lines, rays, segments, points and cones in closed form. The two line
 * queries build a Quadratic, the squared distance as a function of the parameters s and t, solve
 * for its minimum, and turn to an edge of the parameter range when that minimum lies outside. They
 * return squared distances and write the parameters through optional pointers, while the cone
 * query returns a plain distance, 0 for a point inside. No state is kept between calls.
 */
#include "scene/DistanceQueries.h"

#include <cmath>

namespace brisko {

namespace {

// An absolute threshold, compared with det as well as with a length and a radius. For unit
// directions det is the squared sine of the angle between them, so lines within about 1.3 degrees
// of each other count as parallel.
constexpr float kEpsilon = 0.0005f;

// The coefficients of |P0 + s*D0 - (P1 + t*D1)|^2.
struct Quadratic {
    // b0 and b1 are half the linear coefficients, so along t = 0 the minimum sits at s = -b0 /
    // a00, without a factor 2.
    float a00, a01, a11, b0, b1, c, det;
    Quadratic(const CVector3& p0, const CVector3& d0, const CVector3& p1, const CVector3& d1) {
        const CVector3 diff = p0 - p1;
        a00 = d0.Dot(d0);
        a01 = -d0.Dot(d1);
        a11 = d1.Dot(d1);
        b0 = diff.Dot(d0);
        b1 = -diff.Dot(d1);
        c = diff.Dot(diff);
        // Rounding can push the determinant of nearly parallel directions just below 0; the
        // absolute value keeps the later sign tests on the numerators valid.
        det = std::fabs(a00 * a11 - a01 * a01);
    }
    float At(float s, float t) const { return s * (a00 * s + a01 * t + 2.0f * b0) + t * (a01 * s + a11 * t + 2.0f * b1) + c; }
    // -b/a, or 0 for a direction of no length.
    static float Ratio(float b, float a) { return a != 0.0f ? -b / a : 0.0f; }
};

void Store(float* out, float v) {
    if (out) *out = v;
}

}  // namespace

float SquaredDistanceLineRay(const CVector3& p0, const CVector3& d0, const CVector3& p1, const CVector3& d1, float* sOut,
                             float* tOut) {
    const Quadratic q(p0, d0, p1, d1);
    float s, t, d;
    // The numerator of t. As det is not negative, its sign tells whether the minimum lies behind
    // the ray's origin. Example: the x axis against a ray from (3, 4, 0) along +y gives tScaled =
    // -4, so t = 0, s = 3 and d = -9 + 25 = 16.
    const float tScaled = q.a01 * q.b0 - q.a00 * q.b1;
    if (q.det >= kEpsilon && tScaled >= 0.0f) {
        s = (q.a01 * q.b1 - q.a11 * q.b0) / q.det;
        t = tScaled / q.det;
        d = q.At(s, t);
    } else {
        t = 0.0f;
        s = Quadratic::Ratio(q.b0, q.a00);
        // At s = -b0 / a00 the term a00 * s * s equals -b0 * s, so the whole polynomial shrinks to
        // b0 * s + c.
        d = q.b0 * s + q.c;
    }
    Store(sOut, s);
    Store(tOut, t);
    return std::fabs(d);
}

// The directions are full edge vectors, not unit ones: s = 0 is p0 and s = 1 is p0 + d0, and
// likewise for t.
float SquaredDistanceSegmentSegment(const CVector3& p0, const CVector3& d0, const CVector3& p1, const CVector3& d1,
                                    float* sOut, float* tOut) {
    const Quadratic q(p0, d0, p1, d1);
    const float a00 = q.a00, a01 = q.a01, a11 = q.a11, b0 = q.b0, b1 = q.b1, c = q.c, det = q.det;
    float s, t, d, tmp;

    // Minimum of the edge s = 1 over t in [0, 1].
    auto edgeS1 = [&] {
        s = 1.0f;
        tmp = a01 + b1;
        if (tmp >= 0.0f) {
            t = 0.0f;
            d = a00 + 2.0f * b0 + c;
        } else if (-tmp >= a11) {
            t = 1.0f;
            d = a00 + a11 + c + 2.0f * (b0 + tmp);
        } else {
            // Reached only with 0 < -tmp < a11, so the divisor cannot be 0; a segment of no length
            // has taken one of the branches above. The other edge helpers rely on the same order
            // of tests.
            t = -tmp / a11;
            d = tmp * t + a00 + 2.0f * b0 + c;
        }
    };
    // Minimum of the edge s = 0 over t in [0, 1].
    auto edgeS0 = [&] {
        s = 0.0f;
        if (b1 >= 0.0f) {
            t = 0.0f;
            d = c;
        } else if (-b1 >= a11) {
            t = 1.0f;
            d = a11 + 2.0f * b1 + c;
        } else {
            t = -b1 / a11;
            d = b1 * t + c;
        }
    };
    // Minimum of the edge t = 0 over s in [0, 1].
    auto edgeT0 = [&] {
        t = 0.0f;
        if (b0 >= 0.0f) {
            s = 0.0f;
            d = c;
        } else if (-b0 >= a00) {
            s = 1.0f;
            d = a00 + 2.0f * b0 + c;
        } else {
            s = -b0 / a00;
            d = b0 * s + c;
        }
    };
    // Minimum of the edge t = 1 over s in [0, 1].
    auto edgeT1 = [&] {
        t = 1.0f;
        tmp = a01 + b0;
        if (tmp >= 0.0f) {
            s = 0.0f;
            d = a11 + 2.0f * b1 + c;
        } else if (-tmp >= a00) {
            s = 1.0f;
            d = a00 + a11 + c + 2.0f * (b1 + tmp);
        } else {
            s = -tmp / a00;
            d = tmp * s + a11 + 2.0f * b1 + c;
        }
    };

    if (det >= kEpsilon) {
        // s and t stay scaled by det here, so the range [0, 1] becomes [0, det] and the division
        // is left to the interior case.
        s = a01 * b1 - a11 * b0;
        t = a01 * b0 - a00 * b1;
        if (s >= 0.0f) {
            if (s <= det) {
                if (t >= 0.0f) {
                    if (t <= det) {
                        const float inv = 1.0f / det;
                        s *= inv;
                        t *= inv;
                        d = q.At(s, t);
                    } else {
                        edgeT1();
                    }
                } else {
                    edgeT0();
                }
            } else if (t >= 0.0f) {
                if (t <= det) {
                    edgeS1();
                } else if (-(a01 + b0) <= a00) {
                    // Beyond a corner two edges compete. The free minimum along t = 1 is at s =
                    // -(a01 + b0) / a00; if that is at most 1, this edge holds the answer,
                    // otherwise the edge s = 1 does. The other corners are decided alike.
                    edgeT1();
                } else {
                    edgeS1();
                }
            } else if (-b0 < a00) {
                edgeT0();
            } else {
                edgeS1();
            }
        } else if (t >= 0.0f) {
            if (t <= det) edgeS0();
            else if (a01 + b0 < 0.0f) edgeT1();
            else edgeS0();
        } else if (b0 < 0.0f) {
            edgeT0();
        } else {
            edgeS0();
        }
    } else if (a01 > 0.0f) {
        // Parallel, opposite directions.
        t = 0.0f;
        if (b0 >= 0.0f) {
            s = 0.0f;
            d = c;
        } else {
            s = Quadratic::Ratio(b0, a00);
            d = b0 * s + c;
        }
    } else {
        t = 1.0f;
        const float f = b0 + a01;
        if (f >= 0.0f) {
            s = 0.0f;
            d = a11 + 2.0f * b1 + c;
        } else {
            s = Quadratic::Ratio(f, a00);
            d = f * s + a11 + 2.0f * b1 + c;
        }
    }
    Store(sOut, s);
    Store(tOut, t);
    return std::fabs(d);
}

float DistanceToCone(const CVector3& q, const CCone& cone) {
    const CVector3 v = q - cone.apex;
    const float t = v.Dot(cone.axis);
    const float length = cone.length;
    if (t > 0.0f && t < length && length >= kEpsilon) {
        const CVector3 w = v - cone.axis * t;
        const float d = w.Length();
        const float rt = (cone.endRadius - cone.apexRadius) * (t / length) + cone.apexRadius;
        if (rt >= d) return 0.0f;
        // In the plane of the axis and the point: (t, d) against the side segment.
        const float sx = length, sy = cone.endRadius - cone.apexRadius;
        const float wx = t, wy = d - cone.apexRadius;
        // Projects the point on the side segment. With apexRadius 0, endRadius 4, length 3 and the
        // point at (0.7, 2.6), k = 12.5 and ss = 25, so the nearest point is (1.5, 2) and the
        // distance 1.
        const float k = sx * wx + sy * wy;
        const float ss = sx * sx + sy * sy;
        float nx, ny;
        if (k <= 0.0f) {
            nx = 0.0f;
            ny = cone.apexRadius;
        } else if (k >= ss) {
            nx = length;
            ny = cone.endRadius;
        } else {
            nx = sx * k / ss;
            ny = cone.apexRadius + sy * k / ss;
        }
        const float dx = t - nx, dy = d - ny;
        return std::sqrt(dx * dx + dy * dy);
    }
    const float capRadius = t <= 0.0f ? cone.apexRadius : cone.endRadius;
    CVector3 w = v - cone.axis * t;
    const float wl = w.Length();
    if (capRadius > kEpsilon && wl > capRadius) w = w * (capRadius / wl);
    // w is measured from the apex, so past the far end the cap's centre has to be added.
    if (t >= length) w += cone.axis * length;
    return (v - w).Length();
}

}  // namespace brisko
