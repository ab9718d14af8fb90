/*
 * The constructor prepares the bit-reversed order and the twiddle factors; Run reorders the data
 * and combines it in butterflies of doubling length. Run changes nothing but the data.
 */
#include "Fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace sound {

Fft::Fft(uint32_t size) : m_size(size), m_reversed(size), m_twiddles(size / 2) {
    uint32_t bits = 0;
    while ((1u << bits) < size) ++bits;
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t r = 0;
        // Mirrors the index bits: for size 8, 1 (001) becomes 4 (100).
        for (uint32_t b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
        m_reversed[i] = r;
    }
    for (uint32_t k = 0; k < size / 2; ++k) {
        const double a = -2.0 * std::numbers::pi * k / size;
        m_twiddles[k] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
}

void Fft::Run(std::complex<float>* data, bool inverse) const {
    for (uint32_t i = 0; i < m_size; ++i) {
        const uint32_t r = m_reversed[i];
        // Swaps each pair once; without the test the second visit would undo it.
        if (r > i) std::swap(data[i], data[r]);
    }
    for (uint32_t len = 2; len <= m_size; len <<= 1) {
        const uint32_t half = len / 2;
        // The table is made for the full size, so shorter lengths skip through it: size 8 with len
        // 4 uses entries 0 and 2.
        const uint32_t stride = m_size / len;
        for (uint32_t start = 0; start < m_size; start += len) {
            for (uint32_t k = 0; k < half; ++k) {
                const std::complex<float> w = m_twiddles[k * stride];
                // The inverse uses the conjugate factors.
                const float wr = w.real(), wi = inverse ? -w.imag() : w.imag();
                const std::complex<float> a = data[start + k];
                const std::complex<float> x = data[start + k + half];
                // Written out: std::complex's operator* checks for infinities on every call.
                const std::complex<float> b(x.real() * wr - x.imag() * wi, x.real() * wi + x.imag() * wr);
                data[start + k] = a + b;
                data[start + k + half] = a - b;
            }
        }
    }
}

}  // namespace sound
