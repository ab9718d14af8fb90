#pragma once
// Undoes the camera's own exposure, gain and white-balance drift. The drift since start is modelled
// per channel as current = gain * reference + offset; every frame's change against the previous
// frame is composed into that model and the frame is mapped back through three inverse tables.
#include <cstdint>
#include <memory>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/SkeletonExport.h"
#include "infra/CImage.h"

class VYR3D_SKELETON_API CColorStabilizer {
public:
    struct Transform {
        float gain[3];     // red, green, blue
        float offset[3];
        bool changed;
    };

    CColorStabilizer();
    CColorStabilizer(const CColorStabilizer&) = delete;
    CColorStabilizer& operator=(const CColorStabilizer&) = delete;
    ~CColorStabilizer();

    // output refers to a 640 x 480 x 24 buffer on entry; when the tables are the identity it is
    // made to share the input instead and applied is false.
    void ProcessFrame(const std::shared_ptr<CImage>& input, std::shared_ptr<CImage>& output, bool& applied);

    // Median over blocks of the mean change against the previous image: red, green, blue.
    void EstimateBrightnessShift(const CImage& input, float shift[3]);
    Transform EstimateTransform(const CImage& input);
    // For each previous value, the typical current value, or -1 where the evidence is weak.
    void BuildIntensityMapping(const CImage& input, int32_t channel, int32_t mapping[256]);
    void UpdateCumulativeParameters(const Transform& frame);
    void CalcTransformLUTs(bool changed);
    void ApplyInverseCameraParameters(const CImage& input, CImage& output) const;
    void ResetParameters();

    // Channel 0 red, 1 green, 2 blue.
    float CumulativeShift(int32_t channel) const { return m_cummShift[channel]; }
    float CumulativeGain(int32_t channel) const { return m_cummMul[channel]; }
    void SetCumulative(int32_t channel, float gain, float shift)
    {
        m_cummMul[channel] = gain;
        m_cummShift[channel] = shift;
    }
    const uint8_t* Lut(int32_t channel) const { return m_lut[channel]; }
    int32_t FramesWithoutChange() const { return m_framesWithoutChange; }
    bool IsFrozen() const { return m_frozen; }
    const std::shared_ptr<CImage>& PreviousImage() const { return m_prevImage; }
    void SetPreviousImage(std::shared_ptr<CImage> image) { m_prevImage = std::move(image); }
    bool TablesAreIdentity() const;

private:
    float m_cummShift[3] = {0.0f, 0.0f, 0.0f};   // always a whole number
    float m_cummMul[3] = {1.0f, 1.0f, 1.0f};
    std::unique_ptr<int32_t[]> m_jointHistogram;   // previous * 256 + current
    int32_t m_histogram[256];
    uint8_t m_lut[3][256];       // applied to bytes 0, 1, 2 of each pixel
    uint8_t m_baseLut[3][256];   // composed into every new table; stays the identity
    std::shared_ptr<CImage> m_prevImage;
    int32_t m_framesWithoutChange = 0;
    bool m_frozen = false;

    static ILoggerPointer s_logger;
};
