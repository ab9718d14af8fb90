#include "infra/CImage.h"

#include <cstring>
#include <new>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CImage::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dImage.CContext");

CImage::CImage(uint32_t frameId, uint32_t timestamp, int32_t width, int32_t height, int32_t bitsPerPixel,
               bool allocate, bool clear)
    : CBasicElement(frameId, timestamp),
      m_width(width),
      m_height(height),
      m_bitsPerPixel(bitsPerPixel),
      m_roiLeft(0),
      m_roiRight(width),
      m_roiTop(0),
      m_roiBottom(height),
      m_stride(static_cast<int32_t>(static_cast<int64_t>(width) * bitsPerPixel / 8)),
      m_size(static_cast<int32_t>(static_cast<int64_t>(m_stride) * height)),
      m_ownsData(allocate) {
    if (allocate && Allocate() && clear) std::memset(m_data, 0, static_cast<size_t>(m_size));
}

CImage::CImage(const CImage& other) = default;

CImage& CImage::operator=(const CImage& other) = default;

CImage::~CImage() { m_data = nullptr; }   // m_buffer releases an allocated buffer with its last sharer

void CImage::SetROI(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    m_roiLeft = left;
    m_roiRight = right;
    m_roiTop = top;
    m_roiBottom = bottom;
}

bool CImage::Allocate() {
    m_buffer.reset();
    m_data = nullptr;
    if (m_size >= 0) m_buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(m_size)]);
    if (!m_buffer) {
        VYR_ERROR(s_logger, "Error allocating image with size " << m_size);
        return false;
    }
    m_data = m_buffer.get();
    return true;
}
