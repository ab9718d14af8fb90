/*
 * Runs the base warning manager and records beside it what the checks worked on. Init takes the
 * folder and base name from the ground-truth instance and opens the table; without that instance
 * the folder stays empty and the file closed, and DoProcess writes nothing. DoProcess calls the
 * base first, so that the table row holds the decision on the same frame, and passes on the base's
 * return code however the writing went.
 */
#include "CWarningManagerAnalyzer.h"

#include <cmath>

#include "Vorlith/GroundTruthAccess.h"
#include "Vyr3dLogger/Logger.h"
#include "infra/CImage.h"
#include "osutils/DebugBitmap.h"

ILoggerPointer CWarningManagerAnalyzer::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CWarningManagerAnalyzer");

namespace {

constexpr uint32_t kBitmapPeriod = 50;

// Describes the image without copying: data still points into the CImage, so the header must not
// outlive it. A 24-bit image 320 wide with a stride of 964 gets 3 channels and a row padding of
// 964 - 960 = 4.
image_type HeaderOf(const CImage& image)
{
    image_type header{};
    header.width = image.m_width;
    header.height = image.m_height;
    header.channels = image.m_bitsPerPixel / 8;
    header.step = image.m_stride;
    header.rowPadding = image.m_stride - image.m_width * header.channels;
    header.type = header.channels == 1 ? IMAGE_TYPE_GRAY : IMAGE_TYPE_COLOR;
    header.data = image.m_data;
    return header;
}

// The colour image halved by 2 x 2 means of each of its first three bytes, in a new 24-bit image.
std::shared_ptr<CImage> HalvedColour(const CImage& source)
{
    const int bpp = source.m_bitsPerPixel / 8;
    auto halved = std::make_shared<CImage>(source.m_frameId, source.m_timestamp, source.m_width / 2, source.m_height / 2,
                                           24, true, true);
    for (int y = 0; y < halved->m_height; ++y) {
        for (int x = 0; x < halved->m_width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const uint8_t* p = source.m_data + (2 * y) * source.m_stride + (2 * x) * bpp + c;
                // The four pixels lie in columns 2x and 2x + 1 of rows 2y and 2y + 1; the halved
                // size rounds down, so an odd last row or column is never read. The mean
                // truncates: 10, 11, 11, 11 sum to 43 and give 10.
                const int sum = p[0] + p[bpp] + p[source.m_stride] + p[source.m_stride + bpp];
                halved->m_data[y * halved->m_stride + x * 3 + c] = static_cast<uint8_t>(sum / 4);
            }
        }
    }
    return halved;
}

}  // namespace

CWarningManagerAnalyzer::CWarningManagerAnalyzer() : CWarningManager("CWarningManager") {}

CWarningManagerAnalyzer::~CWarningManagerAnalyzer()
{
    if (m_initialized && m_analysisFile.is_open()) {
        m_analysisFile.close();
    }
}

EReturnCode CWarningManagerAnalyzer::Init()
{
    const EReturnCode rc = CWarningManager::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, "CWarningManagerAnalyzer::Init", "Error calling CWarningManagerAnalyzer::Init()");
        return rc;
    }
    if (CGroundTruth* truth = CGroundTruth::GetInstance()) {
        m_baseName = groundtruth::FileStem(truth->m_recordingPath);
        m_outputFolder = truth->m_outputFolder + "/WarningManagerAnalyzer";
        groundtruth::MakeFolders(m_outputFolder);
        const std::string path = groundtruth::JoinComponent(m_outputFolder, m_baseName + "_WarningManagerAnalysis.txt");
        if (!path.empty()) {
            m_analysisFile.open(path, std::ios::out | std::ios::trunc);
        }
        if (m_analysisFile) {
            m_analysisFile << "Frame#\tFgd mean\tFgd std\tHead mean\tHead std \thead x \thead y \thead width \thead height\tisWarningOn\n";
        } else {
            VYR_LOG_AS(s_logger, LogLevel::Error, "CWarningManagerAnalyzer::Init",
                       "Cannot create the analysis file in " << m_outputFolder << "; its lines are skipped");
        }
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "CWarningManagerAnalyzer::Init", "Init completed successfully");
    return RC_OK;
}

void CWarningManagerAnalyzer::CalcFgdStats(const CImage& luma, const CImage& foreground, float& mean, float& deviation)
{
    float n = 0.0f, s = 0.0f, q = 0.0f;
    // Both images are walked as one run of bytes, so pixel p is the same point in both only with
    // equal widths and unpadded rows.
    const int pixels = std::min(luma.m_width * luma.m_height, foreground.m_width * foreground.m_height);
    for (int p = 0; p < pixels; ++p) {
        if (foreground.m_data[p] != 0) {
            const float v = luma.m_data[p];
            n += 1.0f;
            s += v;
            q += v * v;
        }
    }
    mean = 0.0f;
    deviation = 0.0f;
    if (n == 0.0f) {
        return;
    }
    mean = s / n;
    if (n > 1.0f) {
        // n / (n - 1) turns the population variance into the sample variance: for 10 and 20 it
        // doubles 250 - 225 = 25 to 50, a deviation of about 7.07. Float rounding can push a
        // near-zero variance below zero; the max keeps that from becoming NaN in sqrt.
        deviation = std::sqrt(std::max(0.0f, n / (n - 1.0f) * (q / n - mean * mean)));
    }
}

EReturnCode CWarningManagerAnalyzer::DoProcess()
{
    const EReturnCode rc = CWarningManager::DoProcess();
    const CWarningManagerInput& in = Input();
    // is_open rules out a file that was never opened, the stream test one whose earlier write
    // failed.
    if (m_analysisFile.is_open() && m_analysisFile) {
        float mean = 0.0f, deviation = 0.0f;
        if (in.m_yQVGA && in.m_fgdMapB) {
            CalcFgdStats(*in.m_yQVGA, *in.m_fgdMapB, mean, deviation);
        }
        m_analysisFile << m_currentFrameId << '\t' << mean << '\t' << deviation << '\t';
        if (!in.m_head) {
            m_analysisFile << "-1\t-1\t-1\t-1\t-1\t-1";
        } else {
            // The two head statistics are not computed and stay -1 even with a head; the box
            // columns hold full width and height.
            m_analysisFile << -1 << '\t' << -1 << '\t' << in.m_head->m_pos.x << '\t' << in.m_head->m_pos.y << '\t'
                           << 2 * in.m_head->m_halfWidth << '\t' << 2 * in.m_head->m_halfHeight;
        }
        m_analysisFile << '\t' << (IsWarningThisFrame(WARNING_STRONG_BACKLIGHTING) ? 1 : 0) << '\n';
        m_analysisFile.flush();
    }
    // Frame 0 counts as a multiple of 50 too. The condition is the folder, not the table, so
    // bitmaps are attempted even when the table could not be opened.
    if (m_currentFrameId % kBitmapPeriod == 0 && !m_outputFolder.empty()) {
        WriteBitmaps();
    }
    return rc;
}

void CWarningManagerAnalyzer::WriteBitmaps()
{
    const CWarningManagerInput& in = Input();
    const std::string id = std::to_string(m_currentFrameId);
    const auto write = [&](const std::string& tag, const CImage* image) {
        if (image == nullptr || image->m_data == nullptr) {
            return;
        }
        const image_type header = HeaderOf(*image);
        // Tag _fg_ on frame 150 of a recording with base name walk gives walk_fg_150.bmp.
        WriteDebugBitmap(&header, (m_outputFolder + "/" + m_baseName + tag + id + ".bmp").c_str());
    };
    write("_fg_", in.m_fgdMapB.get());
    const std::shared_ptr<CImage>& lumaWork = StrongBacklighting().m_lumaWork;
    if (lumaWork) {
        write("_OrigY_", lumaWork.get());
    } else {
        // Zero until a colour-stabilised frame made the check's luma.
        CImage zero(m_currentFrameId, 0, 320, 240, 8, true, true);
        write("_OrigY_", &zero);
    }
    write("_Y_", in.m_yQVGA.get());
    if (in.m_image && in.m_image->m_data != nullptr && (in.m_image->m_bitsPerPixel == 24 || in.m_image->m_bitsPerPixel == 32)) {
        // The temporary image lives until the write call returns, so the raw pointer stays valid.
        write("_OrigRgb_", HalvedColour(*in.m_image).get());
        write("_Rgb_", HalvedColour(*in.m_image).get());
    }
}
