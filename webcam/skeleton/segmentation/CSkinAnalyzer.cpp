/*
 * Runs the skin detector and logs how its graded map compares with ground truth. Init() derives
 * the folder and file names from the ground-truth path; when that yields no usable sequence name
 * the names stay empty, and empty names switch the writing off while detection goes on. Process()
 * lets the detector finish a frame and then adds one line to the statistics file, provided that
 * the frame has both a truth map and a truth record. Calibration is logged separately, as a header
 * and a row of joints.
 */
#include "segmentation/CSkinAnalyzer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Vorlith/GroundTruthAccess.h"
#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "infra/CImage.h"

ILoggerPointer CSkinAnalyzer::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkinAnalyzer");

namespace {
constexpr int32_t kTruthWidth = 640;
constexpr int32_t kTruthHeight = 480;
constexpr const char* kTag = "GT";   // the two-letter prefix of the ground-truth files

// Copies the bytes because a record field need not be aligned for an int32_t; the value is taken
// in the machine's own byte order.
int32_t IntAt(const uint8_t* p)
{
    int32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

CSkinAnalyzer::CSkinAnalyzer() : CSkinDetector("CSkinDetector") {}

CSkinAnalyzer::~CSkinAnalyzer() = default;

EReturnCode CSkinAnalyzer::Init()
{
    const EReturnCode rc = CSkinDetector::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, "CSkinAnalyzer::Init", "Error calling CSkinDetector::Init()");
        return rc;
    }
    CGroundTruth* truth = CGroundTruth::GetInstance();
    if (truth != nullptr) {
        const std::string& input = truth->m_groundTruthFilePath;
        const std::string sequence = groundtruth::SequenceName(input);
        if (groundtruth::IsSingleComponent(sequence)) {
            m_logFolder = truth->m_outputFolder + "/SkinLOGS/SkinInfo_" + sequence + "/";
            groundtruth::MakeFolders(m_logFolder);
            m_calibJointsFile = m_logFolder + "Skin_CalibJoints_and_SleeveType.txt";
            // Finds the last path part starting with GT after either kind of slash; 0 stands for
            // not found, and then the root is the current folder. For "data/GT_a.txt" the slash is
            // at 4, gt is 5 and the root is "data". With the sequence name S1 the prefix becomes
            // "data/GTMaps/GTS1/GTS1_GT_", to which Process() adds "12_skin.bmp" for frame 12.
            const size_t gt = std::max(input.rfind("/GT") == std::string::npos ? 0 : input.rfind("/GT") + 1,
                                       input.rfind("\\GT") == std::string::npos ? 0 : input.rfind("\\GT") + 1);
            const std::string root = gt == 0 ? std::string(".") : input.substr(0, gt - 1);
            m_groundTruthPrefix = root + "/GTMaps/" + kTag + sequence + "/" + kTag + sequence + "_GT_";
        } else {
            VYR_LOG_AS(s_logger, LogLevel::Warning, "CSkinAnalyzer::Init",
                       "No sequence name in the ground-truth path " << input << "; nothing is written");
        }
    }
    m_groundTruthMap = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, kTruthWidth, kTruthHeight, 8, true, true);
    m_initialized = true;
    return RC_OK;
}

EReturnCode CSkinAnalyzer::Process()
{
    // Has to come first: the statistics read the graded map and the frame number.
    CCyclicProcessor::Process();
    if (!m_logFolder.empty()) {
        m_frameGroundTruthMap = m_groundTruthPrefix + std::to_string(m_currentFrameId) + "_skin.bmp";
        m_statisticsFile = m_logFolder + "Skin_Stats.txt";
        WriteStatistics();
    }
    return RC_OK;
}

void CSkinAnalyzer::Append(const std::string& path, const std::string& text)
{
    // One flag serves both result files, so after the first failure neither is reported again,
    // though later appends are still tried.
    if (!groundtruth::AppendText(path, text) && !m_writeFailureLogged) {
        m_writeFailureLogged = true;
        VYR_LOG_AS(s_logger, LogLevel::Error, "CSkinAnalyzer::Append", "Cannot write " << path << "; its lines are skipped");
    }
}

void CSkinAnalyzer::WriteStatistics()
{
    std::ifstream in(m_frameGroundTruthMap, std::ios::binary);
    if (!in) {
        return;
    }
    // The file is read as raw bits from its first byte, with no image header skipped, whatever its
    // extension suggests.
    uint8_t packed[CGroundTruth::kPackedMapBytes];
    if (!in.read(reinterpret_cast<char*>(packed), sizeof packed)) {
        return;   // a short map is no map
    }
    CGroundTruth* truth = CGroundTruth::GetInstance();
    const uint8_t* record = truth != nullptr ? truth->FrameRecord(static_cast<int32_t>(m_currentFrameId)) : nullptr;
    if (record == nullptr) {
        return;
    }
    uint8_t* map = m_groundTruthMap->m_data;
    for (int32_t j = 0; j < CGroundTruth::kPackedMapBytes; ++j) {
        for (int32_t k = 0; k < 8; ++k) {
            // The lowest bit is the leftmost pixel: a value of 5 in byte 2 sets pixels 16 and 18.
            map[8 * j + k] = static_cast<uint8_t>((packed[j] >> k) & 1);
        }
    }
    const CSkinDetectorInput& input = Input();
    const uint8_t* graded = Output().m_skinConfidenceMap->m_data;
    int32_t skin[256] = {};
    int32_t other[256] = {};
    for (int32_t i = 0; i < input.m_foregroundIndexesNum && input.m_foregroundIndexes != nullptr; ++i) {
        const int32_t p = input.m_foregroundIndexes[i];
        const int32_t y = p / 320;
        const int32_t x = p % 320;
        // The truth map has twice the detector's resolution, so each foreground pixel is checked
        // against one truth pixel. Index 645 is row 2, column 5, and reads row 4, column 10.
        // Pixels the detector rejected have grade 0 and are counted in bin 0.
        if (map[(2 * y) * kTruthWidth + 2 * x] != 0) {
            ++skin[graded[p]];
        } else {
            ++other[graded[p]];
        }
    }
    const int32_t px = IntAt(record + 36);
    const int32_t py = IntAt(record + 40);
    int inside = 0;
    int percent = 0;
    if (input.m_head) {
        const float hx = input.m_head->m_pos.x;
        const float hy = input.m_head->m_pos.y;
        const float hw = input.m_head->m_halfWidth;
        const float hh = input.m_head->m_halfHeight;
        inside = px >= hx - hw && px <= hx + hw && py >= hy - hh && py <= hy + hh ? 1 : 0;
        // The same face rectangle as in CSkinDetector::DoProcess(), here at full resolution. A
        // head at (320, 200) with half sizes 50 and 60 gives columns 280 to 359 and rows 164 to
        // 259, an area of 7680; 1920 true skin pixels in it make 25 percent.
        const int x0 = static_cast<int>(std::max(0.0f, hx - 0.8f * hw));
        const int x1 = static_cast<int>(std::min(640.0f, hx + 0.8f * hw));
        const int y0 = static_cast<int>(std::max(0.0f, hy - 0.6f * hh));
        const int y1 = static_cast<int>(std::min(480.0f, hy + hh));
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += map[y * kTruthWidth + x] != 0 ? 1 : 0;
            }
        }
        // Each side is held at 0 separately, since two negative sides would multiply to a positive
        // area.
        const int area = std::max(0, x1 - x0) * std::max(0, y1 - y0);
        percent = area > 0 ? 100 * count / area : 0;   // an empty rectangle gives 0
    }
    std::ostringstream line;
    // A line holds 518 values: the frame number, 256 counts for true skin, 256 for the rest, three
    // record bytes, the inside flag and the percentage.
    line << m_currentFrameId << ", ";
    for (int32_t v : skin) {
        line << v << ", ";
    }
    for (int32_t v : other) {
        line << v << ", ";
    }
    line << static_cast<int>(record[44]) << ", " << static_cast<int>(record[140]) << ", "
         << static_cast<int>(record[92]) << ", " << inside << ", " << percent << "\n";
    Append(m_statisticsFile, line.str());
}

EReturnCode CSkinAnalyzer::OnSuccessfulCalibration(std::shared_ptr<CFrameData> frame)
{
    CSkinDetector::OnSuccessfulCalibration(frame);
    if (!m_calibJointsFile.empty()) {
        // Written before the skeleton is checked, so a calibration without both forearms leaves a
        // header with no row under it.
        Append(m_calibJointsFile, "calibFrame\tisLongSleeve\trightPalmX\trightPalmY\trightElbowX\trightElbowY\tleftPalmX\t"
                                  "leftPalmY\tleftElbowX\tleftElbowY\n");
    }
    const std::shared_ptr<CSkeleton> skeleton = frame ? frame->GetSkeleton() : nullptr;
    if (!skeleton || !skeleton->m_rightArm || !skeleton->m_leftArm || !skeleton->m_rightArm->m_lower ||
        !skeleton->m_leftArm->m_lower) {
        VYR_LOG_AS(s_logger, LogLevel::Error, "CSkinAnalyzer::OnSuccessfulCalibration",
                   "pointer " << "skeleton" << " is null. " << "failed to retrieve frame data");
        return RC_MISSING_OBJECT;
    }
    if (!m_calibJointsFile.empty()) {
        const CBone& right = *skeleton->m_rightArm->m_lower;
        const CBone& left = *skeleton->m_leftArm->m_lower;
        std::ostringstream line;
        // In a forearm bone m_second goes to the palm columns and m_first to the elbow columns.
        line << frame->GetFrameId() << '\t' << (CCalibrationData::GetInstance().IsLongSleeve() ? 1 : 0) << '\t'
             << right.m_second.x << '\t' << right.m_second.y << '\t' << right.m_first.x << '\t' << right.m_first.y << '\t'
             << left.m_second.x << '\t' << left.m_second.y << '\t' << left.m_first.x << '\t' << left.m_first.y << '\n';
        Append(m_calibJointsFile, line.str());
    }
    return RC_OK;
}
