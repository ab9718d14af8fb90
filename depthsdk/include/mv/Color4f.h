/*
 * Holds a colour as four plain public floats that callers read and write directly, by name, by
 * index or through a pointer. Arithmetic returns new values, while the compound operators change
 * the object in place. Colours enter from bytes through the Color4c conversions or the setAs
 * functions, and leave as words through the getAs functions.
 */
#pragma once
// A colour of four floats r, g, b, a (nominally 0 to 1), with packing into 32-bit words and
// hue-saturation-brightness conversion. The default colour is opaque white.
#include "mv/Color4c.h"
#include "mv/Export.h"

namespace MV {

class ULVO_API Color4f {
public:
    static const Color4f BLACK;
    static const Color4f BLUE;
    static const Color4f CYAN;
    static const Color4f GREEN;
    static const Color4f MAGENTA;
    static const Color4f YELLOW;
    static const Color4f RED;
    static const Color4f WHITE;
    static const Color4f GRAY;
    static const Color4f PURPLE;
    static const Color4f COLOR_LIST[29];

    // Also converts a lone float implicitly: in c + 0.5f the right side becomes (0.5, 1, 1, 1),
    // whereas c * 0.5f picks the scalar overload.
    Color4f(float r = 1.0f, float g = 1.0f, float b = 1.0f, float a = 1.0f);
    Color4f(const Color4c& c);
    Color4f(const Color4f& other);
    Color4f& operator=(const Color4f& other);
    const Color4f& operator=(const Color4c& c);

    float operator[](unsigned int index) const;
    float& operator[](unsigned int index);
    float* ptr();
    const float* ptr() const;

    Color4f operator+(const Color4f& o) const;
    Color4f operator-(const Color4f& o) const;
    Color4f operator*(const Color4f& o) const;
    Color4f operator/(const Color4f& o) const;
    Color4f operator*(float s) const;
    Color4f operator/(float s) const;
    Color4f& operator+=(const Color4f& o);
    Color4f& operator-=(const Color4f& o);
    Color4f& operator*=(float s);
    Color4f& operator/=(float s);
    bool operator==(const Color4f& o) const;
    bool operator!=(const Color4f& o) const;

    // Each component becomes (int)(c * 255) with only its low 8 bits kept.
    unsigned int getAsRGBA() const;
    // Out-of-range components wrap instead of clamping: 1.5 gives 382, kept as 126, while 0.5
    // truncates to 127.
    unsigned int getAsARGB() const;
    unsigned int getAsBGRA() const;
    unsigned int getAsABGR() const;
    void setAsRGBA(unsigned int v);
    void setAsARGB(unsigned int v);
    void setAsBGRA(unsigned int v);
    void setAsABGR(unsigned int v);

    void saturate();
    Color4f saturateCopy() const;
    void setHSB(float hue, float saturation, float brightness);
    void getHSB(float* hue, float* saturation, float* brightness) const;

    // Color4c stores b first, so the two types must be converted component by component, not by
    // reinterpreting memory.
    float r;
    float g;
    float b;
    float a;
};

// A virtual function or an extra field would break this size.
static_assert(sizeof(Color4f) == 16, "Color4f: four floats");

}  // namespace MV
