#include "mv/Math.h"

#include <cmath>

#include "platform/os/Random.h"

namespace MV {

const float Math::ZERO_TOLERANCE = 1e-6f;
const float Math::PI = 3.14159265358979323846f;
const double Math::PI_DOUBLE = 3.14159265358979323846;
const float Math::PI_OVER_180 = 0.017453292f;
const float Math::PI_UNDER_180 = 57.29578f;
const float Math::TWO_PI = 6.2831855f;
const float Math::HALF_PI = 1.5707964f;

namespace {
// The floats nearest 1/32767 and 2/32767, so that both ends of the range are reachable.
constexpr float kUnitScale = 3.0518509e-5f;
constexpr float kSymmetricScale = 6.1037019e-5f;
}  // namespace

Math& Math::operator=(const Math&) { return *this; }

int Math::clamp(int value, int low, int high) {
    if (value <= low) {
        return low;
    }
    if (value >= high) {
        return high;
    }
    return value;
}

float Math::clamp(float value, float low, float high) {
    if (value <= low) {
        return low;
    }
    if (value >= high) {
        return high;
    }
    return value;
}

int Math::iAbs(int value) {
    // Two's-complement wrap: the most negative int stays as it is.
    return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value;
}

int Math::abs(int value) { return iAbs(value); }
float Math::abs(float value) { return std::fabs(value); }
double Math::abs(double value) { return std::fabs(value); }
int Math::iSign(int value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

float Math::sign(float value) {
    if (value > 0.0f) {
        return 1.0f;
    }
    if (value < 0.0f) {
        return -1.0f;
    }
    return 0.0f;
}

float Math::ceil(float value) { return std::ceil(value); }
float Math::floor(float value) { return std::floor(value); }
int Math::iCeil(float value) { return static_cast<int>(std::ceil(value)); }
int Math::iFloor(float value) { return static_cast<int>(std::floor(value)); }
float Math::fmod(float a, float b) { return static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b))); }
float Math::lerp(float a, float b, float t) { return a + (b - a) * t; }
float Math::exp(float value) { return static_cast<float>(std::exp(static_cast<double>(value))); }
float Math::log(float value) { return static_cast<float>(std::log(static_cast<double>(value))); }
float Math::pow(float base, float power) { return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(power))); }

short Math::pow(short base, short power) {
    if (power <= 1) {
        return base;
    }
    // Products are kept to 16 bits and read as signed.
    uint16_t result = static_cast<uint16_t>(base);
    for (int i = 1; i < power; ++i) {
        result = static_cast<uint16_t>(result * static_cast<uint16_t>(base));
    }
    return static_cast<short>(result);
}

float Math::sqr(float value) { return value * value; }
float Math::sqrt(float value) { return static_cast<float>(std::sqrt(static_cast<double>(value))); }
double Math::sqrt(double value) { return std::sqrt(value); }
float Math::invSqrt(float value) { return static_cast<float>(1.0 / std::sqrt(static_cast<double>(value))); }
float Math::degreeToRadian(float value) { return value * PI_OVER_180; }
float Math::radianToDegree(float value) { return value * PI_UNDER_180; }
float Math::cos(float value) { return static_cast<float>(std::cos(static_cast<double>(value))); }
double Math::cos(double value) { return std::cos(value); }
float Math::sin(float value) { return static_cast<float>(std::sin(static_cast<double>(value))); }
double Math::sin(double value) { return std::sin(value); }
float Math::tan(float value) { return static_cast<float>(std::tan(static_cast<double>(value))); }
double Math::tan(double value) { return std::tan(value); }

float Math::aCos(float value) {
    // A NaN fails the first test and gives PI.
    if (!(value > -1.0f)) {
        return PI;
    }
    if (value >= 1.0f) {
        return 0.0f;
    }
    return static_cast<float>(std::acos(static_cast<double>(value)));
}

double Math::aCos(double value) {
    if (!(value > -1.0)) {
        return PI_DOUBLE;
    }
    if (value >= 1.0) {
        return 0.0;
    }
    return std::acos(value);
}

float Math::aSin(float value) {
    if (!(value > -1.0f)) {
        return -HALF_PI;
    }
    if (value >= 1.0f) {
        return HALF_PI;
    }
    return static_cast<float>(std::asin(static_cast<double>(value)));
}

float Math::aTan(float value) { return static_cast<float>(std::atan(static_cast<double>(value))); }

float Math::aTan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Math::normalizeInMinusPiPi(float angle) {
    const float turns = (angle - PI) / (PI * 2.0f);
    const float k = static_cast<float>(std::ceil(static_cast<double>(turns)));
    return angle - k * PI * 2.0f;
}

bool Math::equal(float a, float b, float tolerance) { return std::fabs(b - a) <= tolerance; }

void Math::setSeed(unsigned int seed) { os::Srand(seed); }
int Math::getRAND_MAX() { return os::kRandMax; }
int Math::random() { return os::Rand(); }
float Math::unitRandom() { return static_cast<float>(os::Rand()) * kUnitScale; }
float Math::symmetricRandom() { return static_cast<float>(os::Rand()) * kSymmetricScale - 1.0f; }

float Math::normalRandom(float mean, float standardDeviation) {
    static float y2 = 0.0f;
    static bool wasY1Used = false;
    if (wasY1Used) {
        wasY1Used = false;
        return mean + standardDeviation * y2;
    }
    wasY1Used = true;
    float u = 0.0f;
    float v = 0.0f;
    float s = 0.0f;
    do {
        u = symmetricRandom();
        v = symmetricRandom();
        s = v * v + u * u;
    } while (s >= 1.0f);
    const float logS = static_cast<float>(std::log(static_cast<double>(s)));
    const float w = static_cast<float>(std::sqrt(static_cast<double>(-2.0f * logS / s)));
    y2 = v * w;
    return mean + standardDeviation * (u * w);
}

}  // namespace MV
