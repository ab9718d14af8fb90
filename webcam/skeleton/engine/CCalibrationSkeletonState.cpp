/*
 * Runs calibration: it looks for a person in the configured pose and lets the other processors
 * learn from the first frame that shows one. Init gathers shared processors from the registry,
 * creates its own helpers and lists who is told of success. For each frame, Process finds a head
 * by tracking or from candidates, builds a skeleton with an all-skin map and checks its pose. A
 * match goes to OnSuccessfulCalibration, and the state completes if there is a skeleton. m_input,
 * m_output and m_lastResult carry data between these steps, and the CCalibrationData singleton
 * holds the sleeve guess and the head width.
 */
#include "engine/CCalibrationSkeletonState.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CCalibrationSecondProcessorGroup.h"
#include "engine/CInitPoseChecker.h"
#include "engine/CSleeve.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "head/CHeadTracking.h"
#include "limbs/CSkeletonPalmDetector.h"
#include "limbs/CTubesDetector.h"
#include "segmentation/CForegroundExtractor.h"
#include "segmentation/CShirtDetector.h"
#include "segmentation/CSkinDetector.h"
#include "segmentation/CSkinPreparator.h"
#include "skeleton/CSkeleton2DBuilder.h"
#include "skeleton/CSkeleton3DBuilder.h"

ILoggerPointer CCalibrationSkeletonState::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CCalibrationSkeletonState");

namespace {

// Process fills 320 * 240 = 76800 bytes of the map, so it counts on one byte per pixel and no
// padding between rows.
constexpr int32_t kPermissiveMapWidth = 320;
constexpr int32_t kPermissiveMapHeight = 240;
// Divided by a candidate's distance to give its size: a distance of 2 gives 54.5.
constexpr float kCandidateHeadScale = 109.0f;

// Makes configuration text fit for the log: printable ASCII is kept and any other character
// becomes one '?', so the length stays the same.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text) {
        out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    return out;
}

// A registry processor of the concrete class, or empty after the "pointer ... is null." message.
template <class T>
std::shared_ptr<T> Fetch(CStateCommonProcessorsRepo* repo, EStateCommonProcessors index, const char* name,
                         const char* reason, const ILoggerPointer& logger)
{
    // Casting an empty pointer gives an empty pointer, so a missing registry, a missing entry and
    // an entry of another class all lead to the same message and result.
    std::shared_ptr<T> processor =
        std::dynamic_pointer_cast<T>(repo != nullptr ? repo->GetProcessor(index) : nullptr);
    if (!processor) {
        VYR_LOG_AS(logger, LogLevel::Error, "CCalibrationSkeletonState::Init",
                   "pointer " << name << " is null. " << reason);
    }
    return processor;
}

} // namespace

// Matches the whole text without regard to case, so "PSI" and "psi" are equal, while an empty text
// or one with a stray space gives INIT_POSE_NONE.
EInitializationPose ParseInitializationPose(const std::wstring& value)
{
    std::wstring lowered = value;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    // The order has to follow the enumeration, whose value is the position plus 1: "psi" at
    // position 1 becomes 2.
    const wchar_t* const names[] = {L"t", L"psi", L"phi", L"auto"};
    for (int32_t i = 0; i < 4; ++i) {
        if (lowered == names[i]) {
            return static_cast<EInitializationPose>(i + 1);
        }
    }
    return INIT_POSE_NONE;
}

// The input object is made here and refilled by each GetInput; the output object is made by Init.
CCalibrationSkeletonState::CCalibrationSkeletonState(std::string description)
    : CSkeletonState(std::move(description)), m_input(std::make_shared<CCalibrationSkeletonStateInput>())
{
}

CCalibrationSkeletonState::~CCalibrationSkeletonState() = default;

// Builds everything Process relies on and stops at the first missing or failing part. The order
// matters: the pose is parsed before the checker that takes it, the helpers are initialised before
// the lists are filled, and the base class comes last.
EReturnCode CCalibrationSkeletonState::Init()
{
    if (m_initialized) {
        VYR_WARNING(s_logger, "CCalibrationSkeletonState already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    CConfig& config = CConfig::GetInstance();
    const std::wstring pose = config.GetWstring(L"/Skeleton/Initialization/InitializationPose");
    // The status belongs to the latest request, so it is read before anything else is asked of the
    // configuration.
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading INITIALIZATION_USE_PSI");
        return RC_ERROR;
    }
    m_initializationPose = ParseInitializationPose(pose);
    if (m_initializationPose == INIT_POSE_NONE) {
        VYR_ERROR(s_logger, "Unknown InitializationPose \"" << Narrow(pose) << "\": expected T, Psi, Phi or Auto");
        return RC_ERROR;
    }

    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    // Used only through the CProcessor interface, so no cast to a concrete class is needed. The
    // processors fetched with Fetch are called through their own methods.
    m_inputImagesPreparator = repo != nullptr ? repo->GetProcessor(INPUT_IMAGES_PREPARATOR) : nullptr;
    if (!m_inputImagesPreparator) {
        VYR_ERROR(s_logger, "pointer m_inputImagesPreparator is null. processor is null");
        return RC_MISSING_OBJECT;
    }
    m_headTracking = Fetch<CHeadTracking>(repo, HEAD_TRACKING, "m_headTracking",
                                          "Common processor at HEAD_TRACKING index is not CHeadTracking", s_logger);
    if (!m_headTracking) {
        return RC_MISSING_OBJECT;
    }
    m_foregroundExtractor =
        Fetch<CForegroundExtractor>(repo, FOREGROUND_EXTRACTOR, "m_foregroundExtractor",
                                    "Common processor at FOREGROUND_EXTRACTOR index is not CForegroundExtractor", s_logger);
    if (!m_foregroundExtractor) {
        return RC_MISSING_OBJECT;
    }
    m_headFilter = std::make_shared<CHeadFilter>("CHeadFilter");
    // repo cannot be null here: without it the input preparator would have been missing and Init
    // would have returned.
    m_pipeLineSkeletonAnalyzer1 = repo->GetProcessor(PIPELINE_SKELETON_ANALYZER_1);
    m_pipeLineSkeletonAnalyzer2 = repo->GetProcessor(PIPELINE_SKELETON_ANALYZER_2);
    m_initPoseChecker = std::make_shared<CInitPoseChecker>("CInitPoseChecker", m_initializationPose);
    m_sleeve = std::make_shared<CSleeve>("CSleeve");
    m_headCandidatesFinder = std::make_shared<CHeadCandidatesFinder>("CHeadCandidatesFinder");

    m_skinPreparator = Fetch<CSkinPreparator>(repo, SKIN_PREPARATOR, "m_skinPreparator",
                                              "Common processor at SKIN_PREPARATOR index is not CSkinPreparator", s_logger);
    if (!m_skinPreparator) {
        return RC_MISSING_OBJECT;
    }
    if (!m_pipeLineSkeletonAnalyzer1) {
        VYR_ERROR(s_logger, "pointer m_pipeLineSkeletonAnalyzer1 is null. pipeline1 is null");
        return RC_MISSING_OBJECT;
    }
    if (!m_pipeLineSkeletonAnalyzer2) {
        VYR_ERROR(s_logger, "pointer m_pipeLineSkeletonAnalyzer2 is null. pipeline2 is null");
        return RC_MISSING_OBJECT;
    }

    // Only the helpers created above are initialised here; the shared processors come from the
    // registry and are left as they are.
    const std::pair<CProcessor*, const char*> owned[] = {{m_headFilter.get(), "Error calling m_headFilter->Init()"},
                                                         {m_initPoseChecker.get(), "Error calling m_initPoseChecker->Init()"},
                                                         {m_sleeve.get(), "Error calling m_sleeve->Init()"},
                                                         {m_headCandidatesFinder.get(),
                                                          "Error calling m_headCandidatesFinder->Init()"}};
    for (const auto& [processor, message] : owned) {
        const EReturnCode rc = processor->Init();
        if (rc != RC_OK) {
            VYR_ERROR(s_logger, message);
            return rc;
        }
    }

    // These four run as one list at the start of Process. The filter comes after the tracker
    // because it judges the head found for the frame. The analysers, pose checker and sleeve are
    // called one by one, as they depend on what happened before.
    m_processors.push_back(m_inputImagesPreparator);
    m_processors.push_back(m_headTracking);
    m_processors.push_back(m_foregroundExtractor);
    m_processors.push_back(m_headFilter);
    // Makes the first candidate search start at slot 0.
    m_lastHeadCandidate = -1;
    m_output = std::make_shared<CCalibrationSkeletonStateOutput>();
    // Drops what an earlier calibration may have left in the singleton.
    CCalibrationData::GetInstance().Reset();

    // Emptied first, so that another Init after a failure does not list a listener twice. The
    // order of adding is the order in which they are told of success.
    m_successfulCalibrationListeners.clear();
    m_successfulCalibrationListeners.push_back(m_headTracking);
    m_successfulCalibrationListeners.push_back(m_foregroundExtractor);
    m_successfulCalibrationListeners.push_back(m_skinPreparator);
    // Adds a listener and returns true, or returns false for an empty pointer.
    const auto listen = [this](std::shared_ptr<ISuccessfulCalibrationListener> listener) {
        if (!listener) {
            return false;
        }
        m_successfulCalibrationListeners.push_back(std::move(listener));
        return true;
    };
    // The chain of || stops at the first listener that is missing, so only that one is logged.
    if (!listen(Fetch<CSkinDetector>(repo, SKIN_DETECTOR, "skinDetector",
                                     "Common processor at SKIN_DETECTOR index is not CSkinDetector", s_logger)) ||
        !listen(Fetch<CShirtDetector>(repo, SHIRT_DETECTOR, "shirtDetector",
                                      "Common processor at SHIRT_DETECTOR index is not CShirtDetector", s_logger)) ||
        !listen(Fetch<CTubesDetector>(repo, TUBES_DETECTOR, "tubesDetector",
                                      "Common processor at TUBES_DETECTOR index is not CTubesDetector", s_logger)) ||
        !listen(Fetch<CSkeletonPalmDetector>(repo, PALM_DETECTOR, "palmDetector",
                                             "Common processor at PALM_DETECTOR index is not CSkeletonPalmDetector",
                                             s_logger)) ||
        !listen(Fetch<CSkeleton2DBuilder>(repo, SKELETON_2D_BUILDER, "skl2DBuilder",
                                          "Common processor at SKELETON_2D_BUILDER index is not CSkeleton2DBuilder",
                                          s_logger)) ||
        !listen(Fetch<CSkeleton3DBuilder>(repo, SKELETON_3D_BUILDER, "skl3DBuilder",
                                          "Common processor at SKELETON_3D_BUILDER index is not CSkeleton3DBuilder",
                                          s_logger))) {
        return RC_MISSING_OBJECT;
    }

    // Runs once the processor and listener lists are complete.
    const EReturnCode rc = CSkeletonState::Init();
    if (rc != RC_OK) {
        VYR_ERROR(s_logger, "Error calling CSkeletonState::Init()");
        return rc;
    }
    VYR_INFO(s_logger, "Init completed successfully");
    return RC_OK;
}

// Refills m_input from the frame. It is a snapshot, so Process calls this again after later steps
// have changed the frame.
EReturnCode CCalibrationSkeletonState::GetInput()
{
    m_currentFrameData->FillCalibrationSkeletonStateInput(m_input);
    return RC_OK;
}

EReturnCode CCalibrationSkeletonState::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromCalibrationSkeletonStateOutput(m_output);
    return RC_OK;
}

// Runs the must-run processors on the current frame. Their result is dropped, so m_lastResult
// keeps the code of the calibration steps.
void CCalibrationSkeletonState::RunMustRun()
{
    RunProcessorList(m_mustRunProcessors, m_currentFrameData, false);
}

// Handles one frame. Failing to find a head or the pose is normal while the user gets ready and
// returns RC_OK; other errors return their own code. Each way out that leaves calibration
// unfinished resets the head tracker, and each way out runs the must-run processors.
EReturnCode CCalibrationSkeletonState::Process()
{
    const std::shared_ptr<CFrameData> frame = m_currentFrameData;
    // Has to come before the list, which contains the head tracker.
    m_headTracking->SetInitializationRoi();
    m_lastResult = RunProcessorList(m_processors, frame, true);
    GetInput();

    // Flips the sleeve guess, so that such frames try both assumptions in turn. With 5 search
    // windows the middle is 5 / 2 = 2: index 2 keeps the guess and 0, 1, 3 and 4 flip it. Pose T
    // never flips it here.
    if (m_initializationPose != INIT_POSE_T && m_input->m_searchWindowIndex != m_input->m_searchWindowCount / 2) {
        CCalibrationData& data = CCalibrationData::GetInstance();
        data.SetLongSleeve(!data.IsLongSleeve());
    }
    // Runs whether or not a head was tracked; its candidates are used only in the branch without a
    // head.
    m_headCandidatesFinder->ProcessFrame(frame);

    // The way out for real errors: reset the tracker, still run the must-run processors and return
    // the code that caused the stop.
    const auto stop = [this]() {
        VYR_ERROR(s_logger, "Calibration process stopped for frame " << m_currentFrameId);
        m_headTracking->Reset();
        RunMustRun();
        return m_lastResult;
    };
    if (m_input->m_headState == HEAD_STATE_NO_HEAD) {
        // RC_FAILED is what the head filter returns when it finds no usable head, so it leads on
        // to the candidates. Any other error stops the frame.
        if (m_lastResult != RC_FAILED && m_lastResult != RC_OK) {
            return stop();
        }
        // Read again because the candidates were found after the first snapshot.
        GetInput();
        m_output->m_head = GetHeadFromCandidateFinder();
        if (!m_output->m_head) {
            VYR_DEBUG(s_logger, "Calibration process stopped for frame " << m_currentFrameId);
            m_headTracking->Reset();
            RunMustRun();
            return RC_OK;
        }
        // Clears the RC_FAILED of the missing head. The candidate then goes into the frame, where
        // the analysers can find it.
        m_lastResult = RC_OK;
        UpdateWithOutput();
    } else if (m_lastResult != RC_OK) {
        return stop();
    }

    // Every pixel may be skin while the skin model is still unknown.
    auto permissive = std::make_shared<CSkinPreparatorOutput>();
    permissive->m_skinConfidenceMap = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped,
                                                               kPermissiveMapWidth, kPermissiveMapHeight, 8, true, false);
    // 255 in each byte is full confidence, so skin colour rules out no pixel.
    std::memset(permissive->m_skinConfidenceMap->m_data, 255,
                static_cast<size_t>(kPermissiveMapWidth * kPermissiveMapHeight));
    frame->UpdateFromSkinPreparatorOutput(*permissive);

    // The analysers build the skeleton that the pose check judges. m_lastResult is overwritten at
    // each step, so the pose check's code is the one that counts.
    m_lastResult = m_pipeLineSkeletonAnalyzer1->ProcessFrame(frame);
    m_lastResult = m_pipeLineSkeletonAnalyzer2->ProcessFrame(frame);
    VYR_DEBUG(s_logger, "Skeleton found assuming sleeve Long=" << (CCalibrationData::GetInstance().IsLongSleeve() ? 1 : 0));

    m_lastResult = m_initPoseChecker->ProcessFrame(frame);
    if (m_lastResult != RC_OK) {
        VYR_INFO(s_logger, "Skeleton not in initialization pose in frame " << m_currentFrameId);
        m_headTracking->Reset();
        RunMustRun();
        return RC_OK;
    }

    VYR_INFO(s_logger, "Skeleton found in initialization pose in frame " << m_currentFrameId);
    // Noted before the call, since a pose can be accepted on a frame that has no skeleton.
    const bool hasSkeleton = static_cast<bool>(frame->GetSkeleton());
    OnSuccessfulCalibration(frame);
    // Runs after the listeners have learnt, so the must-run processors get the frame marked as
    // calibrating.
    RunMustRun();
    if (!hasSkeleton) {
        // Nothing was learnt but the measures: calibration goes on with the next frame.
        m_headTracking->Reset();
        // Holds the RC_ERROR that OnSuccessfulCalibration stored for the missing skeleton.
        return m_lastResult;
    }
    ReportCompleted(CALIB);
    return m_lastResult;
}

// Picks the next valid candidate in turn and checks it with the head tracker. It needs a fresh
// m_input. Null means that there was no candidate to try or that the tracker rejected the one
// tried.
std::shared_ptr<CHead> CCalibrationSkeletonState::GetHeadFromCandidateFinder()
{
    if (m_input->m_headCandidatesNum == 0) {
        return nullptr;
    }
    // Starts after the slot used last and goes round. If there were 5 slots and slot 2 was used
    // last, the order would be 3, 4, 0, 1, so a wrong candidate is not taken twice running.
    const int32_t first = (m_lastHeadCandidate + 1) % kMaxHeadCandidates;
    for (int32_t step = 0; step < kMaxHeadCandidates - 1; ++step) {
        const int32_t slot = (first + step) % kMaxHeadCandidates;
        if (!m_input->m_headCandidateValid[slot]) {
            continue;
        }
        const HeadCandidate& candidate = m_input->m_headCandidates[slot];
        const float size = kCandidateHeadScale / candidate.m_distance;
        // At distance 2 the size is 54.5, so the search area gets 54 both ways, while the head
        // below gets a half-width of 27.25.
        const int32_t half = static_cast<int32_t>(size);
        m_headTracking->SetVJSearchAreaDuringInitialization(static_cast<int32_t>(candidate.m_pos.x),
                                                            static_cast<int32_t>(candidate.m_pos.y), half, half);
        // One valid candidate is tried per call. On rejection m_lastHeadCandidate does not move,
        // so the next call starts from the same slot.
        if (m_headTracking->ProcessFrame(m_currentFrameData) != RC_OK) {
            return nullptr;
        }
        auto head = std::make_shared<CHead>(m_currentFrameId, CBasicElement::kUnstamped);
        head->Init();
        head->m_halfWidth = 0.5f * size;
        head->m_halfHeight = 0.5f * size;
        // Position and size come from the candidate; the tracker only confirms it.
        head->m_pos = candidate.m_pos;
        m_lastHeadCandidate = slot;
        return head;
    }
    return nullptr;
}

EReturnCode CCalibrationSkeletonState::SetDemuxProcessorGroup()
{
    // Files the second stage under the key CALIB.
    return RegisterSecondGroup(CALIB, std::make_shared<CCalibrationSecondProcessorGroup>(), s_logger,
                               "CCalibrationSkeletonState::SetDemuxProcessorGroup");
}

// Teaches the other processors from the frame that showed the pose. The frame is marked first, the
// skin model is built next, then the sleeve is judged, and the listeners come after that so they
// can use both.
EReturnCode CCalibrationSkeletonState::OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame)
{
    calibrationFrame->SetCalibrating();
    const std::shared_ptr<CSkeleton> skeleton = calibrationFrame->GetSkeleton();
    if (!skeleton) {
        VYR_ERROR(s_logger, "Initialization pose found but skeleton is NULL");
        // Process does not look at the return value, so the error has to reach it through
        // m_lastResult.
        m_lastResult = RC_ERROR;
        return RC_ERROR;
    }
    // Seeds the skin map from the skeleton. The run that follows on the same frame needs that
    // seed.
    m_skinPreparator->InitSkinMap(skeleton, calibrationFrame);
    m_skinPreparator->ProcessFrame(calibrationFrame);
    // The same condition as for the sleeve guess in Process: pose T leaves the sleeve alone.
    if (m_initializationPose != INIT_POSE_T) {
        m_sleeve->ProcessFrame(calibrationFrame);
    }
    // The first failure ends the round: later listeners are not told and the head width is not
    // stored.
    for (const auto& listener : m_successfulCalibrationListeners) {
        const EReturnCode rc = listener->OnSuccessfulCalibration(calibrationFrame);
        if (rc != RC_OK) {
            VYR_ERROR(s_logger, "Failed running listener on successful calibration");
            return rc;
        }
    }
    // Full width from the half-width, for example 2 * 27.25 = 54.5; a skeleton without a head
    // gives 0.
    CCalibrationData::GetInstance().SetHeadWidth(2.0f * (skeleton->m_head ? skeleton->m_head->m_halfWidth : 0.0f));
    return RC_OK;
}

CCalibrationSkeletonState::CHeadFilter::CHeadFilter(std::string description)
    : CProcessor(std::move(description)), m_input(std::make_shared<CHeadFilterInput>())
{
}

CCalibrationSkeletonState::CHeadFilter::~CHeadFilter() = default;

// Takes the frame's data into m_input, which Process then judges.
EReturnCode CCalibrationSkeletonState::CHeadFilter::GetInput()
{
    m_currentFrameData->FillHeadFilterInput(m_input);
    return RC_OK;
}

// Sorts out heads that are too narrow. A missing head fails and leaves the frame's head state as
// it was. A narrow one also sets HEAD_STATE_NO_HEAD, which sends the calibration on to the
// candidates. A half-width of exactly kMinHalfWidth passes.
EReturnCode CCalibrationSkeletonState::CHeadFilter::Process()
{
    if (!m_input->m_head) {
        return RC_FAILED;
    }
    if (m_input->m_head->m_halfWidth < kMinHalfWidth) {
        m_currentFrameData->SetHeadState(HEAD_STATE_NO_HEAD);
        return RC_FAILED;
    }
    m_currentFrameData->SetHeadState(HEAD_STATE_HEAD);
    return RC_OK;
}
