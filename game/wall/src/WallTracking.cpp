#include "wall/WallTracking.h"

#include <string>

#include "core/ReportingHooks.h"

namespace brisko {

void CTrackingOffNotice::Say() const {
    // exchange stores true and returns the old value in one step, so when several threads arrive
    // together just one prints. Off pieces may therefore be called every frame without flooding
    // the debug output.
    if (m_said.exchange(true)) return;
    DebugOutput(("Tracking off: " + std::string(m_piece) + " is not installed; the game goes on without it.").c_str());
}

// ---- Webcam tracker

bool IWebcamTracker::JointsScaledTo(int32_t width, int32_t height, std::vector<CVector2>& joints) const {
    // Cleared before anything can fail, so a false result leaves an empty list and not the joints
    // of an earlier call.
    joints.clear();
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<CVector3> points;
    // GameMask runs first because it fills in the sizes the next test reads; its pixels are not
    // used here. A mask height below 1 is refused, which keeps the division for sy valid.
    if (!GameMask(maskWidth, maskHeight) || maskHeight < 1 || !ScaledJoints(points)) return false;
    // A mask without width does not fail the call; it puts every joint at x = 0.
    const float sx = maskWidth > 0 ? static_cast<float>(width) / static_cast<float>(maskWidth) : 0.0f;
    const float sy = static_cast<float>(height) / static_cast<float>(maskHeight);
    for (const CVector3& p : points) joints.emplace_back(p.x * sx, p.y * sy);
    return true;
}

bool CWebcamTrackerOff::Exists() const {
    m_notice.Say();
    return false;
}
// The size arguments are left as they were, so callers should set them first, as JointsScaledTo
// does with its zeros.
const uint8_t* CWebcamTrackerOff::GameMask(int32_t&, int32_t&) const {
    m_notice.Say();
    return nullptr;
}
bool CWebcamTrackerOff::ScaledJoints(std::vector<CVector3>&) const {
    m_notice.Say();
    return false;
}
const uint8_t* CWebcamTrackerOff::RawImage(int32_t&, int32_t&, int32_t&) const {
    m_notice.Say();
    return nullptr;
}
bool CWebcamTrackerOff::RawImageFrame(SRawImageFrame&, int32_t&, int32_t&) const {
    m_notice.Say();
    return false;
}
// Nothing to start is no failure: the game runs without the webcam.
bool CWebcamTrackerOff::Start(int32_t, int32_t, float, std::string&) {
    m_notice.Say();
    return true;
}
void CWebcamTrackerOff::Update() { m_notice.Say(); }
void CWebcamTrackerOff::Stop() { m_notice.Say(); }
int32_t CWebcamTrackerOff::State() const {
    m_notice.Say();
    return 0;
}
void CWebcamTrackerOff::SetState(int32_t) { m_notice.Say(); }
// Unlike Start, this reports failure, and so does StartStreams. The error string stays as the
// caller passed it, so there is no message to show.
bool CWebcamTrackerOff::Init(std::string&) {
    m_notice.Say();
    return false;
}
bool CWebcamTrackerOff::StartStreams(std::string&) {
    m_notice.Say();
    return false;
}
void CWebcamTrackerOff::ShutdownApi() { m_notice.Say(); }
// Answers 1 where State answers 0; the two results are not interchangeable.
int32_t CWebcamTrackerOff::SkeletonState() const {
    m_notice.Say();
    return 1;
}
bool CWebcamTrackerOff::CalibrateShoulderHeight(int32_t) {
    m_notice.Say();
    return false;
}
bool CWebcamTrackerOff::MaskSize(int32_t&, int32_t&) const {
    m_notice.Say();
    return false;
}
// Returns nothing and writes nothing, so a caller cannot tell that the sizes were not filled in
// unless it sets them beforehand.
void CWebcamTrackerOff::ConfiguredSize(int32_t&, int32_t&) const { m_notice.Say(); }

// ---- Webcam hand pointers

bool CWebcamPointersOff::IsWebcamPointer(CBaseClass*) const {
    m_notice.Say();
    return false;
}
int32_t CWebcamPointersOff::SnapState(CBaseClass*) const {
    m_notice.Say();
    return 0;
}
void CWebcamPointersOff::SetSnapTarget(CBaseClass*, float, float, float) { m_notice.Say(); }
bool CWebcamPointersOff::HasHand(CBaseClass*) const {
    m_notice.Say();
    return false;
}
void CWebcamPointersOff::ClearTracking(CBaseClass*) { m_notice.Say(); }
void CWebcamPointersOff::Place(CBaseClass*, float, float) { m_notice.Say(); }
void CWebcamPointersOff::Tune(CBaseClass*, CBaseClass*) { m_notice.Say(); }
bool CWebcamPointersOff::ResetMenuPointer() {
    m_notice.Say();
    return false;
}
bool CWebcamPointersOff::MenuPointerCalibrated() const {
    m_notice.Say();
    return false;
}
bool CWebcamPointersOff::CalibrateMenuPointer() {
    m_notice.Say();
    return false;
}

// ---- Depth bridge

bool CDepthBridgeOff::Exists() const {
    // Create below returns true even though there is no bridge, so this call or DeviceStarted is
    // the one that tells whether depth data can be expected.
    m_notice.Say();
    return false;
}
// Nothing to create is no failure: the game runs without depth data.
bool CDepthBridgeOff::Create(ErrorDelegate) {
    m_notice.Say();
    return true;
}
void CDepthBridgeOff::Configure(const DepthBridgeSetup&) { m_notice.Say(); }
int32_t CDepthBridgeOff::StartSession() {
    m_notice.Say();
    return 0;
}
void CDepthBridgeOff::StartDevice() { m_notice.Say(); }
void CDepthBridgeOff::StopDevice() { m_notice.Say(); }
bool CDepthBridgeOff::DeviceStarted() const {
    m_notice.Say();
    return false;
}
void CDepthBridgeOff::SetBackgroundMode() { m_notice.Say(); }
void CDepthBridgeOff::SetUIEnabled(bool) { m_notice.Say(); }
void CDepthBridgeOff::SetBoolParameter(const std::string&, bool) { m_notice.Say(); }
void CDepthBridgeOff::SetFloatParameter(float, const std::string&, int32_t) { m_notice.Say(); }
void CDepthBridgeOff::SetIntParameter(int32_t, const std::string&, int32_t) { m_notice.Say(); }
void CDepthBridgeOff::SendCommand(const std::string&) { m_notice.Say(); }
std::string CDepthBridgeOff::CameraName() const {
    m_notice.Say();
    return {};
}
void CDepthBridgeOff::Update(float) { m_notice.Say(); }
void CDepthBridgeOff::Stop() { m_notice.Say(); }
void CDepthBridgeOff::Release() { m_notice.Say(); }
// The callback is dropped and not kept, so no event will ever reach it; removing one is likewise a
// no-op.
void CDepthBridgeOff::SetEventCallback(const std::string&, EventCallback) { m_notice.Say(); }
void CDepthBridgeOff::RemoveEventCallback(const std::string&) { m_notice.Say(); }

// ---- Depth extractors

CBaseClass* CDepthExtractorsOff::CreatePlayerMaskExtractor(int32_t) {
    m_notice.Say();
    return nullptr;
}
CBaseClass* CDepthExtractorsOff::CreateDepthImageExtractor() {
    m_notice.Say();
    return nullptr;
}
CBaseClass* CDepthExtractorsOff::CreateSourcePointsData() {
    m_notice.Say();
    return nullptr;
}
bool CDepthExtractorsOff::HasFrame(CBaseClass*) const {
    m_notice.Say();
    return false;
}
// On false the data pointer and both sizes keep the caller's values; the same goes for the texture
// in FillMaskTexture and the matrix in PlayerOneCameraToWorld.
bool CDepthExtractorsOff::DepthImage(CBaseClass*, const int16_t*&, int32_t&, int32_t&) {
    m_notice.Say();
    return false;
}
bool CDepthExtractorsOff::FillMaskTexture(CBaseClass*, CBaseClass*&, uint32_t, uint32_t) {
    m_notice.Say();
    return false;
}
bool CDepthExtractorsOff::MaskSize(CBaseClass*, int32_t&, int32_t&) const {
    m_notice.Say();
    return false;
}
bool CDepthExtractorsOff::PlayerOneCameraToWorld(float[16]) const {
    m_notice.Say();
    return false;
}
CBaseClass* CDepthExtractorsOff::PlayerOneMaskExtractor() const {
    m_notice.Say();
    return nullptr;
}

// ---- Depth UI pointer

bool CDepthUIPointerOff::Exists() const {
    m_notice.Say();
    return false;
}
void CDepthUIPointerOff::RegisterEvents() { m_notice.Say(); }
void CDepthUIPointerOff::ForceDeactivation() { m_notice.Say(); }
// False tells the caller that the listener was not kept and will not be called.
bool CDepthUIPointerOff::Listen(Listener) {
    m_notice.Say();
    return false;
}
void CDepthUIPointerOff::ClearListener() { m_notice.Say(); }
bool CDepthUIPointerOff::Active() const {
    m_notice.Say();
    return false;
}
void CDepthUIPointerOff::RegisterControllerEvents() { m_notice.Say(); }

// ---- Options

void CWallOptionsOff::RegisterOption(const std::string&, bool) { m_notice.Say(); }
// Registration stores nothing, so this is false even for an option that was registered with true.
bool CWallOptionsOff::Option(const std::string&) const {
    m_notice.Say();
    return false;
}

// ---- The installed pieces

namespace {

// One installed piece: the off one until another is set.
template <class Interface, class Off>
struct InstalledPiece {
    // The pointer is not owned: whoever installs a piece must keep it alive until another piece or
    // null is set. Setting null brings back the off object, which has existed all along, so a
    // notice already given is not repeated. The pointer has no lock or atomic access, so install
    // pieces while no other thread is using them.
    Interface& Get() { return current ? *current : off; }
    void Set(Interface* piece) { current = piece; }
    Off off;
    Interface* current = nullptr;
};

// The process's one piece of each kind.
template <class Interface, class Off>
InstalledPiece<Interface, Off>& Piece() {
    // A separate static exists for each pair of template arguments, created on first use. The
    // getter and setter of a piece must name the same pair, or they would work on different
    // objects.
    static InstalledPiece<Interface, Off> piece;
    return piece;
}

}  // namespace

IWebcamTracker& WebcamTracker() { return Piece<IWebcamTracker, CWebcamTrackerOff>().Get(); }
void SetWebcamTracker(IWebcamTracker* tracker) { Piece<IWebcamTracker, CWebcamTrackerOff>().Set(tracker); }
IWebcamPointers& WebcamPointers() { return Piece<IWebcamPointers, CWebcamPointersOff>().Get(); }
void SetWebcamPointers(IWebcamPointers* pointers) { Piece<IWebcamPointers, CWebcamPointersOff>().Set(pointers); }
IDepthBridge& DepthBridge() { return Piece<IDepthBridge, CDepthBridgeOff>().Get(); }
void SetDepthBridge(IDepthBridge* bridge) { Piece<IDepthBridge, CDepthBridgeOff>().Set(bridge); }
IDepthExtractors& DepthExtractors() { return Piece<IDepthExtractors, CDepthExtractorsOff>().Get(); }
void SetDepthExtractors(IDepthExtractors* extractors) { Piece<IDepthExtractors, CDepthExtractorsOff>().Set(extractors); }
IDepthUIPointer& DepthUIPointer() { return Piece<IDepthUIPointer, CDepthUIPointerOff>().Get(); }
void SetDepthUIPointer(IDepthUIPointer* pointer) { Piece<IDepthUIPointer, CDepthUIPointerOff>().Set(pointer); }
IWallOptions& WallOptions() { return Piece<IWallOptions, CWallOptionsOff>().Get(); }
void SetWallOptions(IWallOptions* options) { Piece<IWallOptions, CWallOptionsOff>().Set(options); }
// Shares its interface with WallOptions; only the different off type gives it a separate slot, so
// the two can be installed independently.
IWallOptions& GameOptions() { return Piece<IWallOptions, CGameOptionsOff>().Get(); }
void SetGameOptions(IWallOptions* options) { Piece<IWallOptions, CGameOptionsOff>().Set(options); }

// Only the pointers are cleared; installed pieces are neither stopped nor deleted, which stays
// with their owners. A new kind of piece needs its own line here.
void ResetWallTracking() {
    SetWebcamTracker(nullptr);
    SetWebcamPointers(nullptr);
    SetDepthBridge(nullptr);
    SetDepthExtractors(nullptr);
    SetDepthUIPointer(nullptr);
    SetWallOptions(nullptr);
    SetGameOptions(nullptr);
}

}  // namespace brisko
