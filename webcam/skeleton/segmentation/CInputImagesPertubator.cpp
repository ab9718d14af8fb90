/*
 * Disturbs the colours of the input frame before the inherited preparation sees it. The
 * constructor turns one configured number into a table row, which fixes whether scaling or noise
 * runs and with what parameters; no row switches on both. DoProcess calls the two steps in turn
 * and hands over to CInputImagesPreparator::DoProcess. Both steps change Inputs().m_image:
 * ColourView gives them a 3-channel matrix, and StoreColour puts the result back where that matrix
 * was a copy.
 */
#include "segmentation/CInputImagesPertubator.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <boost/random/poisson_distribution.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "Vyr3dLogger/Logger.h"
#include "infra/CConfig.h"
#include "infra/CImage.h"
#include "infra/TimeMeas.h"
#include "platform/os/Random.h"

ILoggerPointer CInputImagesPertubator::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CInputImagesPertubator");

namespace {

struct Preset {
    bool noise;
    bool scale;
    int32_t kind;
    // Its meaning depends on kind: the standard deviation in levels for Gaussian, the fraction of
    // pixels hit for salt and pepper, the largest shift for uniform. Poisson ignores it.
    double amount;
    double gain;
    int32_t offset;
    int32_t space;
    bool perChannel;
    int32_t channel;
};

// The row number is the configured value, so reordering rows changes what existing settings do.
// Row 1, for example, multiplies channel 2 of HSV, the V channel, by 1.05.
constexpr Preset kPresetTable[CInputImagesPertubator::kPresets] = {
    {false, false, 0, 5.0, 1.0, 0, 0, false, 0},    // 0
    {false, true, 0, 5.0, 1.05, 0, 1, true, 2},     // 1
    {false, true, 0, 5.0, 0.95, 0, 1, true, 2},     // 2
    {false, true, 0, 5.0, 1.0, 5, 1, true, 2},      // 3
    {false, true, 0, 5.0, 1.0, -5, 1, true, 2},     // 4
    {false, true, 0, 5.0, 1.05, 0, 0, false, 0},    // 5
    {false, true, 0, 5.0, 0.95, 0, 0, false, 0},    // 6
    {false, true, 0, 5.0, 1.0, 5, 0, false, 0},     // 7
    {false, true, 0, 5.0, 1.0, -5, 0, false, 0},    // 8
    {true, false, 0, 3.0, 1.0, 0, 0, false, 0},     // 9
    {true, false, 0, 5.0, 1.0, 0, 0, false, 0},     // 10
    {true, false, 0, 10.0, 1.0, 0, 0, false, 0},    // 11
    {true, false, 1, 5.0, 1.0, 0, 0, false, 0},     // 12
    {true, false, 2, 0.0001, 1.0, 0, 0, false, 0},  // 13
    {true, false, 2, 0.0005, 1.0, 0, 0, false, 0},  // 14
    {true, false, 2, 0.001, 1.0, 0, 0, false, 0},   // 15
    {false, true, 0, 5.0, 1.0, 1, 0, true, 0},      // 16
    {false, true, 0, 5.0, 1.0, 1, 0, true, 1},      // 17
    {false, true, 0, 5.0, 1.0, 1, 0, true, 2},      // 18
    {false, true, 0, 5.0, 1.0, -1, 0, true, 0},     // 19
    {true, false, 3, 1.0, 1.0, -1, 0, true, 0},     // 20
    {true, false, 3, 1.0, 1.0, -1, 0, true, 0},     // 21
    {true, false, 3, 1.0, 1.0, 0, 0, true, 0},      // 22
    {true, false, 3, 1.0, 1.0, 0, 0, true, 1},      // 23
    {true, false, 3, 1.0, 1.0, 0, 0, true, 2},      // 24
    {true, false, 3, 1.0, 1.0, -1, 0, false, 0},    // 25
    {true, false, 3, 1.0, 1.0, -1, 0, false, 0},    // 26
    {true, false, 3, 1.0, 1.0, 0, 0, false, 0},     // 27
};

// The colour bytes of a 24- or 32-bit frame as a 3-channel matrix (copied out of a 32-bit one).
cv::Mat ColourView(CImage& image, cv::Mat& packed)
{
    // The 24-bit view shares the image's own bytes, so writing to it changes the frame; for 32
    // bits the result is a separate matrix held by packed. No row step is passed, so rows must
    // follow each other without padding.
    if (image.m_bitsPerPixel == 32) {
        const cv::Mat rgba(image.m_height, image.m_width, CV_8UC4, image.m_data);
        cv::cvtColor(rgba, packed, cv::COLOR_RGBA2RGB);
        return packed;
    }
    return cv::Mat(image.m_height, image.m_width, CV_8UC3, image.m_data);
}

void StoreColour(CImage& image, const cv::Mat& colour)
{
    // A 24-bit frame needs nothing, as its matrix was the frame itself. For 32 bits the pairs copy
    // channels 0 to 2 and leave the fourth byte as it was.
    if (image.m_bitsPerPixel == 32) {
        cv::Mat rgba(image.m_height, image.m_width, CV_8UC4, image.m_data);
        const int pairs[] = {0, 0, 1, 1, 2, 2};
        cv::mixChannels(&colour, 1, &rgba, 1, pairs, 3);
    }
}

bool Usable(const std::shared_ptr<CImage>& image)
{
    return image && image->m_data != nullptr && image->m_width > 0 && image->m_height > 0 &&
           (image->m_bitsPerPixel == 24 || image->m_bitsPerPixel == 32);
}

}  // namespace

CInputImagesPertubator::CInputImagesPertubator(std::string description)
    : CInputImagesPreparator(std::move(description))
{
    CConfig& config = CConfig::GetInstance();
    int32_t param = config.GetInteger(L"/Skeleton/ImagePertubation/Param");
    // A constructor has no return code, so a failed read is kept in m_initError, and DoProcess
    // returns it instead of working.
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Fatal, "CInputImagesPertubator::CInputImagesPertubator",
                   "Couldn't read SKELETON_IMAGE_PERTUBATE_PARAM from xml file");
        m_initError = RC_DID_NOT_PASS;
        param = 0;
    }
    // Values outside 0 to 27, such as -1 or 28, fall back to row 0, which disturbs nothing, and
    // raise no error.
    const Preset& preset = kPresetTable[param >= 0 && param < kPresets ? param : 0];
    m_useNoise = preset.noise;
    m_useScale = preset.scale;
    m_noiseParams = std::make_unique<NoiseParams>(NoiseParams{preset.kind, preset.amount, preset.perChannel, preset.channel, kSeed});
    m_scaleParams = std::make_unique<ScaleParams>(ScaleParams{preset.gain, preset.offset, preset.space, preset.perChannel, preset.channel});
}

// The records are cloned, not shared: Gaussian noise advances the seed inside them, and two
// instances would otherwise step each other's sequence.
CInputImagesPertubator::CInputImagesPertubator(const CInputImagesPertubator& other)
    : CInputImagesPreparator(other),
      m_noiseParams(std::make_unique<NoiseParams>(*other.m_noiseParams)),
      m_useNoise(other.m_useNoise),
      m_scaleParams(std::make_unique<ScaleParams>(*other.m_scaleParams)),
      m_useScale(other.m_useScale),
      m_initError(other.m_initError)
{
}

CInputImagesPertubator& CInputImagesPertubator::operator=(const CInputImagesPertubator& other)
{
    if (this != &other) {
        CInputImagesPreparator::operator=(other);
        *m_noiseParams = *other.m_noiseParams;
        m_useNoise = other.m_useNoise;
        *m_scaleParams = *other.m_scaleParams;
        m_useScale = other.m_useScale;
        m_initError = other.m_initError;
    }
    return *this;
}

CInputImagesPertubator::~CInputImagesPertubator()
{
    VYR_LOG_AS(s_logger, LogLevel::Debug, "CInputImagesPertubator::~CInputImagesPertubator",
               "InputImagesPertubator: Destructor completed successfully");
}

std::string CInputImagesPertubator::Description()
{
    return "InputImagesPertubator";
}

EReturnCode CInputImagesPertubator::DoProcess()
{
    if (m_initError != RC_OK) {
        return m_initError;
    }
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CInputImagesPertubator::Process", frameId);
    ProcessScaleImage();
    ProcessImageNoiser();
    TimeMeasToc("CInputImagesPertubator::Process", frameId);
    return CInputImagesPreparator::DoProcess();
}

void CInputImagesPertubator::ProcessScaleImage()
{
    const std::shared_ptr<CImage>& image = Inputs().m_image;
    if (!m_useScale || !Usable(image)) {
        return;
    }
    const ScaleParams& p = *m_scaleParams;
    cv::Mat packed;
    cv::Mat colour = ColourView(*image, packed);
    cv::Mat values;
    colour.convertTo(values, CV_32FC3, 1.0 / 255.0);
    if (p.colorSpace == SPACE_HSV) {
        cv::cvtColor(values, values, cv::COLOR_RGB2HSV);
    } else if (p.colorSpace == SPACE_LAB) {
        cv::cvtColor(values, values, cv::COLOR_RGB2Lab);
    }
    // The offset is given in 8-bit levels, but RGB and V are floats from 0 to 1 here. Offset 5
    // becomes 0.0196, so a V of 100/255 = 0.392 rises to 0.412, which is level 105.
    const double offset = p.offset / 255.0;
    if (p.perChannel) {
        std::vector<cv::Mat> planes;
        cv::split(values, planes);
        const int c = std::clamp(p.channel, 0, 2);
        planes[c] = planes[c] * p.gain + offset;
        cv::merge(planes, values);
    } else {
        // Scalar::all is needed: a plain number added to a 3-channel matrix would reach the first
        // channel only.
        values = values * p.gain + cv::Scalar::all(offset);
    }
    if (p.colorSpace == SPACE_HSV) {
        cv::cvtColor(values, values, cv::COLOR_HSV2RGB);
    } else if (p.colorSpace == SPACE_LAB) {
        cv::cvtColor(values, values, cv::COLOR_Lab2RGB);
    }
    // colour already has this size and type, so convertTo writes into its existing buffer, which
    // for 24 bits is the frame. Values past the range saturate: level 250 with gain 1.05 would be
    // 262.5 and ends as 255.
    values.convertTo(colour, CV_8UC3, 255.0);
    StoreColour(*image, colour);
}

void CInputImagesPertubator::ProcessImageNoiser()
{
    const std::shared_ptr<CImage>& image = Inputs().m_image;
    if (!m_useNoise || !Usable(image)) {
        return;
    }
    NoiseParams& p = *m_noiseParams;
    cv::Mat packed;
    cv::Mat colour = ColourView(*image, packed);
    switch (p.kind) {
    case NOISE_GAUSSIAN: {
        // Reseeding per frame and counting the seed up, 1234 and then 1235, gives successive
        // frames different noise yet keeps a run repeatable. It replaces the state of OpenCV's
        // default generator for this thread.
        cv::theRNG() = cv::RNG(static_cast<uint64_t>(p.seed));
        ++p.seed;
        cv::Mat noise(colour.size(), CV_16SC3);
        cv::randn(noise, cv::Scalar::all(0.0), cv::Scalar::all(p.amount));
        cv::Mat sum;
        cv::add(colour, noise, sum, cv::noArray(), CV_16SC3);
        sum.convertTo(colour, CV_8UC3);
        break;
    }
    case NOISE_POISSON: {
        boost::random::mt19937 generator(static_cast<uint32_t>(p.seed));
        boost::random::normal_distribution<double> normal(0.0, 1.0);
        uint8_t* bytes = colour.data;
        const size_t count = colour.total() * 3;
        for (size_t i = 0; i < count; ++i) {
            const int v = bytes[i];
            // A Poisson distribution needs a mean above 0, so bytes of 0 are left as they are.
            if (v == 0) {
                continue;
            }
            double sample = 0.0;
            // Low levels draw from the real distribution; from 50 up, a normal one with the same
            // mean and variance stands in. Level 100 has a deviation of 10, so a normal draw of
            // 1.5 gives 115.
            if (v < 50) {
                boost::random::poisson_distribution<int, double> poisson(v);
                sample = poisson(generator);
            } else {
                sample = v + std::sqrt(static_cast<double>(v)) * normal(generator);
            }
            bytes[i] = static_cast<uint8_t>(std::clamp(std::lround(sample), 0L, 255L));
        }
        break;
    }
    case NOISE_SALT_AND_PEPPER: {
        cv::theRNG() = cv::RNG(static_cast<uint64_t>(p.seed));
        cv::Mat u(colour.size(), CV_32FC1);
        cv::randu(u, cv::Scalar(0.0), cv::Scalar(1.0));
        // One draw per pixel decides for all three channels. With amount 0.001, draws under 0.0005
        // turn the pixel black, those between 0.0005 and 0.001 turn it white, and the rest leave
        // it alone.
        const float half = static_cast<float>(p.amount / 2.0);
        const float amount = static_cast<float>(p.amount);
        for (int y = 0; y < colour.rows; ++y) {
            const float* ur = u.ptr<float>(y);
            cv::Vec3b* row = colour.ptr<cv::Vec3b>(y);
            for (int x = 0; x < colour.cols; ++x) {
                if (ur[x] < half) {
                    row[x] = cv::Vec3b(0, 0, 0);
                } else if (ur[x] > half && ur[x] < amount) {
                    row[x] = cv::Vec3b(255, 255, 255);
                }
            }
        }
        break;
    }
    case NOISE_UNIFORM: {
        os::Srand(static_cast<uint32_t>(std::time(nullptr)));
        // With amount 1.0, a is 1 and the shift r % 3 - 1 is -1, 0 or 1: r = 5 yields +1.
        const int a = static_cast<int>(std::fabs(p.amount));
        uint8_t* bytes = colour.data;
        const size_t count = colour.total() * 3;
        const size_t first = p.perChannel ? static_cast<size_t>(std::clamp(p.channel, 0, 2)) : 0;
        const size_t step = p.perChannel ? 3 : 1;
        for (size_t i = first; i < count; i += step) {
            const int r = os::Rand();
            bytes[i] = static_cast<uint8_t>(std::clamp(bytes[i] + r % (2 * a + 1) - a, 0, 255));
        }
        break;
    }
    default:
        break;
    }
    StoreColour(*image, colour);
}
