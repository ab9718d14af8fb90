#include "segmentation/BackgroundAnalyzer.h"

#include <opencv2/imgproc.hpp>

#include "Vorlith/GroundTruthAccess.h"
#include "Vyr3dLogger/Logger.h"
#include "infra/CImage.h"
#include "infra/TimeMeas.h"

// The engine's pre-open parameter store, when the engine's interface is linked in.
extern "C" __attribute__((weak)) int VYR3D_SDK_ENGINE_GetPreOpenParam(const char* name, char* value);

ILoggerPointer BackgroundAnalyzer::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.BackgroundAnalyzer");

namespace {
constexpr int32_t kAnalysedWidth = 320;
constexpr int32_t kAnalysedHeight = 240;
constexpr int32_t kAnalysedPixels = kAnalysedWidth * kAnalysedHeight;
}  // namespace

BackgroundAnalyzer::BackgroundAnalyzer() : CForegroundExtractor("CForegroundExtractor") {}

BackgroundAnalyzer::~BackgroundAnalyzer()
{
    if (m_resultsFileOpen) {
        m_resultsFile.close();
    }
}

EReturnCode BackgroundAnalyzer::Init()
{
    const EReturnCode rc = CForegroundExtractor::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Warning, "BackgroundAnalyzer::Init", "Error calling CForegroundExtractor::Init()");
        return rc;
    }
    m_resultsFileOpen = false;
    m_resultsFileFailed = false;
    VYR_LOG_AS(s_logger, LogLevel::Info, "BackgroundAnalyzer::Init", "BackgroundAnalyzer::Init completed successfully");
    return RC_OK;
}

std::string BackgroundAnalyzer::SequenceName() const
{
    char name[512] = {};
    if (&VYR3D_SDK_ENGINE_GetPreOpenParam != nullptr) {
        VYR3D_SDK_ENGINE_GetPreOpenParam("fileNameNoExt", name);
        name[sizeof name - 1] = '\0';
        return name;
    }
    return {};
}

EReturnCode BackgroundAnalyzer::Process()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("BackgroundAnalyzer::Process", frameId);
    const EReturnCode rc = CCyclicProcessor::Process();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Warning, "BackgroundAnalyzer::Process", "Error calling CForegroundExtractor::Process()");
        TimeMeasToc("BackgroundAnalyzer::Process", frameId);
        return rc;
    }
    const std::shared_ptr<CImage> foreground = Outputs().m_fgd_QVGA;
    CGroundTruth* truth = CGroundTruth::GetInstance();
    if (truth != nullptr && foreground) {
        std::string name = SequenceName();
        if (name.empty()) {
            // Without the engine's parameter the replayed recording names the sequence.
            name = groundtruth::FileStem(truth->m_recordingPath);
        }
        const std::string folder = m_groundTruthFolder.empty() ? groundtruth::FolderOf(truth->m_recordingPath) : m_groundTruthFolder;
        const std::string path = groundtruth::JoinComponent(folder, name + "_GT.txt");
        if (path.empty() || !groundtruth::IsSingleComponent(name)) {
            VYR_LOG_AS(s_logger, LogLevel::Warning, "BackgroundAnalyzer::Process", "Sequence name \"" << name << "\" is not a file name");
        } else {
            truth->m_groundTruthFilePath = path;
            const CForegroundExtractorInput& in = Inputs();
            CImage groundTruth(in.m_frameId, in.m_timestamp, 640, 480, 8, true, false);
            if (truth->ReadGTMapFrameFile(static_cast<int32_t>(in.m_frameId), GT_MAP_SILHOUETTE, groundTruth.m_data,
                                          640 * 480)) {
                AnalyzeBackground(static_cast<int32_t>(in.m_frameId), foreground->m_data, groundTruth.m_data);
            }
        }
    }
    TimeMeasToc("BackgroundAnalyzer::Process", frameId);
    VYR_LOG_AS(s_logger, LogLevel::Info, "BackgroundAnalyzer::Process", "BackgroundAnalyzer::Process completed successfully");
    return RC_OK;
}

void BackgroundAnalyzer::AnalyzeBackground(int32_t frame, const uint8_t* foreground, const uint8_t* groundTruth)
{
    const CForegroundExtractorInput& in = Inputs();
    m_falseNegativeMap = std::make_shared<CImage>(in.m_frameId, in.m_timestamp, kAnalysedWidth, kAnalysedHeight, 8, true, true);
    m_falsePositiveMap = std::make_shared<CImage>(in.m_frameId, in.m_timestamp, kAnalysedWidth, kAnalysedHeight, 8, true, true);
    int32_t truthCount = 0;
    int32_t falseNegatives = 0;
    int32_t falsePositives = 0;
    for (int32_t y = 0; y < kAnalysedHeight; ++y) {
        for (int32_t x = 0; x < kAnalysedWidth; ++x) {
            const uint8_t g = groundTruth[(2 * y) * 640 + 2 * x];
            const uint8_t f = foreground[y * kAnalysedWidth + x];
            if (g != 0) {
                ++truthCount;
                if (f == 0) {
                    ++falseNegatives;
                    m_falseNegativeMap->m_data[y * kAnalysedWidth + x] = 1;
                }
            } else if (f != 0) {
                ++falsePositives;
                m_falsePositiveMap->m_data[y * kAnalysedWidth + x] = 1;
            }
        }
    }
    int32_t fnErosions = 0;
    int32_t fpErosions = 0;
    AnalyzeErosions(falseNegatives, falsePositives, fnErosions, fpErosions);
    // A frame without true foreground has no base for the percentages: 0.
    const int32_t fnPercent = truthCount > 0 ? falseNegatives * 100 / truthCount : 0;
    const int32_t fpPercent = truthCount > 0 ? falsePositives * 100 / truthCount : 0;
    WriteResults2Log(frame, fnPercent, fpPercent, falseNegatives, falsePositives, fnErosions, fpErosions);
}

int32_t BackgroundAnalyzer::ErosionsUntilEmpty(const CImage& map, int32_t count)
{
    if (count <= 0) {
        return RC_OK;
    }
    cv::Mat work(map.m_height, map.m_width, CV_8UC1);
    const cv::Mat source(map.m_height, map.m_width, CV_8UC1, map.m_data);
    work.setTo(0);
    work.setTo(255, source == 1);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    int32_t erosions = 0;
    int32_t left = count;
    while (left > 0) {
        cv::Mat eroded;
        // The default border value of erosion never erodes.
        cv::erode(work, eroded, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
        ++erosions;
        left = cv::countNonZero(eroded);
        work = eroded;
    }
    return erosions;
}

void BackgroundAnalyzer::AnalyzeErosions(int32_t falseNegatives, int32_t falsePositives, int32_t& fnErosions,
                                         int32_t& fpErosions)
{
    fnErosions = ErosionsUntilEmpty(*m_falseNegativeMap, falseNegatives);
    fpErosions = ErosionsUntilEmpty(*m_falsePositiveMap, falsePositives);
}

void BackgroundAnalyzer::WriteResults2Log(int32_t frame, int32_t fnPercent, int32_t fpPercent, int32_t falseNegatives,
                                          int32_t falsePositives, int32_t fnErosions, int32_t fpErosions)
{
    CGroundTruth* truth = CGroundTruth::GetInstance();
    if (truth == nullptr) {
        return;
    }
    m_groundTruthName = groundtruth::FileStem(truth->m_groundTruthFilePath);
    if (!m_resultsFileOpen && !m_resultsFileFailed) {
        const std::string path = groundtruth::JoinComponent(truth->m_outputFolder, m_groundTruthName + "_BackgroundAnalysis.txt");
        m_resultsFile.open(path, std::ios::out | std::ios::trunc);
        if (!m_resultsFile) {
            m_resultsFileFailed = true;
            VYR_LOG_AS(s_logger, LogLevel::Error, "BackgroundAnalyzer::Process", "Cannot create the results file " << path << "; its lines are skipped");
        } else {
            m_resultsFile << "Frame#\tFN percentage\tFP percentage\tFN#\tFP#\tFN Erosions\tFP Erosions\n";
            m_resultsFileOpen = true;
        }
    }
    if (m_resultsFileOpen) {
        m_resultsFile << frame << '\t' << fnPercent << '\t' << fpPercent << '\t' << falseNegatives << '\t'
                      << falsePositives << '\t' << fnErosions << '\t' << fpErosions << '\n';
        m_resultsFile.flush();
    }
    truth->WriteUcharArr2BinaryMap(groundtruth::JoinComponent(truth->m_outputFolder, m_groundTruthName + "_FNmaps.bff"),
                                   m_falseNegativeMap->m_data, kAnalysedPixels, static_cast<int32_t>(m_falseNegativeMap->m_frameId));
    truth->WriteUcharArr2BinaryMap(groundtruth::JoinComponent(truth->m_outputFolder, m_groundTruthName + "_FPmaps.bff"),
                                   m_falsePositiveMap->m_data, kAnalysedPixels, static_cast<int32_t>(m_falsePositiveMap->m_frameId));
}
