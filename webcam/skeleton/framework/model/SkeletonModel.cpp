// Out-of-line members and the class-wide loggers of the small model classes.
#include "Vyr3dLogger/Logger.h"
#include "framework/model/CBone.h"
#include "framework/model/CImageROIRotationData.h"
#include "framework/model/CLimb.h"
#include "framework/model/CLimbMetadata.h"
#include "framework/model/CMFCandidate.h"
#include "framework/model/CSkeleton.h"
#include "framework/model/CSkeleton3D.h"

namespace {
// These classes log nothing themselves; their loggers exist so that configurations may name them.
ILoggerPointer CreateLogger(const char* name)
{
    return LoggerLauncher::GetInstance().CreateLogger(name);
}
// The array is never read. Its initialiser does the work, creating the seven loggers by name while
// static objects are initialised.
[[maybe_unused]] const ILoggerPointer g_loggers[] = {
    CreateLogger("Vyr3dSkeleton.CBone"),        CreateLogger("Vyr3dSkeleton.CLimb"),
    CreateLogger("Vyr3dSkeleton.CLimbMetadata"), CreateLogger("Vyr3dSkeleton.CSkeleton"),
    CreateLogger("Vyr3dSkeleton.CSkeleton3D"),   CreateLogger("Vyr3dSkeleton.CImageROIRotationData"),
    CreateLogger("Vyr3dSkeleton.CMFCandidate"),
};
} // namespace

// ---- CBone

CBone::~CBone() = default;

// ---- CLimb

CLimb::CLimb(uint32_t frameId, uint32_t timestamp)
    : CBasicElement(frameId, timestamp), m_upper(std::make_shared<CBone>()), m_lower(std::make_shared<CBone>())
{
    // Writes through both bones, so the initialiser list must have created them first. The score
    // keeps its default of 0.
    Reset();
}

// With v = -1 this gives the same ends as the constructor above, and IsValid returns false. The
// score stays 0.
CLimb::CLimb(uint32_t frameId, uint32_t timestamp, int v)
    : CBasicElement(frameId, timestamp), m_upper(std::make_shared<CBone>(v)), m_lower(std::make_shared<CBone>(v))
{
}

// The bones are neither copied nor checked. A later Reset or Set on this limb changes them for
// every other holder, and a null bone would break IsValid, Reset and copying.
CLimb::CLimb(uint32_t frameId, uint32_t timestamp, std::shared_ptr<CBone> upper, std::shared_ptr<CBone> lower,
             int score)
    : CBasicElement(frameId, timestamp), m_upper(std::move(upper)), m_lower(std::move(lower)), m_score(score)
{
}

// Dereferences both bones of the source, so neither may be null. The new bones keep later changes
// to the copy away from the source.
CLimb::CLimb(const CLimb& other)
    : CBasicElement(other),
      m_upper(std::make_shared<CBone>(*other.m_upper)),
      m_lower(std::make_shared<CBone>(*other.m_lower)),
      m_score(other.m_score)
{
}

CLimb& CLimb::operator=(const CLimb& other)
{
    if (this != &other) {
        // The base part is assigned here because InternalSet covers just the ends and the score.
        // Set skips this step, so a limb filled through Set keeps its own stamps.
        CBasicElement::operator=(other);
        InternalSet(other);
    }
    return *this;
}

CLimb::~CLimb() = default;

bool CLimb::IsValid() const
{
    // One unset end is enough to fail: after ResetLower the limb is invalid even if the upper bone
    // is still known. The score plays no part.
    return m_upper->m_first != -1 && m_upper->m_second != -1 && m_lower->m_first != -1 &&
           m_lower->m_second != -1;
}

void CLimb::Reset()
{
    // The bones are changed in place rather than replaced, so anyone sharing them sees the reset.
    // The score and the stamps keep their old values.
    m_upper->SetBothEnds(-1);
    m_lower->SetBothEnds(-1);
}

void CLimb::ResetLower()
{
    // Drops elbow to hand and keeps the upper bone, including its own elbow end.
    m_lower->SetBothEnds(-1);
}

void CLimb::InternalSet(const CLimb& other)
{
    // Assigns the ends, not the shared pointers, so the two limbs stay independent afterwards. All
    // four bones involved must exist.
    m_upper->m_first = other.m_upper->m_first;
    m_upper->m_second = other.m_upper->m_second;
    m_lower->m_first = other.m_lower->m_first;
    m_lower->m_second = other.m_lower->m_second;
    m_score = other.m_score;
}

void CLimb::Set(std::shared_ptr<CLimb> other)
{
    // A null argument leaves the limb as it was, and passing the limb itself does nothing.
    if (other && other.get() != this) {
        InternalSet(*other);
    }
}

// ---- CLimbMetadata

CLimbMetadata::CLimbMetadata(uint32_t frameId, uint32_t timestamp) : CBasicElement(frameId, timestamp)
{
    // The fields have no default values in the class, so this call is what gives them defined
    // ones.
    Reset();
}

CLimbMetadata::~CLimbMetadata() = default;

void CLimbMetadata::Reset()
{
    m_upperDirection = -1;
    m_lowerDirection = -1;
    m_upperLength = -1;
    m_lowerLength = -1;
    m_score = -1;
}

// ---- CSkeleton

CSkeleton::CSkeleton(uint32_t frameId, uint32_t timestamp)
    : CBasicElement(frameId, timestamp),
      m_head(std::make_shared<CHead>(frameId, timestamp)),
      m_leftArm(std::make_shared<CLimb>(frameId, timestamp)),
      m_rightArm(std::make_shared<CLimb>(frameId, timestamp))
{
}

CSkeleton::~CSkeleton() = default;

void CSkeleton::Set(std::shared_ptr<CHead> head, std::shared_ptr<CLimb> leftArm, std::shared_ptr<CLimb> rightArm,
                    const CPoint& spine, const CPoint& hipCenter)
{
    // Null pointers are accepted and stored, so after this call the head or an arm may be missing,
    // unlike after construction. Former objects live on only while someone else holds them.
    m_head = std::move(head);
    m_leftArm = std::move(leftArm);
    m_rightArm = std::move(rightArm);
    m_spine = spine;
    m_hipCenter = hipCenter;
}

// ---- CSkeleton3D

CSkeleton3D::CSkeleton3D(uint32_t frameId, uint32_t timestamp) : CBasicElement(frameId, timestamp)
{
    // Iterates by reference so that the array's own points are set, not copies.
    for (CPoint3D& joint : m_joints) {
        joint = CPoint3D(-1.0f);
    }
}

CSkeleton3D::~CSkeleton3D() = default;

void CSkeleton3D::Set(const CPoint3D (&joints)[kNumberOfJoints])
{
    // The parameter is a reference to an array of exactly kNumberOfJoints points, so a shorter
    // array does not compile and the loop needs no length check.
    for (int i = 0; i < kNumberOfJoints; ++i) {
        m_joints[i] = joints[i];
    }
}

// ---- CImageROIRotationData

CImageROIRotationData::CImageROIRotationData(uint32_t frameId, uint32_t timestamp)
    : CBasicElement(frameId, timestamp)
{
    Init();
}

CImageROIRotationData::~CImageROIRotationData() = default;

void CImageROIRotationData::Init()
{
    m_imageWidth = -1;
    m_imageHeight = -1;
    // Needs a marker of its own, because -1 is a possible angle in degrees while it cannot be a
    // width or height.
    m_angle = kNoAngle;
    m_centerX = -1;
    m_centerY = -1;
    m_roiWidth = -1;
    m_roiHeight = -1;
}

// ---- CMFCandidate

CMFCandidate::CMFCandidate(uint32_t frameId, uint32_t timestamp)
    : CBasicElement(frameId, timestamp), m_roiRotation(std::make_shared<CImageROIRotationData>(frameId, timestamp))
{
    Init();
}

CMFCandidate::~CMFCandidate() = default;

void CMFCandidate::Init()
{
    // A high starting cost lets a measured candidate with a smaller one rank ahead of an unset
    // one.
    m_cost = 9999999;
    m_y = -100;
    m_x = -100;
    m_roiY = -100;
    m_roiX = -100;
    m_binValue = -999;
    m_binIndex = -100;
    for (int i = 0; i < 2; ++i) {
        m_auxIds[i] = -1;
        m_auxPointsA[i].Invalidate();
        m_auxPointsB[i].Invalidate();
        m_auxPointsC[i].Invalidate();
        m_auxValues[i] = -1;
    }
    // The geometry object is shared between copies, so calling Init on one candidate also clears
    // the geometry seen by its copies. The pointer must not be null.
    m_roiRotation->Init();
}
