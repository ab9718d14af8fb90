#pragma once
// The image record of the webcam stack: geometry, region of interest and packed pixel rows.
// Held through shared pointers; copies share the pixels.
#include <cstdint>
#include <memory>

#include "infra/CBasicElement.h"
#include "infra/InfraExport.h"

class VYR3D_INFRA_API CImage : public CBasicElement {
public:
    static constexpr uint32_t kFourCCRgb3 = 0x33424752u;   // bytes 'R' 'G' 'B' '3' in memory order

    CImage(uint32_t frameId, uint32_t timestamp, int32_t width, int32_t height, int32_t bitsPerPixel,
           bool allocate, bool clear);
    // A copy shares the buffer; a buffer the image allocated is freed when the last record
    // sharing it goes.
    CImage(const CImage& other);
    CImage& operator=(const CImage& other);
    ~CImage() override;

    void SetROI(int32_t left, int32_t right, int32_t top, int32_t bottom);

    int32_t m_width;
    int32_t m_height;
    int32_t m_bitsPerPixel;
    int32_t m_roiLeft;
    int32_t m_roiRight;
    int32_t m_roiTop;
    int32_t m_roiBottom;
    uint8_t* m_data = nullptr;   // rows one after the other, no padding; may be set by the owner
    int32_t m_stride;            // width * bitsPerPixel / 8, fraction dropped
    int32_t m_size;              // stride * height
    bool m_ownsData;             // the buffer was allocated here
    uint16_t m_reserved16 = 0;
    uint32_t m_fourCC = 0;
    uint32_t m_reserved32[4] = {0, 0, 0, 0};
    uint64_t m_reserved64 = 0;

private:
    bool Allocate();

    // Owner of an allocated buffer, shared by copies.
    std::shared_ptr<uint8_t[]> m_buffer;

    static ILoggerPointer s_logger;
};
