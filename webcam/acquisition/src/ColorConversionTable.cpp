/*
 * Looks up the routine that converts a camera's pixel format to a requested one, using a map built
 * from a constant list of rows. Both lookups search the same map and return null for a pair
 * without a row. The map is const once built, so lookups need no lock.
 */
#include "ColorConversionTable.h"

#include <map>
#include <utility>

#include "acquisition/PixelRoutines.h"
#include "platform/video/Guid.h"

namespace {

struct ConversionRow {
    uint32_t sourceFourCC;
    uint32_t requestedFormat;
    ColorConversionFunction convert;
    ColorConversionFunction convertMirrored;
};

constexpr ConversionRow kConversions[] = {
    {video::FourCC('Y', 'U', 'Y', '2'), 0, &ConvertYUY2ToRGB24, &ConvertYUY2ToRGB24Mirrored},
};

// Filled once when the library loads.
const std::map<std::pair<uint32_t, uint32_t>, ConversionRow> g_conversionTable = [] {
    std::map<std::pair<uint32_t, uint32_t>, ConversionRow> table;
    // A later row with the same source and requested format would replace the earlier one.
    for (const ConversionRow& row : kConversions) table[{row.sourceFourCC, row.requestedFormat}] = row;
    return table;
}();

}  // namespace

ColorConversionFunction FindColorConversion(uint32_t sourceFourCC, uint32_t requestedFormat) {
    const auto it = g_conversionTable.find({sourceFourCC, requestedFormat});
    return it != g_conversionTable.end() ? it->second.convert : nullptr;
}

ColorConversionFunction FindMirroredColorConversion(uint32_t sourceFourCC, uint32_t requestedFormat) {
    const auto it = g_conversionTable.find({sourceFourCC, requestedFormat});
    return it != g_conversionTable.end() ? it->second.convertMirrored : nullptr;
}
