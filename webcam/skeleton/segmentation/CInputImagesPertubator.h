#pragma once
// Test variant of the input-image preparator: before the usual preparation it disturbs the
// caller's frame in place, by a gain and offset of its intensities (in RGB, HSV or Lab) or by
// Gaussian, Poisson, salt-and-pepper or uniform noise, as the preset of
// "/Skeleton/ImagePertubation/Param" says. Nothing in the engine creates it.
#include <cstdint>
#include <memory>
#include <string>

#include "segmentation/CInputImagesPreparator.h"

class VYR3D_SKELETON_API CInputImagesPertubator : public CInputImagesPreparator {
public:
    enum ENoiseKind : int32_t { NOISE_GAUSSIAN = 0, NOISE_POISSON = 1, NOISE_SALT_AND_PEPPER = 2, NOISE_UNIFORM = 3 };
    enum EColorSpace : int32_t { SPACE_RGB = 0, SPACE_HSV = 1, SPACE_LAB = 2 };
    static constexpr int32_t kPresets = 28;
    static constexpr int32_t kSeed = 1234;

    struct NoiseParams {
        int32_t kind = NOISE_GAUSSIAN;
        double amount = 5.0;
        bool perChannel = false;
        int32_t channel = 0;
        int32_t seed = kSeed;   // the Gaussian kind advances it every frame
    };
    struct ScaleParams {
        double gain = 1.0;
        int32_t offset = 0;   // 8-bit levels
        int32_t colorSpace = SPACE_RGB;
        bool perChannel = false;
        int32_t channel = 0;
    };

    explicit CInputImagesPertubator(std::string description = "CInputImagesPertubator");
    // A copy owns copies of the two parameter records.
    CInputImagesPertubator(const CInputImagesPertubator& other);
    CInputImagesPertubator& operator=(const CInputImagesPertubator& other);
    ~CInputImagesPertubator() override;

    std::string Description() override;

    const NoiseParams& Noise() const { return *m_noiseParams; }
    const ScaleParams& Scale() const { return *m_scaleParams; }
    bool UsesNoise() const { return m_useNoise; }
    bool UsesScale() const { return m_useScale; }
    EReturnCode InitError() const { return m_initError; }

protected:
    EReturnCode DoProcess() override;
    void ProcessScaleImage();
    void ProcessImageNoiser();

private:
    std::unique_ptr<NoiseParams> m_noiseParams;
    bool m_useNoise = false;
    std::unique_ptr<ScaleParams> m_scaleParams;
    bool m_useScale = false;
    EReturnCode m_initError = RC_OK;

    static ILoggerPointer s_logger;
};
