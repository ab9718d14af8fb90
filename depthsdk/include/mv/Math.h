/*
 * Gathers scalar functions and constants as static members, called as Math::name without an
 * object. Several names are overloaded by argument type, so the types passed choose the version
 * that runs. The random functions draw on one generator, so a call to setSeed or an extra draw in
 * one place changes the numbers seen elsewhere.
 */
#pragma once
// Scalar helpers of the value types: constants, clamping, rounding, clamped inverse
// trigonometry, angle wrapping and random numbers from the shared 15-bit generator.
#include "mv/Export.h"

namespace MV {

class ULVO_API Math {
public:
    // No value is given here, so these constants cannot be used in a constant expression such as a
    // static_assert.
    static const float ZERO_TOLERANCE;
    static const float PI;
    static const double PI_DOUBLE;
    static const float PI_OVER_180;
    static const float PI_UNDER_180;
    static const float TWO_PI;
    static const float HALF_PI;

    Math& operator=(const Math&);

    static int clamp(int value, int low, int high);
    static float clamp(float value, float low, float high);
    static int iAbs(int value);
    static int abs(int value);
    static float abs(float value);
    static double abs(double value);
    static int iSign(int value);
    static float sign(float value);
    static float ceil(float value);
    static float floor(float value);
    static int iCeil(float value);
    static int iFloor(float value);
    static float fmod(float a, float b);
    static float lerp(float a, float b, float t);
    static float exp(float value);
    static float log(float value);
    static float pow(float base, float power);
    // Two int arguments, as in pow(2, 3), match this and the float form equally well and do not
    // compile; cast them to pick one.
    static short pow(short base, short power);
    static float sqr(float value);
    static float sqrt(float value);
    static double sqrt(double value);
    static float invSqrt(float value);
    static float degreeToRadian(float value);
    static float radianToDegree(float value);
    static float cos(float value);
    static double cos(double value);
    static float sin(float value);
    static double sin(double value);
    static float tan(float value);
    static double tan(double value);
    static float aCos(float value);
    static double aCos(double value);
    static float aSin(float value);
    static float aTan(float value);
    static float aTan2(float y, float x);
    static float normalizeInMinusPiPi(float angle);
    static bool equal(float a, float b, float tolerance);

    static void setSeed(unsigned int seed);
    static int getRAND_MAX();
    static int random();
    // Scaling to an index needs a bound check: with 10 slots, a draw of 1 gives index 10.
    static float unitRandom();       // [0, 1], 1 included
    static float symmetricRandom();  // [-1, 1]
    static float normalRandom(float mean, float standardDeviation);
};

}  // namespace MV
