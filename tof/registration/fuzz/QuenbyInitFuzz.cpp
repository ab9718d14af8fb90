// Arbitrary calibration records and image sizes through init and every per-frame query.

#include <cstdint>
#include <cstring>
#include <vector>

#include "quenby/quenby.h"

// Turns the input into a 160-byte calibration record, four size bytes and a repeating pattern for
// the image data, then runs init, the queries and exit in that order. Buffers are sized from the
// accepted dimensions, and quenby_exit drops the process-wide state so that one input can't
// influence the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 160 + 4) return 0;
    float record[40];
    std::memcpy(record, data, sizeof(record));
    // Small sizes keep each run fast; odd and zero values are part of the input space.
    const int32_t hc = data[160] % 40, wc = data[161] % 40, hd = data[162] % 24, wd = data[163] % 24;
    // Byte 160 serves as both colour height and confidence threshold. A refused record is a normal
    // outcome and ends the run.
    if (quenby_init(record, hc, wc, hd, wd, data[160], 7.5f) != 0) return 0;
    const int32_t n = hd * wd, nc = hc * wc;
    std::vector<float> points(3 * n), pairs(2 * n), triples(3 * n), colour_points(3 * nc);
    std::vector<int16_t> raw(n);
    std::vector<uint16_t> confidence(n);
    std::vector<uint8_t> yuyv(2 * nc), bgr(3 * nc), mapped(3 * n);
    const uint8_t* rest = data + 164;
    const size_t left = size - 164;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t b = left ? rest[i % left] : 0;
        points[3 * i] = b - 128.0f;
        points[3 * i + 1] = b * 0.5f;
        points[3 * i + 2] = b * 0.01f;
        // Spreads a byte over the whole int16 range: 0 gives -32768, one of the special raw codes,
        // and 255 gives 32767.
        raw[i] = static_cast<int16_t>(b * 257 - 32768);
        confidence[i] = b;
        // Columns reach 29 and rows 31.875, while depth sides stop at 23, so positions outside the
        // image occur as well.
        pairs[2 * i] = b % 30;
        pairs[2 * i + 1] = b / 8.0f;
    }
    for (int32_t j = 0; j < 2 * nc; ++j) yuyv[j] = left ? rest[j % left] : 0;
    std::vector<float> uv(2 * n);
    quenby_get_3D_Mapping(uv.data());
    quenby_get_3D_Mapping_fp(triples.data());
    quenby_get_2D_Projection(uv.data(), points.data(), n, 1);
    quenby_get_2D_Projection(uv.data(), points.data(), n, 0);
    quenby_get_full_uv_mapping(uv.data(), points.data());
    quenby_get_full_uv_mapping_fp(uv.data(), raw.data());
    quenby_get_uv_mapping(uv.data(), points.data(), pairs.data(), n);
    quenby_get_uv_mapping_fp(uv.data(), raw.data(), pairs.data(), n);
    quenby_get_rgb_data(bgr.data(), yuyv.data());
    quenby_get_mapped_rgb_data(mapped.data(), yuyv.data(), points.data());
    quenby_get_mapped_rgb_data_fp(mapped.data(), yuyv.data(), raw.data());
    quenby_get_mapped_depth_data(colour_points.data(), points.data(), confidence.data());
    quenby_exit();
    return 0;
}
