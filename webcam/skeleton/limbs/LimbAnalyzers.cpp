/*
 * Measures the palm and limb detectors against the recorded true joints and appends tab-separated
 * lines to text files; the tube analyzer instead replaces the detector's output with tubes drawn
 * from those joints. The analyzers derive from the detectors they observe. Init builds the log
 * file names from the ground truth's log root and record name, and the printing methods return
 * early while their file name is empty, so Init has to run first. True joints are in 640 x 480
 * pixels while maps and candidates are compared in 320 x 240, so joint coordinates are halved on
 * the way.
 */
#include "limbs/LimbAnalyzers.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <opencv2/imgproc.hpp>

#include "Vorlith/GroundTruthAccess.h"
#include "Vyr3dLogger/Logger.h"
#include "framework/CCalibrationData.h"
#include "framework/kernels/MaskKernels.h"
#include "framework/kernels/WindowKernels.h"
#include "infra/CImage.h"

ILoggerPointer CTubesDetectorAnalyzer::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CTubesDetectorAnalyzer");
ILoggerPointer CPalmDetectorAnalyzer::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CPalmDetectorAnalyzer");
ILoggerPointer CLPFedgesMapAnalyzer::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CLPFedgesMapAnalyzer");

namespace {

// Loggers of analyzers that have no code here; they are never written to.
const ILoggerPointer s_silentLoggers[] = {
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CLPFInjectedCandidateAnalyzer"),
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CLPFAnalyzer"),
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.LPFFineTuningAnalyzer"),
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.LPFWithDistinctivityAnalyzer"),
};

// Size of the maps handled here. It is half the size of the joint coordinates in both directions,
// and buffers are indexed as y * 320 + x without row padding.
constexpr int kAnalysedWidth = 320;
constexpr int kAnalysedHeight = 240;
// Positions of the joints inside a frame's record; Joint() multiplies them by the byte size of one
// joint.
constexpr int kShoulderLeft = 4, kElbowLeft = 5, kHandLeft = 7, kShoulderRight = 8, kElbowRight = 9, kHandRight = 11;

// The true joint (640 x 480) of a frame's 240-byte record.
CPoint Joint(const uint8_t* record, int joint)
{
    // The record is a plain byte array, so the two values are copied out with memcpy, which needs
    // no alignment: x in the first four bytes of the joint, y in the next four.
    int32_t x = 0, y = 0;
    std::memcpy(&x, record + joint * CGroundTruth::kJointBytes, 4);
    std::memcpy(&y, record + joint * CGroundTruth::kJointBytes + 4, 4);
    return CPoint(x, y);
}

// Null when there is no ground truth object or when FrameRecord has nothing for the frame, so
// callers must test the result before passing it to Joint().
const uint8_t* TruthRecord(uint32_t frame)
{
    CGroundTruth* truth = CGroundTruth::GetInstance();
    return truth != nullptr ? truth->FrameRecord(static_cast<int32_t>(frame)) : nullptr;
}

// The attribute is on a separate declaration so that the compiler checks the arguments against the
// format string at every call.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer result to 4095 characters plus the terminator, so text of open-ended
    // length has to be joined from several calls.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The heat map's local maxima where no maxima image was handed over.
std::vector<uint8_t> MaximaOf(const uint8_t* heat)
{
    // The heat values are widened to 32-bit integers because FindLocalMaxima is given an int32_t
    // image; the result has one byte per pixel.
    std::vector<int32_t> values(heat, heat + kAnalysedWidth * kAnalysedHeight);
    std::vector<uint8_t> maxima(kAnalysedWidth * kAnalysedHeight, 0);
    FindLocalMaxima(values.data(), maxima.data(), 4, 0, kAnalysedWidth, kAnalysedHeight);
    return maxima;
}

// Appends text and reports the first failure only. The flag belongs to the caller and is shared by
// all its files, so after one file has failed, a later failure of another file is not logged
// either.
bool AppendOrLogOnce(const std::string& path, const std::string& text, bool& logged, const ILoggerPointer& logger,
                     const char* where)
{
    if (groundtruth::AppendText(path, text)) {
        return true;
    }
    if (!logged) {
        logged = true;
        VYR_LOG_AS(logger, LogLevel::Error, where, "Cannot write " << path << "; its lines are skipped");
    }
    return false;
}

}  // namespace

// ---- tubes detector analyzer

CTubesDetectorAnalyzer::CTubesDetectorAnalyzer() : CTubesDetector("CTubesDetector") {}

EReturnCode CTubesDetectorAnalyzer::Init()
{
    const EReturnCode rc = CTubesDetector::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, "CTubesDetectorAnalyzer::Init", "Error calling CTubesDetectorAnalyzer::Init()");
        return rc;
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "CTubesDetectorAnalyzer::Init", "Init completed successfully");
    return RC_OK;
}

// Does not run the base detector's DoProcess: the output is cleared and filled with tubes made
// from the true joints. Clearing comes first, so a frame without a record ends with empty maps
// instead of the last frame's tubes.
EReturnCode CTubesDetectorAnalyzer::DoProcess()
{
    ResetOutputImages();
    std::vector<Tube> tubes = ProduceSyntheticTubes();
    // From joint pixels (640 x 480) to map pixels (320 x 240). The angle stays as it is because
    // both axes shrink by the same factor.
    for (Tube& t : tubes) {
        t.centerX *= 0.5f;
        t.centerY *= 0.5f;
        t.width *= 0.5f;
        t.length *= 0.5f;
    }
    RasterizeTubes(tubes);
    return RC_OK;
}

// Map 0 is the mask, where 0 means no tube. The others are direction images, in which 0 is a drawn
// value, so their background has to be 255.
void CTubesDetectorAnalyzer::ResetOutputImages()
{
    const CTubesDetectorOutput& out = Output();
    std::memset(out.m_tubeMaps[0]->m_data, 0, kAnalysedWidth * kAnalysedHeight);
    for (int i = 1; i < kNumTubeMaps; ++i) {
        std::memset(out.m_tubeMaps[i]->m_data, 255, kAnalysedWidth * kAnalysedHeight);
    }
}

// Builds the tube between two joints, still in joint pixels. The arm's angle, length and width are
// all taken here, before DoProcess halves the sizes.
CTubesDetectorAnalyzer::Tube CTubesDetectorAnalyzer::TubeBetween(float x1, float y1, float x2, float y2,
                                                                int32_t distanceState, bool forearm)
{
    Tube t;
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    t.centerX = (x1 + x2) / 2.0f;
    t.centerY = (y1 + y2) / 2.0f;
    // atan2 gives -pi to pi, so adding pi gives 0 to 2 pi; max removes a tiny negative rounding
    // result. Joints (100, 100) and (200, 100) give dx = -100 and dy = 0, hence pi/2 + pi = 3 pi/2
    // for a horizontal tube.
    t.angle = std::max(0.0f, std::atan2(-dx, dy) + std::numbers::pi_v<float>);
    // A forearm keeps 80 percent of its length around the same centre, so a tenth is left out at
    // the elbow and a tenth at the hand: 100 pixels become 80, with 10 missing at either end.
    t.length = std::sqrt(dx * dx + dy * dy) * (forearm ? 0.8f : 1.0f);
    // The width shrinks with the distance scale and is cut to whole pixels. State 3 has scale 1
    // and gives 9; state 1 has scale 0.7225, so 6.78 becomes 6. DoProcess then halves these to 4.5
    // and 3.
    t.width = static_cast<float>(static_cast<int>(8.0 * CTubesDetector::DistanceScale(distanceState) + 1.0));
    return t;
}

std::vector<CTubesDetectorAnalyzer::Tube> CTubesDetectorAnalyzer::ProduceSyntheticTubes()
{
    std::vector<Tube> tubes;
    const uint8_t* record = TruthRecord(m_currentFrameId);
    if (record == nullptr) {
        return tubes;
    }
    const CPoint shoulder = Joint(record, kShoulderLeft);
    // A left shoulder with both coordinates negative marks a frame without a usable skeleton, and
    // no tubes are made for it.
    if (shoulder.x < 0 && shoulder.y < 0) {
        return tubes;
    }
    const int32_t state = Input().m_distanceState;
    const auto add = [&](int a, int b, bool forearm) {
        const CPoint p = Joint(record, a);
        const CPoint q = Joint(record, b);
        tubes.push_back(TubeBetween(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(q.x),
                                    static_cast<float>(q.y), state, forearm));
    };
    // Upper arms go in before forearms. Drawing follows this order, so a forearm overwrites an
    // upper arm where both fall into the same direction image.
    add(kShoulderLeft, kElbowLeft, false);
    add(kShoulderRight, kElbowRight, false);
    add(kElbowLeft, kHandLeft, true);
    add(kElbowRight, kHandRight, true);
    return tubes;
}

// Turns an angle into one of four direction classes, which selects the image, and a value in steps
// of 9 degrees. The horizontal 3 pi/2 gives 5.105 / 0.785 = 6.5, so 6 % 4 = class 2, and 630 % 180
// = 90 degrees gives value 10.
void CTubesDetectorAnalyzer::DirectionOf(float angle, int& directionClass, int& value)
{
    // Adding an eighth of pi centres the 45 degree classes on 0, 45, 90 and 135 degrees. The
    // remainder by 4 joins opposite angles, as a tube has no front or back.
    directionClass = static_cast<int>((angle + 0.3926991f) / 0.7853982f) % 4;
    const int degrees = static_cast<int>(angle * 180.0f / std::numbers::pi_v<float> + 360.0f);
    value = static_cast<int>((degrees % 180) / 9.0 + 0.5);
}

// Draws the tubes as filled rectangles straight into the output images: the cv::Mat headers wrap
// the existing buffers and copy nothing. Tubes must already be in 320 x 240 pixels.
void CTubesDetectorAnalyzer::RasterizeTubes(const std::vector<Tube>& tubes)
{
    const CTubesDetectorOutput& out = Output();
    cv::Mat mask(kAnalysedHeight, kAnalysedWidth, CV_8UC1, out.m_tubeMaps[0]->m_data);
    for (const Tube& t : tubes) {
        int b = 0, v = 0;
        DirectionOf(t.angle, b, v);
        // (ux, uy) is half the tube along its axis, pointing to the first joint, and (wx, wy) is
        // half its width at right angles to that. At angle 0 they are (0, -length / 2) and (width
        // / 2, 0).
        const float ux = std::sin(t.angle) * t.length / 2.0f, uy = -std::cos(t.angle) * t.length / 2.0f;
        const float wx = std::cos(t.angle) * t.width / 2.0f, wy = std::sin(t.angle) * t.width / 2.0f;
        const auto corner = [&](float sx, float sy) {
            return cv::Point(static_cast<int>(std::lround(t.centerX + sx)), static_cast<int>(std::lround(t.centerY + sy)));
        };
        // The corners run around the outline; in a crossed order the shape would not be convex,
        // which fillConvexPoly requires.
        const cv::Point corners[4] = {corner(-ux - wx, -uy - wy), corner(-ux + wx, -uy + wy), corner(ux + wx, uy + wy),
                                      corner(ux - wx, uy - wy)};
        // Classes 0..3 draw into Y with v, F with 0, X with v, B with 0.
        static constexpr int kMapOfClass[4] = {2, 3, 1, 4};
        cv::Mat direction(kAnalysedHeight, kAnalysedWidth, CV_8UC1, out.m_tubeMaps[kMapOfClass[b]]->m_data);
        cv::fillConvexPoly(direction, corners, 4, cv::Scalar(b == 0 || b == 2 ? v : 0));
        cv::fillConvexPoly(mask, corners, 4, cv::Scalar(255));
    }
}

// ---- palm detector analyzer

CPalmDetectorAnalyzer::CPalmDetectorAnalyzer() : CSkeletonPalmDetector("CSkeletonPalmDetector") {}

EReturnCode CPalmDetectorAnalyzer::Init()
{
    const EReturnCode rc = CSkeletonPalmDetector::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Error, "CPalmDetectorAnalyzer::Init", "Error calling CSkeletonPalmDetector::Init()");
        return rc;
    }
    // Without ground truth this still succeeds, but the file names stay unset, and GTCompare takes
    // an empty first name as the sign to do nothing.
    CGroundTruth* truth = CGroundTruth::GetInstance();
    if (truth == nullptr) {
        return RC_OK;
    }
    const std::string sequence = groundtruth::SequenceName(truth->m_recordName);
    const char* folders[5] = {"CompareLOGS", "ROC_LOGS", "PalmShapeFeatureLOGS_distanceSTD",
                              "PalmShapeFeatureLOGS_ratioContourSqrtArea", "PalmShapeFeatureLOGS_ratioMaxDistToHead"};
    // The entries pair up with the folders by index. GTCompare writes its comparison to file 0 and
    // its heat values to file 1; the other three get empty text there.
    const char* files[5] = {"PalmGTComp_", "FPandTPedgesMapVals_", "PalmShapeFeature_distanceSTD",
                            "PalmShapeFeature_ratioContourSqrtArea", "PalmShapeFeature_ratioMaxDistToHead"};
    for (int i = 0; i < 5; ++i) {
        m_folders[i] = truth->m_logRoot + "/" + folders[i] + "/";
        groundtruth::MakeFolders(m_folders[i]);
        m_files[i] = groundtruth::JoinComponent(m_folders[i], files[i] + sequence + ".txt");
    }
    return RC_OK;
}

EReturnCode CPalmDetectorAnalyzer::Process()
{
    CCyclicProcessor::Process();
    return RC_OK;
}

// The two lists are parallel: entry k of both describes the same label. GTCompare starts at entry
// 1 and stops at the end of the shorter list.
void CPalmDetectorAnalyzer::SetLabels(std::vector<int32_t> values, std::vector<CPointf> centres)
{
    m_labelValues = std::move(values);
    m_labelCentres = std::move(centres);
}

// Share of nonzero pixels of four maps in the 9 x 9 window around (x, y), as fractions from 0 to
// 1. The window is clipped at the border and the divisor is the clipped area: x = 2, y = 100
// leaves 7 x 9 = 63 pixels.
void CPalmDetectorAnalyzer::CalcPercents(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d, int x,
                                         int y, float& pa, float& pb, float& pc, float& pd, int width, int height)
{
    const int x0 = std::max(x - 4, 0), x1 = std::min(x + 5, width);
    const int y0 = std::max(y - 4, 0), y1 = std::min(y + 5, height);
    int na = 0, nb = 0, nc = 0, nd = 0;
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
            const int p = yy * width + xx;
            na += a[p] != 0;
            nb += b[p] != 0;
            nc += c[p] != 0;
            nd += d[p] != 0;
        }
    }
    // For a point far outside, a clipped side can be negative. Each side is limited to 0 before
    // multiplying, since two negative sides would give a positive area; an empty window then
    // divides by 1 and yields 0.
    const int area = std::max(0, x1 - x0) * std::max(0, y1 - y0);
    const float n = area > 0 ? static_cast<float>(area) : 1.0f;
    pa = na / n;
    pb = nb / n;
    pc = nc / n;
    pd = nd / n;
}

// Compares one frame's palm candidates with both true hands and appends a line to the comparison
// file and one to the heat value file. The candidates, maps and labels must all be in 320 x 240
// pixels.
void CPalmDetectorAnalyzer::GTCompare(int32_t frame, int32_t n, const PalmCandidate* candidates,
                                      const uint8_t* foreground, const uint8_t* skin, const uint8_t* intersection,
                                      const uint8_t* improved, const uint8_t* heatMap)
{
    const uint8_t* record = TruthRecord(static_cast<uint32_t>(frame));
    CGroundTruth* truth = CGroundTruth::GetInstance();
    if (record == nullptr || truth == nullptr || m_files[0].empty()) {
        return;
    }
    const CPoint left(Joint(record, kHandLeft).x / 2, Joint(record, kHandLeft).y / 2);
    const CPoint right(Joint(record, kHandRight).x / 2, Joint(record, kHandRight).y / 2);
    // Halving rounds toward zero, so a joint at (-1, -1) becomes (0, 0); testing for below 1
    // covers both cases. The frame is skipped only if neither hand has a position.
    if (left.x < 1 && left.y < 1 && right.x < 1 && right.y < 1) {
        return;
    }
    float pl[4], pr[4];
    CalcPercents(foreground, skin, intersection, improved, left.x, left.y, pl[0], pl[1], pl[2], pl[3], kAnalysedWidth, kAnalysedHeight);
    CalcPercents(foreground, skin, intersection, improved, right.x, right.y, pr[0], pr[1], pr[2], pr[3], kAnalysedWidth, kAnalysedHeight);
    // Search radius in map pixels, shrinking with distance: 8 for state 3, 5 for state 1. It also
    // decides further down whether a local maximum counts as near the hand.
    const int r = static_cast<int>(8.0 * CTubesDetector::DistanceScale(Input().m_distanceState));
    // Highest heat value in the square from h - r up to but not including h + r, clipped to the
    // image. The result is -1 if no pixel of the square lies inside.
    const auto heatAround = [&](const CPoint& h) {
        int best = -1;
        for (int y = std::max(h.y - r, 0); y < std::min(h.y + r, kAnalysedHeight); ++y) {
            for (int x = std::max(h.x - r, 0); x < std::min(h.x + r, kAnalysedWidth); ++x) {
                best = std::max(best, static_cast<int>(heatMap[y * kAnalysedWidth + x]));
            }
        }
        return best;
    };
    // Returns the first candidate in list order that is closer than kNearHand, which need not be
    // the closest one. Index and value are both -1 when there is none.
    const auto nearest = [&](const CPoint& h, int& value) {
        for (int i = 0; i < n; ++i) {
            if (PointDistance(candidates[i].m_point.x, candidates[i].m_point.y, h.x, h.y) < kNearHand) {
                value = candidates[i].m_value;
                return i;
            }
        }
        value = -1;
        return -1;
    };
    int heatL = -1, heatR = -1;
    const int indexL = nearest(left, heatL);
    const int indexR = nearest(right, heatR);
    for (size_t k = 1; k < m_labelValues.size() && k < m_labelCentres.size(); ++k) {
        const CPoint c(static_cast<int>(m_labelCentres[k].x), static_cast<int>(m_labelCentres[k].y));
        // A label counts as a false positive only if it is at least kNearHand away from both
        // hands. The size test keeps the list from growing past kMaxFalsePositives.
        if (PointDistance(c.x, c.y, left.x, left.y) >= kNearHand && PointDistance(c.x, c.y, right.x, right.y) >= kNearHand &&
            m_falsePositives.size() < static_cast<size_t>(kMaxFalsePositives)) {
            m_falsePositives.push_back(m_labelValues[k]);
        }
    }
    // Declared outside the branch because maxima may point into it until the searches below are
    // done.
    std::vector<uint8_t> ownMaxima;
    const uint8_t* maxima = m_localMaxima ? m_localMaxima->m_data : nullptr;
    if (maxima == nullptr) {
        ownMaxima = MaximaOf(heatMap);
        maxima = ownMaxima.data();
    }
    int distL = 0, valL = 0, distR = 0, valR = 0;
    NearestMaskedPixel(maxima, heatMap, left.x, left.y, &distL, kAnalysedWidth, kAnalysedHeight, &valL);
    NearestMaskedPixel(maxima, heatMap, right.x, right.y, &distR, kAnalysedWidth, kAnalysedHeight, &valR);
    // The first two candidates, 20 for a missing one.
    const int max1 = std::max(20, n >= 1 ? candidates[0].m_value : 20);
    // The floor of 20 also applies to candidates that exist: a value of 12 is written as 20.
    const int max2 = std::max(20, n >= 2 ? candidates[1].m_value : 20);
    const std::string name = truth->m_recordName;
    std::string compare;
    std::string roc;
    // The column names go out in front of the first line this object writes. Their order has to
    // match the 25 values of the format call below.
    if (!m_headerWritten) {
        compare = "File\tFrame\tnumLabelsToKeep\tindexL\tindexR\tperFrgLeft\tperSkinLeft\tperIntersectLeft\tperImprovedLeft\t"
                  "perFrgRight\tperSkinRight\tperIntersectRight\tperImprovedRight\theatMapValL\theatMapValR\theatMapValGTleft\t"
                  "heatMapValGTright\theatMapMaxVal\theatMapSecondMaxVal\tminDistToLocalMaximaLeft\tlocalMaximaValLeft\t"
                  "minDistToLocalMaximaRight\tlocalMaximaValRight\tisLocalMaxNearGTleft\tisLocalMaxNearGTRight\n";
        roc = "File\tFrame\theatMapValGTleft\theatMapValGTright\theatMapValsFP\n";
        m_headerWritten = true;
    }
    const int gtL = heatAround(left), gtR = heatAround(right);
    compare += Format("%s\t%d\t%d\t%d\t%d\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n",
                      name.c_str(), frame, n, indexL, indexR, pl[0], pl[1], pl[2], pl[3], pr[0], pr[1], pr[2], pr[3], heatL,
                      heatR, gtL, gtR, max1, max2, distL, valL, distR, valR, distL <= r ? 1 : 0, distR <= r ? 1 : 0);
    roc += Format("%s\t%d\t%d\t%d\t", name.c_str(), frame, gtL, gtR);
    // Each value is formatted by itself, so the buffer limit of Format does not cut a long list.
    for (int32_t v : m_falsePositives) {
        roc += Format("%d\t", v);
    }
    roc += "\n";
    AppendOrLogOnce(m_files[0], compare, m_writeFailureLogged, s_logger, "CPalmDetectorAnalyzer::GTCompare");
    AppendOrLogOnce(m_files[1], roc, m_writeFailureLogged, s_logger, "CPalmDetectorAnalyzer::GTCompare");
    for (int i = 2; i < 5; ++i) {
        AppendOrLogOnce(m_files[i], "", m_writeFailureLogged, s_logger, "CPalmDetectorAnalyzer::GTCompare");
    }
}

// ---- limb path finder analyzer

CLPFedgesMapAnalyzer::CLPFedgesMapAnalyzer(std::shared_ptr<CSkeletonPalmDetector> palmDetector)
    : CLimbPathFinder("CLimbPathFinder"), m_palmDetector(std::move(palmDetector))
{
}

EReturnCode CLPFedgesMapAnalyzer::Init()
{
    CLimbPathFinder::Init();
    if (CGroundTruth* truth = CGroundTruth::GetInstance()) {
        const std::string sequence = groundtruth::SequenceName(truth->m_recordName);
        m_analysisFolder = truth->m_logRoot + "/AnalizeDistToEdgesMapLOGS/";
        m_sleeveFolder = truth->m_logRoot + "/SleeveInCalibrationLOGS/";
        groundtruth::MakeFolders(m_analysisFolder);
        groundtruth::MakeFolders(m_sleeveFolder);
        m_analysisFile = groundtruth::JoinComponent(m_analysisFolder, "AnalizeDistToEdgesMap_" + sequence + ".txt");
        m_sleeveFile = groundtruth::JoinComponent(m_sleeveFolder, "SleeveCalibration_" + sequence + ".txt");
    }
    // Both one-time outputs are armed again by each Init: the column names of the analysis file
    // and the sleeve line.
    m_analysisHeaderPending = true;
    m_sleevePending = true;
    return RC_OK;
}

// The sleeve line is attempted after the base step of each frame; the method itself makes sure
// that it is written once.
EReturnCode CLPFedgesMapAnalyzer::Process()
{
    CCyclicProcessor::Process();
    PrintSleeveInCalibration();
    return RC_OK;
}

void CLPFedgesMapAnalyzer::PrintSleeveInCalibration()
{
    // Waits until learning has ended, so that the line holds the finished calibration and not a
    // value from the middle of it.
    if (Input().m_isLearning || !m_sleevePending || m_sleeveFile.empty()) {
        return;
    }
    CGroundTruth* truth = CGroundTruth::GetInstance();
    const CCalibrationData& calibration = CCalibrationData::GetInstance();
    const std::string text = "File\tFrame\tIsLongSleeve\tPartitionShirtSkinInd\n" +
                             Format("%s\t%d\t%d\t%d\n", truth != nullptr ? truth->m_recordName.c_str() : "",
                                    static_cast<int>(m_currentFrameId), calibration.IsLongSleeve() ? 1 : 0,
                                    calibration.PartitionShirtSkinInd());
    AppendOrLogOnce(m_sleeveFile, text, m_writeFailureLogged, s_logger, "CLPFedgesMapAnalyzer::PrintSleeveInCalibration");
    // Cleared whether or not the append worked, so a file that cannot be written is not tried
    // again on each frame.
    m_sleevePending = false;
}

// Writes one line per candidate of one hand, with its heat values, the nearest local maximum and a
// mark for being close to the true hand. indices selects entries of hands, whereas limbs is
// indexed by the candidate's own position i.
void CLPFedgesMapAnalyzer::PrintDistToEdgesMap(const std::shared_ptr<CLimb>* limbs, Combined_Hand* const* hands,
                                              const int* indices, bool isLeftHand, int count)
{
    const uint8_t* record = TruthRecord(m_currentFrameId);
    CGroundTruth* truth = CGroundTruth::GetInstance();
    if (record == nullptr || truth == nullptr || Input().m_isLearning || m_analysisFile.empty()) {
        return;
    }
    const CPoint hand = Joint(record, isLeftHand ? kHandLeft : kHandRight);
    const CPoint g(hand.x / 2, hand.y / 2);   // to 320 x 240, as the candidates
    if (g.x <= 0 && g.y <= 0) {
        return;
    }
    const ImagePtr& edges = Input().m_palmMap;
    if (!edges || edges->m_data == nullptr) {
        return;
    }
    std::vector<uint8_t> ownMaxima;
    const uint8_t* maxima = m_localMaxima ? m_localMaxima->m_data : nullptr;
    if (maxima == nullptr) {
        ownMaxima = MaximaOf(edges->m_data);
        maxima = ownMaxima.data();
    }
    struct Row {
        CPoint p;
        int distance = 0, maxDistance = 0, maxValue = 0;
        bool close = false;
    };
    // A negative count would turn into a huge size_t, so it is raised to 0 first; the loops below
    // then do nothing.
    std::vector<Row> rows(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const Combined_Hand& hand = *hands[indices[i]];
        Row& row = rows[i];
        // Hand parts are doubled and limb ends halved to meet in 320 x 240 pixels: (80, 60) and
        // (320, 240) both become (160, 120).
        row.p = CPoint(hand.m_handPart.m_end.x * 2, hand.m_handPart.m_end.y * 2);
        CPoint palm = row.p;
        // Where a limb with a lower part exists, its end is the start of the search for a local
        // maximum. The distance to the true hand is still measured from the hand part.
        if (limbs != nullptr && limbs[i] && limbs[i]->m_lower) {
            palm = CPoint(limbs[i]->m_lower->m_second.x / 2, limbs[i]->m_lower->m_second.y / 2);
        }
        NearestMaskedPixel(maxima, edges->m_data, palm.x, palm.y, &row.maxDistance, kAnalysedWidth, kAnalysedHeight, &row.maxValue);
        const float dx = static_cast<float>(row.p.x - g.x), dy = static_cast<float>(row.p.y - g.y);
        // The distance is cut to an integer before the test: offsets 15 and 21 give 25.8, stored
        // as 25, and still count as close.
        row.distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        row.close = row.distance <= 25;
    }
    std::vector<int> close;
    // Holds row positions, not values from indices, so that the marks can be thinned out below.
    for (int i = 0; i < count; ++i) {
        if (rows[i].close) {
            close.push_back(i);
        }
    }
    if (close.size() == 2) {
        // The farther of two loses its mark; the first one on equal distances.
        rows[rows[close[0]].distance >= rows[close[1]].distance ? close[0] : close[1]].close = false;
    } else if (close.size() == 3) {
        // A row loses its mark if another of the three is strictly nearer. Distances 20, 12 and 15
        // leave just the 12, while 10, 10 and 20 keep both tens.
        std::vector<bool> keep(3, true);
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                if (a != b && rows[close[b]].distance < rows[close[a]].distance) {
                    keep[a] = false;
                }
            }
        }
        for (int a = 0; a < 3; ++a) {
            rows[close[a]].close = keep[a];
        }
    }
    std::string text;
    // A call without candidates leaves the header pending, so the column names appear together
    // with the first real line.
    if (count >= 1 && m_analysisHeaderPending) {
        text = "File\tFrame\tIsLeftHand\tCandIndex\tEdgesHeatMapVal\tEdgesHeatMapMaxValInSmallArea\tEdgesMapLocalMaximaVal\t"
               "MinDistToLocalMaxima\tisCandCloseToGT\tXindex\tYindex\n";
        m_analysisHeaderPending = false;
    }
    for (int i = 0; i < count; ++i) {
        const Combined_Hand& hand = *hands[indices[i]];
        text += Format("%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", truth->m_recordName.c_str(),
                       static_cast<int>(m_currentFrameId), isLeftHand ? 1 : 0, i, hand.m_heatAtPalm, hand.m_heatMax,
                       rows[i].maxValue, rows[i].maxDistance, rows[i].close ? 1 : 0, rows[i].p.x, rows[i].p.y);
    }
    if (!text.empty()) {
        AppendOrLogOnce(m_analysisFile, text, m_writeFailureLogged, s_logger, "CLPFedgesMapAnalyzer::PrintDistToEdgesMap");
    }
}
