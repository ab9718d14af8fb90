/*
 * Derives a set of images from one 640 x 480 colour frame: the stabilised frame, its gray version,
 * a half-size copy with its luma and chroma planes, and a smaller luma image. GetInput fills the
 * inputs, DoProcess does the work, and UpdateWithOutput hands the outputs to the frame data.
 * Packing and flicker stabilisation write to the input image itself, so the steps after them read
 * the altered pixels, not the delivered ones.
 */
#include "segmentation/CInputImagesPreparator.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"
#include "framework/kernels/ColorKernels.h"
#include "infra/TimeMeas.h"

ILoggerPointer CInputImagesPreparator::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CInputImagesPreparator");

namespace {

// Every second pixel of every second row of a 3-byte image: the reduction a 4-byte input gets.
void PickEverySecondPixel(const CImage& src, CImage& dst)
{
    // The loop bounds come from dst, so src must be at least twice as large both ways. Output
    // pixel 1 takes source pixel 2, bytes 6 to 8; nothing is averaged.
    for (int32_t y = 0; y < dst.m_height; ++y) {
        const uint8_t* s = src.m_data + static_cast<size_t>(2 * y) * src.m_stride;
        uint8_t* d = dst.m_data + static_cast<size_t>(y) * dst.m_stride;
        for (int32_t x = 0; x < dst.m_width; ++x) {
            d[3 * x] = s[6 * x];
            d[3 * x + 1] = s[6 * x + 1];
            d[3 * x + 2] = s[6 * x + 2];
        }
    }
}

} // namespace

CInputImagesPreparator::CInputImagesPreparator(std::string description)
    : CCyclicProcessor(std::move(description)),
      m_colorStabilizer(std::make_shared<CColorStabilizer>()),
      m_flickerStabilizer(std::make_shared<CFlickerStabilizer>(480, 3, 1, 50, 20, false))
{
}

CInputImagesPreparator::~CInputImagesPreparator()
{
    m_flickerStabilizer.reset();
    m_colorStabilizer.reset();
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

EReturnCode CInputImagesPreparator::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    return RC_OK;
}

std::string CInputImagesPreparator::Description()
{
    return "InputImagesPreparator";
}

EReturnCode CInputImagesPreparator::GetInput()
{
    m_currentFrameData->FillInputImagesPreparatorInput(Inputs());
    return RC_OK;
}

EReturnCode CInputImagesPreparator::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromInputImagesPreparatorOutput(Outputs());
    return RC_OK;
}

void CInputImagesPreparator::SetFlickerStabilization(bool on)
{
    if (on != m_flickerStabilization) {
        VYR_INFO(s_logger, "Flicker stabilization changed to " << (on ? "ON" : "OFF"));
    }
    m_flickerStabilization = on;
}

void CInputImagesPreparator::RGB2YCbCr(const std::shared_ptr<CImage>& rgb, const std::shared_ptr<CImage>& y,
                                       const std::shared_ptr<CImage>& cb, const std::shared_ptr<CImage>& cr)
{
    // The size is taken from rgb alone, so the three planes must have room for its width times its
    // height.
    image3_Rgb_YCbCr(rgb->m_data, y->m_data, cb->m_data, cr->m_data, rgb->m_width, rgb->m_height);
}

void CInputImagesPreparator::image3_Rgb_YCbCr(const uint8_t* rgb, uint8_t* y, uint8_t* cb, uint8_t* cr,
                                              int32_t width, int32_t height)
{
    ConvertRGBToYCbCrPlanes(rgb, y, cb, cr, width, height);
}

void CInputImagesPreparator::RGBA2RGB(const std::shared_ptr<CImage>& rgba, const std::shared_ptr<CImage>& rgb)
{
    // The pixels are read as one run without regard to the stride, so the rows must be packed.
    const int64_t pixels = static_cast<int64_t>(rgba->m_width) * rgba->m_height;
    const uint8_t* src = rgba->m_data;
    uint8_t* dst = rgb->m_data;
    // Front to back, so packing in place never overwrites a byte before it was read.
    for (int64_t i = 0; i < pixels; ++i) {
        const uint8_t r = src[4 * i];
        const uint8_t g = src[4 * i + 1];
        const uint8_t b = src[4 * i + 2];
        dst[3 * i] = r;
        dst[3 * i + 1] = g;
        dst[3 * i + 2] = b;
    }
    // Row length and byte size follow the new pixel size: later stages walk rows by the stride.
    rgb->m_bitsPerPixel = 24;
    // For 640 x 480 the stride drops from 2560 to 1920 and the size from 1228800 to 921600; the
    // buffer itself is not reallocated.
    rgb->m_stride = rgb->m_width * 3;
    rgb->m_size = rgb->m_stride * rgb->m_height;
}

void CInputImagesPreparator::ProcessFlickering()
{
    if (m_flickerStabilization) {
        // Source and target are the same image, so ProcessColor, which DoProcess calls next, works
        // on the result.
        m_flickerStabilizer->ProcessFrame(Inputs().m_image, Inputs().m_image);
    }
}

void CInputImagesPreparator::ProcessColor()
{
    CInputImagesPreparatorOutput& out = Outputs();
    out.ResetRgb_VGA();
    // DoProcess reads m_colorTransformed after this call to decide whether a second gray image is
    // made.
    m_colorStabilizer->ProcessFrame(Inputs().m_image, out.m_rgbVGA, out.m_colorTransformed);
}

EReturnCode CInputImagesPreparator::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CInputImagesPreparator::Process", frameId);
    const std::shared_ptr<CImage>& input = Inputs().m_image;
    CInputImagesPreparatorOutput& out = Outputs();
    // Every buffer here is made for 640 x 480 frames of 3 or 4 bytes per pixel.
    if (!input || input->m_data == nullptr || input->m_width != 640 || input->m_height != 480 ||
        (input->m_bitsPerPixel != 24 && input->m_bitsPerPixel != 32)) {
        VYR_ERROR(s_logger, "Unsupported input image in frame " << m_currentFrameId);
        TimeMeasToc("CInputImagesPreparator::Process", frameId);
        return RC_INVALID_IMAGE_FORMAT;
    }

    // A 4-byte frame is packed to 3 bytes first, in the engine's own copy, so that both
    // stabilisers and every derived image see the same pixels.
    const bool fourBytes = input->m_bitsPerPixel == 32;
    // The flag is taken beforehand because RGBA2RGB sets m_bitsPerPixel to 24; asking the image
    // again further down would choose the other reduction.
    if (fourBytes) {
        RGBA2RGB(input, input);
    }

    ProcessFlickering();
    ProcessColor();
    // At this point input has been through packing and the flicker step but not the colour step.
    // Without a colour transform, m_origGrayVGA is not written here.
    if (out.m_colorTransformed) {
        ConvertRGBToGray(input, out.m_origGrayVGA);
    }
    ConvertRGBToGray(out.m_rgbVGA, out.m_grayVGA);

    if (fourBytes) {
        out.m_rgbVGA->m_fourCC = CImage::kFourCCRgb3;
        PickEverySecondPixel(*out.m_rgbVGA, *out.m_rgbQVGA);
    } else {
        HalveImage(out.m_rgbVGA, out.m_rgbQVGA);
    }
    out.m_rgbQVGA->m_fourCC = CImage::kFourCCRgb3;
    out.m_rgbQVGA->m_frameId = input->m_frameId;

    // The planes come from the half-size image, so the choice of reduction above affects them too.
    // Luma is then halved once more, from 320 x 240 to 160 x 120.
    RGB2YCbCr(out.m_rgbQVGA, out.m_yQVGA, out.m_cbQVGA, out.m_crQVGA);
    HalveImage(out.m_yQVGA, out.m_yQQVGA);

    TimeMeasToc("CInputImagesPreparator::Process", frameId);
    return RC_OK;
}
