#pragma once
// First stage of the BACKGROUND, CALIB and STEADY states: stabilises the frame's colour image
// (flicker bands, camera drift) and makes every derived image the later stages read: RGB and grey
// at 640 x 480, RGB and Y, Cb, Cr planes at 320 x 240, Y at 160 x 120.
#include <cstdint>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SegmentationRecords.h"
#include "segmentation/CColorStabilizer.h"
#include "segmentation/CFlickerStabilizer.h"

class VYR3D_SKELETON_API CInputImagesPreparator
    : public CCyclicProcessor<CInputImagesPreparatorInput, CInputImagesPreparatorOutput> {
public:
    explicit CInputImagesPreparator(std::string description = "CInputImagesPreparator");
    // Copies share the stabilisers.
    CInputImagesPreparator(const CInputImagesPreparator&) = default;
    CInputImagesPreparator& operator=(const CInputImagesPreparator&) = default;
    ~CInputImagesPreparator() override;

    EReturnCode Init() override;
    std::string Description() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    void SetFlickerStabilization(bool on);
    bool GetFlickerStabilization() const { return m_flickerStabilization; }

    // Y, Cb, Cr planes of the source's size from a 24-bit RGB image; no size is checked.
    static void RGB2YCbCr(const std::shared_ptr<CImage>& rgb, const std::shared_ptr<CImage>& y,
                          const std::shared_ptr<CImage>& cb, const std::shared_ptr<CImage>& cr);
    static void image3_Rgb_YCbCr(const uint8_t* rgb, uint8_t* y, uint8_t* cb, uint8_t* cr, int32_t width,
                                 int32_t height);
    // Packs the first three bytes of each 4-byte source pixel into the destination and marks it
    // 24-bit; the destination may be the source itself.
    static void RGBA2RGB(const std::shared_ptr<CImage>& rgba, const std::shared_ptr<CImage>& rgb);

    CColorStabilizer& ColorStabilizer() { return *m_colorStabilizer; }
    CFlickerStabilizer& FlickerStabilizer() { return *m_flickerStabilizer; }
    using CCyclicProcessor::OutputAt;
    using CCyclicProcessor::Outputs;

protected:
    EReturnCode DoProcess() override;
    void ProcessFlickering();
    void ProcessColor();

private:
    std::shared_ptr<CColorStabilizer> m_colorStabilizer;
    std::shared_ptr<CFlickerStabilizer> m_flickerStabilizer;
    bool m_flickerStabilization = false;

    static ILoggerPointer s_logger;
};
