#pragma once
// Convertors from SDK images to displayable ARGB32 pixels (bytes b, g, r, a per pixel).
#include "mv/Array.h"
#include "mv/Color4c.h"
#include "mv/Export.h"
#include "mv/Image.h"

namespace MV {

class ULVO_API ColorConvertor {
public:
    ColorConvertor();
    ColorConvertor(const ColorConvertor& other);
    ColorConvertor& operator=(const ColorConvertor& other);
    virtual ~ColorConvertor();

    // Writes the width x height ARGB32 pixels of source into destination.
    virtual void toARGB32(const Image* source, unsigned char* destination) const = 0;
    // A new 16-aligned 4-channel UChar ARGB image of source's size; the caller deletes it.
    Image* toARGB32(const Image* source) const;
};

// Grey for 1-channel 8-bit, 16-bit and float images; byte reordering for 3- and 4-channel
// 8-bit images. Other layouts leave the destination untouched.
class ULVO_API DefaultColorConvertor : public ColorConvertor {
public:
    DefaultColorConvertor();
    DefaultColorConvertor(const DefaultColorConvertor& other);
    DefaultColorConvertor& operator=(const DefaultColorConvertor& other);
    ~DefaultColorConvertor() override;

    using ColorConvertor::toARGB32;
    void toARGB32(const Image* source, unsigned char* destination) const override;
};

// Maps each value through the palette after shifting, scaling and clamping it to
// [minValue, maxValue]. For float images the range is in units of 1/bitShift.
class ULVO_API PaletteColorConvertor : public ColorConvertor {
public:
    PaletteColorConvertor();
    PaletteColorConvertor(int minValue, int maxValue, Array<Color4c> palette, unsigned int bitShift);
    PaletteColorConvertor(const PaletteColorConvertor& other);
    PaletteColorConvertor& operator=(const PaletteColorConvertor& other);
    ~PaletteColorConvertor() override;

    int getMinValue() const;
    int getMaxValue() const;
    unsigned int getBitShift() const;
    Array<Color4c> getPalette() const;
    void setRange(int minValue, int maxValue);

    using ColorConvertor::toARGB32;
    void toARGB32(const Image* source, unsigned char* destination) const override;

private:
    Array<Color4c> palette;
    uint32_t bitShift;
    int32_t minValue;
    int32_t maxValue;
};

}  // namespace MV
