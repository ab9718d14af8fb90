#pragma once
// In-place radix-2 complex FFT of one fixed power-of-two size.
#include <complex>
#include <cstdint>
#include <vector>

namespace sound {

class Fft {
public:
    explicit Fft(uint32_t size);
    uint32_t Size() const { return m_size; }
    // Forward transform, unscaled: X[k] = sum x[n] e^(-2 pi i k n / N).
    void Forward(std::complex<float>* data) const { Run(data, false); }
    // Inverse transform, unscaled (divide by N for the true inverse).
    void Inverse(std::complex<float>* data) const { Run(data, true); }

private:
    void Run(std::complex<float>* data, bool inverse) const;

    uint32_t m_size;
    std::vector<uint32_t> m_reversed;
    std::vector<std::complex<float>> m_twiddles;   // e^(-2 pi i k / N), k < N/2
};

}  // namespace sound
