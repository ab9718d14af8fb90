/*
 * Packs a frame's skeleton, head rotation, state and silhouette into the buffers supplied with
 * that frame. GetInput copies the buffer pointers and sizes into members, and DoProcess then works
 * in two stages: RetrieveSkeletonDataToEncode fills a fresh DataToEncode according to the state,
 * and EncodeSkeletonData serialises it through the shared metadata encoder. m_metadataSize travels
 * both ways, as the buffer's capacity going in and the record's length coming out.
 * UpdateWithOutput finally reports the length and skeleton count to the frame.
 */
#include "skeleton/CSkeletonEncoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Vyr3dLogger/Logger.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "framework/CFrameData.h"
#include "infra/TimeMeas.h"

ILoggerPointer CSkeletonEncoder::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkeletonEncoder");

namespace {

// Fixed-point factor for the integer joint fields. It is a multiple of both picture sides, so 2D x
// is multiplied by 6 and 2D y by 8: the picture's centre (320, 240) becomes (1920, 1920), and a 3D
// value of 0.5 also becomes 1920.
constexpr float kScale = 3840.0f;
constexpr float kImageWidth = 640.0f;
constexpr float kImageHeight = 480.0f;
constexpr float kPlaceholder3D = -9999.0f;
constexpr float kPlaceholder2D = -1.0f;
constexpr float kNoRotation = -9999.0f;
constexpr int32_t kNotTracked = 0;
constexpr int32_t kInferred = 1;
constexpr int32_t kTracked = 2;

// A point counts as missing only when both coordinates are -1, the same test that
// CSkeleton3DBuilder applies to elbows and hands.
bool IsValidPoint(const CPoint& p)
{
    return !(p.x == -1 && p.y == -1);
}

// All four bone ends must be present. An arm with a found elbow but no hand is therefore untracked
// as a whole.
bool IsArmTracked(const CLimb* limb)
{
    return limb != nullptr && limb->m_upper && limb->m_lower && IsValidPoint(limb->m_upper->m_first) &&
           IsValidPoint(limb->m_upper->m_second) && IsValidPoint(limb->m_lower->m_first) &&
           IsValidPoint(limb->m_lower->m_second);
}

// Any value other than the untracked and tracked codes is printed as inferred.
const char* TrackingStateName(int32_t state)
{
    return state == kNotTracked ? "NotTracked" : (state == kTracked ? "Tracked" : "Inferred");
}

} // namespace

// Every slot starts as an untracked placeholder that already carries its joint type, so joints
// that no later step fills, such as wrists and legs, can still be encoded. With 20 joints per
// skeleton, slot 23 is joint 3 of the second skeleton.
CSkeletonEncoder::DataToEncode::DataToEncode()
{
    for (int32_t i = 0; i < kMaxSkeletons * kJointsPerSkeleton; ++i) {
        joints[i] = VYR3D_Joint_s{-9999, -9999, -9999, -1, -1, i % kJointsPerSkeleton, kNotTracked};
    }
}

CSkeletonEncoder::CSkeletonEncoder(std::string description)
    : CCyclicProcessor<CSkeletonEncoderInput, CSkeletonEncoderOutput>(std::move(description)),
      m_performanceLogger(std::make_shared<CPerformanceLogger>("CSkeletonEncoder: ")),
      m_metadataEncoder(std::make_shared<CSkeletonMetadataEncoder>())
{
}

CSkeletonEncoder::~CSkeletonEncoder()
{
    VYR_DEBUG(s_logger, "Destructor completed successfully");
}

const char* CSkeletonEncoder::JointTypeToString(int32_t type)
{
    // The type is used directly as the index, so the names have to stay in the order of the joint
    // constants.
    static const char* const kNames[kJointsPerSkeleton] = {
        "HipCenter",  "Spine",     "ShoulderCenter", "Head",      "ShoulderLeft", "ElbowLeft",  "WristLeft",
        "HandLeft",   "ShoulderRight", "ElbowRight", "WristRight", "HandRight",   "HipLeft",    "KneeLeft",
        "AnkleLeft",  "FootLeft",  "HipRight",       "KneeRight", "AnkleRight",   "FootRight"};
    return type >= 0 && type < kJointsPerSkeleton ? kNames[type] : "Joint type out of bounds";
}

// Puts one joint into the integer form of the record: x, y and z hold the scaled 3D position, w
// and h the scaled picture position. The casts cut fractions towards zero. Placeholders passed in
// are scaled as well, so a 2D pair of -1 comes out as -6 and -8, and a 3D -9999 as -38396160,
// unlike the unscaled values set by the DataToEncode constructor.
VYR3D_Joint_s CSkeletonEncoder::ConvertPoint(float x2d, float y2d, const CPoint3D& p3d, int32_t type, int32_t state)
{
    return VYR3D_Joint_s{static_cast<int32_t>(p3d.x * kScale),
                         static_cast<int32_t>(p3d.y * kScale),
                         static_cast<int32_t>(p3d.z * kScale),
                         static_cast<int32_t>(x2d * kScale / kImageWidth),
                         static_cast<int32_t>(y2d * kScale / kImageHeight),
                         type,
                         state};
}

EReturnCode CSkeletonEncoder::GetInput()
{
    m_currentFrameData->FillSkeletonEncoderData(Inputs());
    const CSkeletonEncoderInput& in = Inputs();
    m_metadata = in.m_metadata;
    // This is the capacity of the caller's buffer at this point; EncodeSkeletonData replaces it
    // with the length written.
    m_metadataSize = in.m_metadataSize;
    m_timestamp = in.m_timestamp;
    m_skeletonCount = in.m_skeletonCount;
    m_silhouetteDestination = in.m_silhouetteImage;
    m_state = in.m_state;
    return RC_OK;
}

EReturnCode CSkeletonEncoder::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromSkeletonEncoderOutput(Outputs());
    return RC_OK;
}

EReturnCode CSkeletonEncoder::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CSkeletonEncoder::Process", frameId);
    // A new object for each frame keeps joints of an earlier frame out of this record.
    DataToEncode data;
    RetrieveSkeletonDataToEncode(*m_currentFrameData, data);
    EncodeSkeletonData(data, m_metadata, m_metadataSize, m_timestamp, m_silhouetteDestination, m_skeletonCount,
                       m_currentFrameId);
    // Both values were changed through references in EncodeSkeletonData. A record that could not
    // be written shows up here as size 0 and count 0, while the return code stays RC_OK.
    Outputs().m_metadataSize = m_metadataSize;
    Outputs().m_skeletonCount = m_skeletonCount;
    m_performanceLogger->LogState(frameId, m_state);
    TimeMeasToc("CSkeletonEncoder::Process", frameId);
    return RC_OK;
}

// Chooses what the record describes. While calibrating, it is the head candidates; in STEADY, or
// on the calibration frame itself, it is the full skeleton; in other states it is one skeleton
// made of placeholders. The silhouette is fetched first because it goes out in all of these cases.
void CSkeletonEncoder::RetrieveSkeletonDataToEncode(CFrameData& frame, DataToEncode& data)
{
    const CSkeletonEncoderInput& in = Inputs();
    VYR_DEBUG(s_logger, "Retrieving skeleton data in state " << static_cast<int32_t>(in.m_state));
    GetSilhouetteData(frame, data);
    const bool calibrating = in.m_isCalibrationFrame;
    // The calibration frame can still be in state CALIB but has a skeleton to send, so it is kept
    // out of this branch.
    if (in.m_state == CALIB && !calibrating) {
        const int32_t n = frame.GetNumberOfHeadCandidates();
        data.numJoints = kJointsPerSkeleton;
        data.firstJoint = 0;
        data.numSkeletons = 1;
        // Without candidates the record still holds one complete skeleton, with all its joints
        // untracked.
        if (n == 0) {
            return;
        }
        // Each candidate becomes a skeleton with a single joint. Setting firstJoint to Head makes
        // EncodeSkeletonData start at the one slot filled below, while the candidates stay a full
        // skeleton apart in the array.
        data.numSkeletons = std::min(n, kMaxSkeletons);
        data.numJoints = 1;
        data.firstJoint = Head;
        for (int32_t i = 0; i < data.numSkeletons; ++i) {
            const HeadCandidate* candidate = frame.GetHeadCandidate(i);
            if (candidate == nullptr) {
                VYR_ERROR(s_logger, "GetHeadCandidate returned NULL!");
                return;
            }
            data.joints[i * kJointsPerSkeleton + Head] =
                ConvertPoint(candidate->m_pos.x, candidate->m_pos.y, CPoint3D(0.0f), Head, kInferred);
        }
    } else if (in.m_state == STEADY || calibrating) {
        data.numSkeletons = 1;
        data.numJoints = kJointsPerSkeleton;
        data.firstJoint = 0;
        GetHeadRotationData(frame, data);
        GetSkeletonJoints(frame, data);
        // -1 means that no proximity is known, and the default in data is then kept.
        if (in.m_proximity != -1.0f) {
            data.proximity = static_cast<int32_t>(in.m_proximity * kScale);
        }
    } else {
        data.numSkeletons = 1;
        data.numJoints = kJointsPerSkeleton;
        data.firstJoint = 0;
        return;
    }
    if (s_logger && s_logger->IsDebugEnabled()) {
        if (in.m_state == CALIB) {
            for (int32_t i = 0; i < frame.GetNumberOfHeadCandidates(); ++i) {
                PrintSkeletonData(data, frame.GetFrameId(), i);
            }
        } else {
            PrintSkeletonData(data, frame.GetFrameId(), kLoneSkeletonId);
        }
    }
}

void CSkeletonEncoder::GetSilhouetteData(CFrameData& frame, DataToEncode& data)
{
    const ImagePtr silhouette = frame.GetSilVGAImage();
    if (silhouette && silhouette->m_data != nullptr) {
        // Only the address is stored. The pixels are copied later, in EncodeSkeletonData, so the
        // frame's image has to stay alive until then.
        data.silhouette = silhouette->m_data;
        data.silhouetteWidth = silhouette->m_width;
        data.silhouetteHeight = silhouette->m_height;
    }
}

void CSkeletonEncoder::GetHeadRotationData(CFrameData& frame, DataToEncode& data)
{
    const std::shared_ptr<CHead> head = frame.GetHead();
    if (head) {
        // An unknown rotation is sent as 0, so the -9999 marker does not reach the record as an
        // angle.
        data.attitude = head->m_attitude == kNoRotation ? 0.0f : head->m_attitude;
    }
}

void CSkeletonEncoder::GetSkeletonJoints(CFrameData& frame, DataToEncode& data)
{
    const std::shared_ptr<CSkeleton> skeleton2d = frame.GetSkeleton();
    const std::shared_ptr<CSkeleton3D> skeleton3d = frame.GetSkeleton3D();
    ConvertSkeletonsToJoints(skeleton2d.get(), skeleton3d.get(), data.joints);
}

// Merges the 2D and 3D skeletons into one joint array, with the picture position from the first
// and the spatial position from the second. Types that are not written here keep what the caller
// put in the array.
void CSkeletonEncoder::ConvertSkeletonsToJoints(const CSkeleton* skeleton2d, const CSkeleton3D* skeleton3d,
                                                VYR3D_Joint_s* joints)
{
    static constexpr int32_t kUpperJoints[] = {HipCenter, Spine,        ShoulderCenter, Head,       ShoulderLeft,
                                               ElbowLeft, HandLeft,     ShoulderRight,  ElbowRight, HandRight};
    const CPoint3D placeholder3d(kPlaceholder3D);
    // With only one of the two present no joint is written, so the array keeps its untracked
    // defaults.
    if ((skeleton2d == nullptr) != (skeleton3d == nullptr)) {
        VYR_ERROR(s_logger, "Skeleton 2d and 3d must exist together. One of them is missing!!!");
        return;
    }
    if (skeleton2d == nullptr) {
        // With neither skeleton, the ten upper-body joints are marked inferred instead of
        // untracked, and their positions are placeholders.
        for (const int32_t type : kUpperJoints) {
            joints[type] = ConvertPoint(kPlaceholder2D, kPlaceholder2D, placeholder3d, type, kInferred);
        }
        return;
    }
    const CPoint3D* p3d = skeleton3d->m_joints;
    const auto fromPoint = [&](const CPoint& p, int32_t type, int32_t state) {
        joints[type] = ConvertPoint(static_cast<float>(p.x), static_cast<float>(p.y), p3d[type], type, state);
    };
    const CLimb* left = skeleton2d->m_leftArm.get();
    const CLimb* right = skeleton2d->m_rightArm.get();
    const bool leftTracked = IsArmTracked(left);
    const bool rightTracked = IsArmTracked(right);
    const CPoint unset(-1, -1);

    fromPoint(skeleton2d->m_hipCenter, HipCenter, kTracked);
    fromPoint(skeleton2d->m_spine, Spine, kTracked);
    fromPoint(skeleton2d->m_shoulderCenter, ShoulderCenter, kTracked);
    if (skeleton2d->m_head) {
        joints[Head] = ConvertPoint(skeleton2d->m_head->m_pos.x, skeleton2d->m_head->m_pos.y, p3d[Head], Head, kTracked);
    } else {
        joints[Head] = ConvertPoint(kPlaceholder2D, kPlaceholder2D, p3d[Head], Head, kTracked);
    }
    // The shoulder is sent as tracked whatever the state of the arm, with (-1, -1) as its picture
    // position if the upper bone is missing. Elbow and hand go together: either both carry real
    // positions or both are untracked placeholders. The 2D elbow is the end of the upper bone,
    // whereas CSkeleton3DBuilder uses the start of the lower one, so the two agree only where the
    // bones meet.
    const auto arm = [&](const CLimb* limb, bool tracked, int32_t shoulder, int32_t elbow, int32_t hand) {
        const bool haveUpper = limb != nullptr && limb->m_upper;
        fromPoint(haveUpper ? limb->m_upper->m_first : unset, shoulder, kTracked);
        if (tracked) {
            fromPoint(limb->m_upper->m_second, elbow, kTracked);
            fromPoint(limb->m_lower->m_second, hand, kTracked);
        } else {
            joints[elbow] = ConvertPoint(kPlaceholder2D, kPlaceholder2D, placeholder3d, elbow, kNotTracked);
            joints[hand] = ConvertPoint(kPlaceholder2D, kPlaceholder2D, placeholder3d, hand, kNotTracked);
        }
    };
    arm(left, leftTracked, ShoulderLeft, ElbowLeft, HandLeft);
    arm(right, rightTracked, ShoulderRight, ElbowRight, HandRight);
}

void CSkeletonEncoder::EncodeSkeletonData(const DataToEncode& data, uint8_t* metadata, int32_t& metadataSize,
                                          uint32_t timestamp, uint8_t* silhouetteDestination, int32_t& skeletonCount,
                                          uint32_t frameId)
{
    // Saved first because metadataSize is overwritten with the result further down.
    const int32_t capacity = metadataSize;
    uint32_t serial = 0;
    if (metadata != nullptr) {
        // The serial number already in the caller's buffer has to survive, but CopyTo overwrites
        // the buffer. It is read here and put back after the copy.
        VYR3D_SDK_METADATA_GetMetadataSerialNum(metadata, &serial);
    }
    CSkeletonMetadataEncoder& encoder = *m_metadataEncoder;
    // The encoder object is reused for every frame, so the previous record has to be cleared
    // before anything is added.
    encoder.Reset();
    skeletonCount = data.numSkeletons;
    for (int32_t i = 0; i < data.numSkeletons; ++i) {
        // A single skeleton gets the reserved id, several are numbered from 0. The joint pointer
        // below skips whole skeletons and then firstJoint: with 20 joints each and Head at 3,
        // candidate 2 starts at slot 43.
        const int32_t id = data.numSkeletons == 1 ? kLoneSkeletonId : i;
        encoder.AddSkeleton(id, data.proximity, &data.joints[kJointsPerSkeleton * i + data.firstJoint], data.numJoints);
    }
    uint32_t heading = 0;
    uint32_t attitude = 0;
    uint32_t bank = 0;
    // The record carries the angles as raw 32-bit float patterns. A cast would turn them into
    // whole numbers and lose the fraction; copying the bytes keeps 1.0 as 0x3F800000.
    std::memcpy(&heading, &data.heading, 4);
    std::memcpy(&attitude, &data.attitude, 4);
    std::memcpy(&bank, &data.bank, 4);
    encoder.AddHeadRotation(kLoneSkeletonId, heading, attitude, bank);
    encoder.AddState(static_cast<int32_t>(Inputs().m_state));

    // A record larger than the buffer given with the frame is not written.
    if (metadata == nullptr || encoder.GetLength() > capacity) {
        VYR_ERROR(s_logger, "Metadata record of " << encoder.GetLength() << " bytes does not fit the buffer of "
                                                  << capacity << " bytes in frame " << frameId);
        metadataSize = 0;
        skeletonCount = 0;
    } else {
        encoder.CopyTo(metadata);
        // Serial number and time stamp are written into the copied record, so both calls must
        // follow CopyTo.
        SetRecordSerialNum(metadata, serial);
        SetRecordTimeStamp(metadata, timestamp);
        metadataSize = encoder.GetLength();
    }

    // The silhouette has its own buffer and is copied even when the record did not fit.
    if (data.silhouette != nullptr && silhouetteDestination != nullptr) {
        // Counts one byte per pixel, so 640 x 480 needs 307200 bytes. Negative sides count as 0,
        // and the 64-bit product cannot overflow before the cap is applied. The destination must
        // have room for the resulting number of bytes.
        const int64_t bytes = std::min<int64_t>(static_cast<int64_t>(std::max(data.silhouetteWidth, 0)) *
                                                    std::max(data.silhouetteHeight, 0),
                                                kMaxSilhouetteBytes);
        std::memcpy(silhouetteDestination, data.silhouette, static_cast<size_t>(bytes));
    } else {
        VYR_TRACE(s_logger, "No silhouette image was  found in frame " << frameId);
    }

    // A size above 0 also implies that metadata is not null, because the null case has set it to
    // 0. The trace check avoids building the text when nobody will see it.
    if (metadataSize > 0 && s_logger && s_logger->IsTraceEnabled()) {
        std::string dump;
        dump.reserve(static_cast<size_t>(metadataSize) * 3 + 1);
        // Two hex digits, a space and the terminator fill the four characters exactly.
        char hex[4];
        for (int32_t i = 0; i < metadataSize; ++i) {
            std::snprintf(hex, sizeof hex, "%.2X ", metadata[i]);
            dump += hex;
        }
        VYR_TRACE(s_logger, "Encoded metadata (" << metadataSize << "B) for " << skeletonCount
                                                 << " skeleton(s) in frame " << frameId
                                                 << " (little endian ints): \n" << dump);
    }
}

void CSkeletonEncoder::PrintSkeletonData(const DataToEncode& data, uint32_t frameId, int32_t skeletonIndex)
{
    // The reserved id is not an array position; the lone skeleton's joints are in the first block.
    const int32_t s = skeletonIndex == kLoneSkeletonId ? 0 : skeletonIndex;
    VYR_DEBUG(s_logger, "Skeleton data for skeleton " << skeletonIndex << ", frame " << frameId << ":");
    for (int32_t j = 0; j < kJointsPerSkeleton; ++j) {
        const VYR3D_Joint_s& joint = data.joints[s * kJointsPerSkeleton + j];
        VYR_DEBUG(s_logger, "Joint " << JointTypeToString(joint.type) << " : " << TrackingStateName(joint.trackingState)
                                     << ", x=" << joint.x << ", y=" << joint.y << ", z=" << joint.z
                                     << ", w=" << joint.w << ", h=" << joint.h);
    }
    VYR_DEBUG(s_logger, "Silhouette image info: " << "width=" << data.silhouetteWidth << ", height="
                                                  << data.silhouetteHeight);
    VYR_DEBUG(s_logger, "Head rotation info: " << "heading=" << data.heading << ", attitude=" << data.attitude
                                               << ", bank=" << data.bank);
    VYR_DEBUG(s_logger, "Skeleton proximity: " << data.proximity);
}
