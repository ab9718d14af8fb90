/*
 * Turns a frame's luma and Cr planes into a player mask, one model step at a time, and writes the
 * mask and the images derived from it to the outputs. DoProcess makes the ordinary step and
 * OnSuccessfulCalibration an extra one; both go through the ProcessFrame overload and so advance
 * the same step counter and models. The silhouette of one step is an input to the next. Init has
 * to allocate the buffers first, as both entries refuse to run without them.
 */
#include "segmentation/CForegroundExtractor.h"

#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "infra/CConfig.h"
#include "infra/TimeMeas.h"
#include "segmentation/ForegroundKernels.h"

ILoggerPointer CForegroundExtractor::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CForegroundExtractor");

namespace {

using ImagePtr = std::shared_ptr<CImage>;

// Counted in model steps, calibration steps included: the counters are clamped at steps 20000,
// 40000 and so on.
constexpr uint32_t kCountClampPeriod = 20000;

bool HasSize(const ImagePtr& image, int w, int h, int bitsPerPixel)
{
    return image && image->m_data != nullptr && image->m_width == w && image->m_height == h &&
           image->m_bitsPerPixel == bitsPerPixel;
}

} // namespace

CForegroundExtractor::CForegroundExtractor(std::string description)
    : CCyclicProcessor(std::move(description)), m_display(NullDebugDisplay())
{
}

CForegroundExtractor::~CForegroundExtractor()
{
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

void CForegroundExtractor::SetDebugDisplay(std::shared_ptr<IDebugDisplay> display)
{
    m_display = display ? std::move(display) : NullDebugDisplay();
    m_shadow_removal.SetDebugDisplay(m_display);
}

// ---- construction and initialisation

bool CForegroundExtractor::AllocateMem()
{
    m_Y_QQVGA = foreground::NewMap();
    m_Cr_QQVGA = foreground::NewMap();
    m_dilated = foreground::NewMap();
    // The chain stops at the first stage that fails and leaves the later ones unallocated;
    // m_allocated is then false, and HasBuffers turns the per-frame work away.
    const bool stages = m_Y_model.Allocate() && m_Cr_model.Allocate() && m_motion.Allocate() && m_fake.Allocate() &&
                        m_unlearner.Allocate() && m_silhouette.Allocate() && m_shadow_removal.Allocate();
    m_allocated = stages && m_Y_QQVGA && m_Cr_QQVGA && m_dilated;
    if (!m_allocated) {
        VYR_FATAL(s_logger, "Out of memory!!!");
    }
    return m_allocated;
}

EReturnCode CForegroundExtractor::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    if (!AllocateMem()) {
        VYR_ERROR(s_logger, "Error calling CForegroundExtractor::AllocateMem()");
        return RC_MISSING_OBJECT;
    }
    CConfig& config = CConfig::GetInstance();
    m_num_frames_for_bg = config.GetInteger(L"/Skeleton/Background/NumFramesForBG");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading BACKGROUND_NUM_FRAMES_FOR_BG");
        return RC_ERROR;
    }
    VYR_INFO(s_logger, "m_num_frames_for_bg = " << m_num_frames_for_bg);
    m_use_shadow_removal = config.GetBoolean(L"/Skeleton/Background/UseShadowRemoval");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading BACKGROUND_USE_SHADOW_REMOVAL");
        return RC_ERROR;
    }
    VYR_INFO(s_logger, "m_use_shadow_removal = " << (m_use_shadow_removal ? "true" : "false"));
    if (m_use_shadow_removal) {
        const bool showDebug = config.GetBoolean(L"/Skeleton/Background/DisplayDebugShadowsImage");
        if (config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_ERROR(s_logger, "Failed reading BACKGROUND_DISPLAY_DEBUG_SHADOWS_IMAGE");
            return RC_ERROR;
        }
        m_shadow_removal.Start(showDebug, m_display);
    }

    m_Y_model.Reset();
    m_Cr_model.Reset();
    m_fake.Reset();
    m_unlearner.Reset();
    m_silhouette.Reset();
    // Steps are numbered from 1, because ProcessFrame increments first. A calibration frame of 0
    // can therefore mean that no calibration has happened, which is how AfterCalibration reads it.
    m_frames_num = 0;
    m_calibration_frame = 0;
    return RC_OK;
}

EReturnCode CForegroundExtractor::GetInput()
{
    m_currentFrameData->FillFgdExtInput(Inputs());
    return RC_OK;
}

EReturnCode CForegroundExtractor::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromFgdExtOutput(Outputs());
    return RC_OK;
}

// Runs one more model step on the planes still held in Inputs(), this time as a calibration step
// with the calibrated frame's skeleton. If the last step was 41, this one is 42 and
// m_calibration_frame becomes 42; AfterCalibration is still false here, as 42 < 42 fails, and
// turns true from step 43. A null frame passes a null skeleton on.
EReturnCode CForegroundExtractor::OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame)
{
    if (!HasBuffers()) {
        VYR_ERROR(s_logger, "Called without the buffers of a successful Init");
        return RC_MISSING_OBJECT;
    }
    facePose_type pose;
    MakeFacePose(pose);
    const std::shared_ptr<CSkeleton> skeleton = calibrationFrame ? calibrationFrame->GetSkeleton() : nullptr;
    ProcessFrame(Inputs().m_Y_VGA, Inputs().m_Cr_QVGA, &pose, true, skeleton);
    return RC_OK;
}

void CForegroundExtractor::MakeFacePose(facePose_type& pose)
{
    pose = facePose_type();
    const std::shared_ptr<CHead>& head = Inputs().m_head;
    if (head) {
        pose.valid = true;
        pose.x = head->m_pos.x;
        pose.y = head->m_pos.y;
        pose.attitude = head->m_attitude;
        pose.w = head->m_halfWidth;
        pose.h = head->m_halfHeight;
    }
}

// ---- per frame

EReturnCode CForegroundExtractor::DoProcess()
{
    if (!HasBuffers()) {
        VYR_ERROR(s_logger, "Called without the buffers of a successful Init");
        return RC_MISSING_OBJECT;
    }
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CForegroundExtractor::Process", frameId);
    facePose_type pose;
    MakeFacePose(pose);
    CForegroundExtractorInput& in = Inputs();
    // The skeleton comes from the frame before; without a predecessor, whatever GetInput filled in
    // is used.
    if (m_previousFrameData) {
        in.m_skeleton = m_previousFrameData->GetSkeleton();
    }
    ProcessFrame(in.m_Y_VGA, in.m_Cr_QVGA, &pose, false, in.m_skeleton);

    CForegroundExtractorOutput& out = Outputs();
    // A copy, because the shadow stage edits the output in place while m_silhouette_QQVGA has to
    // stay as it is: the next ProcessFrame feeds it to PrepareHistUpdateValidMap.
    foreground::CopyPixels(m_silhouette.m_silhouette_QQVGA, out.m_fgd_QQVGA);
    // The shadow stage needs the frame's colour image; without one the silhouette passes as it is.
    if (m_use_shadow_removal && m_shadow_removal.IsStarted() && HasSize(in.m_rgb_QVGA, 2 * kWidth, 2 * kHeight, 24)) {
        m_shadow_removal.DetectShadows(in.m_rgb_QVGA, m_silhouette.m_silhouette_QQVGA, m_Y_model.m_learned, m_Cr_model.m_learned,
                                m_motion.m_motion_now, m_fake);
        m_shadow_removal.RemoveShadows(out.m_fgd_QQVGA, out.m_fgd_QQVGA);
    }
    // Upsampled after the shadow stage, so that the larger mask, the index list and the dilation
    // below start from the same final 160 x 120 mask.
    foreground::UpSample(out.m_fgd_QQVGA, out.m_fgd_QVGA);
    out.m_background_indexes_QVGA_num = UpSampledIndices(out.m_fgd_QQVGA->m_data, kWidth, kHeight, out.m_background_indexes_QVGA);
    TimeMeasLogValue("CForegroundExtractor::m_background_indexes_QVGA_num", frameId, out.m_background_indexes_QVGA_num);
    DilateSquare(out.m_fgd_QQVGA->m_data, m_dilated->m_data, m_row, kWidth, kHeight, 7);
    foreground::UpSample(m_dilated, out.m_dilatedFgd_QVGA);
    TimeMeasToc("CForegroundExtractor::Process", frameId);
    return RC_OK;
}

// The order of the stages matters: the reduced planes feed the motion maps, motion and the fake
// silhouette feed the unlearner, its map gates the learning of both channels, and only then is the
// new silhouette made from the updated models. What reads m_silhouette before CreateForeground
// therefore sees the result of an earlier step.
EReturnCode CForegroundExtractor::ProcessFrame(const ImagePtr& Y_VGA, const ImagePtr& Cr_QVGA, facePose_type* pose,
                                               bool calibrating, const std::shared_ptr<CSkeleton>& skeleton)
{
    VYR_TRACE(s_logger, "Processing Frame");
    ++m_frames_num;
    if (m_frames_num % kCountClampPeriod == 0) {
        UpdateCounters();
    }
    if (calibrating) {
        m_calibration_frame = m_frames_num;
    }
    PreProcess(Y_VGA, Cr_QVGA);
    m_motion.PrepareMotionMap(m_Y_QQVGA);
    m_fake.PrepareFakeSilhouette(calibrating, AfterCalibration(), skeleton, pose);
    m_unlearner.PrepareHistUpdateValidMap(calibrating, m_fake, m_silhouette.m_silhouette_QQVGA);
    m_unlearner.ValidateUnlearned(calibrating, m_frames_num, AfterCalibration(), m_Y_QQVGA, m_Y_model, m_fake,
                                  m_motion.m_motion_now);
    // Both channels read the labels and the head label of the last silhouette.
    const uint8_t* fake = m_fake.m_fake_silhouette->m_data;
    const uint8_t* labels = m_silhouette.m_labels->m_data;
    const uint8_t* motion = m_motion.m_motion_now->m_data;
    const uint8_t* mayLearn = m_unlearner.m_hist_update_valid->m_data;
    m_Y_model.HandleHistory(m_Y_QQVGA->m_data, fake, labels, m_silhouette.m_head_label, motion, mayLearn);
    m_Cr_model.HandleHistory(m_Cr_QQVGA->m_data, fake, labels, m_silhouette.m_head_label, motion, mayLearn);
    m_unlearner.FillUnlearnedHoles(m_frames_num, m_calibration_frame, m_Y_QQVGA, m_Y_model, m_Cr_model, m_fake);
    // Set before the silhouette is made, so the flag is up to date even when CreateForeground
    // fails and the step returns early.
    Outputs().m_background_ready = IsBackgroundReady();
    const bool learnedOnly = m_frames_num < foreground::CUnlearner::kEnclosedFrame;
    if (m_silhouette.CreateForeground(m_Y_QQVGA, m_Y_model, m_Cr_QQVGA, m_Cr_model, learnedOnly, m_motion.m_motion_5_frames, pose,
                            static_cast<int>(m_currentFrameId)) < 0) {
        return RC_DID_NOT_PASS;
    }
    m_silhouette.CreateBackLightFgdMap(m_Y_QQVGA, Outputs().m_backLightFgd_QVGA);
    VYR_TRACE(s_logger, "Finished Processing Frame");
    return RC_OK;
}

// Luma must be exactly 640 x 480 at 8 bits, while Cr is checked by its byte count alone: 4 * 19200
// = 76800, one byte for each pixel of 320 x 240. Refused input returns before the reduction, so
// the two small planes keep their previous contents.
bool CForegroundExtractor::PreProcess(const ImagePtr& Y_VGA, const ImagePtr& Cr_QVGA)
{
    // The Cr plane is read at every second pixel of a 2W x 2H plane: a smaller one is refused too.
    if (!HasSize(Y_VGA, 4 * kWidth, 4 * kHeight, 8) || !Cr_QVGA || Cr_QVGA->m_data == nullptr ||
        Cr_QVGA->m_size < 4 * kPixels) {
        VYR_ERROR(s_logger, "Input not VGA. Conversion to QQVGA failed");
        return false;
    }
    ReduceLumaAndCr(Y_VGA->m_data, Cr_QVGA->m_data, m_Y_QQVGA->m_data, m_Cr_QQVGA->m_data, kWidth, kHeight);
    return true;
}

void CForegroundExtractor::UpdateCounters()
{
    m_Y_model.UpdateCounters();
    m_Cr_model.UpdateCounters();
}

// Counts the pixels that neither channel has learned, out of 19200. From 1 to 1000 of them, about
// 5 percent at most, gives true; 1001 gives false, and so does 0.
bool CForegroundExtractor::IsBackgroundReady() const
{
    const int unlearnt = CountBothZero(m_Y_model.m_learned->m_data, m_Cr_model.m_learned->m_data, kPixels);
    return unlearnt >= 1 && unlearnt <= 1000;
}
