/*
 * Draws the calibration screens that the menu boards share: a live picture chosen by ImageMode and
 * the texts and icons chosen by DisplayStep. Derived boards set these fields in OnOpen and while
 * updating, and Render reads them on each drawing. The picture comes from the webcam, the depth
 * extractor or the player mask, is written to a texture and is shown through the one depth map
 * bitmap. OnOpen creates the depth extractor and OnClose releases it, while the textures are kept
 * between openings until Uninitialize.
 */
#include "calibration/CCalibrationMenuBaseBoard.h"

#include <cmath>
#include <string>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "hud/CSceneFrame2d.h"
#include "render/CTexture.h"
#include "render/TextureEnums.h"
#include "wall/WallLinks.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/GameStateProbe.h"
#include "widgets/CHudHandHelper.h"
#include "widgets/CameraImageCopy.h"

namespace brisko {

namespace {

void Draw(CSceneNode* node) {
    if (node) node->Render2d();
}

// The state probe's line of the open calibration menu board: the time stamp of the webcam frame
// its last drawing showed, which a screenshot taken after it shows (or a later one).
std::string DescribeCalibrationPicture() {
    const CBoardManager* boards = CBoardManager::Get();
    CBoard* board = boards ? boards->GetCurrentBoard() : nullptr;
    // The kind check has to come before the static_cast below, since the current board can be of
    // another class. An empty string adds no line to the probe.
    if (!board || !board->IsKindOf("CCalibrationMenuBaseBoard")) return {};
    return "calibration.picture.time=" +
           std::to_string(static_cast<CCalibrationMenuBaseBoard*>(board)->GetPictureTime()) + "\n";
}

// The size, format and usage must be stored before Initialize, which creates the texture from
// them. Direct3D 9 does not allow dynamic textures in the managed pool, hence the default pool.
CTexture* NewDynamicTexture(int32_t width, int32_t height) {
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreWidth(width);
    texture->StoreHeight(height);
    texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    texture->StoreUsage(TEXTURE_USAGE_Dynamic);
    texture->StorePool(TEXTURE_POOL_DEFAULT);
    texture->Initialize();
    return texture;
}

}  // namespace

// Gives the texture side for a picture side: 640 becomes 1024, 480 becomes 512, and 512 stays 512.
// Zero is the failure result, for sizes of zero or less and for sizes above 2^30, where the next
// doubling would overflow int32_t. Callers must check for it.
int32_t PowerOfTwoAtLeast(int32_t n) {
    if (n <= 0 || n > (1 << 30)) return 0;
    int32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}


BRISKO_IMPLEMENT_CLASS(CCalibrationMenuBaseBoard, CBoard, false)

void CCalibrationMenuBaseBoard::RegisterProperties(CClassInfo* ci) {
    using C = CCalibrationMenuBaseBoard;
// The link list macro is expanded three times, here, for the accessors and in the destructor, so a
// link added to the list gets all three. UIHelper is left out of saving; Initialize attaches it by
// its object id instead.
#define BRISKO_CALIBRATION_BASE_REGISTER(Name, Type)                                                                  \
    RegisterPointerProperty<Type, C>(ci, #Name, #Type, &C::m_##Name, &C::Get##Name, nullptr, &C::Set##Name)           \
        ->SetSaved(std::string(#Name) != "UIHelper");
    BRISKO_CALIBRATION_BASE_LINKS(BRISKO_CALIBRATION_BASE_REGISTER)
#undef BRISKO_CALIBRATION_BASE_REGISTER
    RegisterValueProperty<CColor, C>(ci, "DepthMapBackColor", &C::GetDepthMapBackColor, nullptr,
                                     &C::SetDepthMapBackColor, CColor(2.0f / 255.0f, 3.0f / 255.0f, 56.0f / 255.0f, 1.0f));
    RegisterValueProperty<CColor, C>(ci, "DepthMapFrontColor", &C::GetDepthMapFrontColor, nullptr,
                                     &C::SetDepthMapFrontColor,
                                     CColor(23.0f / 255.0f, 118.0f / 255.0f, 158.0f / 255.0f, 1.0f));
    // The three depths go unchanged into the gradient for the depth picture; the defaults run in
    // ascending order.
    RegisterValueProperty<float, C>(ci, "MinimumDepth", &C::GetMinimumDepth, nullptr, &C::SetMinimumDepth, 1.5f);
    RegisterValueProperty<float, C>(ci, "MiddleDepth", &C::GetMiddleDepth, nullptr, &C::SetMiddleDepth, 6.0f);
    RegisterValueProperty<float, C>(ci, "MaximumDepth", &C::GetMaximumDepth, nullptr, &C::SetMaximumDepth, 10.5f);
    RegisterValueProperty<CColor, C>(ci, "AvatarDefaultColor", &C::GetAvatarDefaultColor, nullptr,
                                     &C::SetAvatarDefaultColor, CColor(100.0f / 255.0f, 226.0f / 255.0f, 1.0f, 1.0f));
    RegisterValueProperty<CColor, C>(ci, "AvatarRightColor", &C::GetAvatarRightColor, nullptr,
                                     &C::SetAvatarRightColor, CColor(58.0f / 255.0f, 1.0f, 103.0f / 255.0f, 1.0f));
    RegisterValueProperty<CColor, C>(ci, "AvatarWrongColor", &C::GetAvatarWrongColor, nullptr,
                                     &C::SetAvatarWrongColor,
                                     CColor(206.0f / 255.0f, 58.0f / 255.0f, 58.0f / 255.0f, 1.0f));
}

#define BRISKO_CALIBRATION_BASE_DEFINE(Name, Type)                                                                    \
    Type* CCalibrationMenuBaseBoard::Get##Name() const { return static_cast<Type*>(m_##Name.Get()); }               \
    void CCalibrationMenuBaseBoard::Set##Name(Type* v) { m_##Name.Set(v); }
BRISKO_CALIBRATION_BASE_LINKS(BRISKO_CALIBRATION_BASE_DEFINE)
#undef BRISKO_CALIBRATION_BASE_DEFINE

CCalibrationMenuBaseBoard::CCalibrationMenuBaseBoard() {
    BRISKO_CONSTRUCT_CLASS();
    ClearState();
}

CCalibrationMenuBaseBoard::~CCalibrationMenuBaseBoard() {
#define BRISKO_CALIBRATION_BASE_RESET(Name, Type) m_##Name.Reset();
    BRISKO_CALIBRATION_BASE_LINKS(BRISKO_CALIBRATION_BASE_RESET)
#undef BRISKO_CALIBRATION_BASE_RESET
}

// A picture size of zero also tells UpdateMaskImage that no picture has been sized yet, so it
// draws nothing.
void CCalibrationMenuBaseBoard::ClearState() {
    DisplayStep = ImageMode = AvatarColorIndex = 0;
    ShowHandHelper = AlternateGradient = false;
    ImageWidth = ImageHeight = TextureWidth = TextureHeight = 0;
}

Result CCalibrationMenuBaseBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    // The probe section looks up the current board whenever it runs, so one registration per
    // process serves all calibration boards, however many are initialized.
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeCalibrationPicture);
        probeAdded = true;
    }
    // Ties each property to an object id through the global id table. A property that is not found
    // is skipped.
    for (auto [property, id] : {std::pair{"UIHelper", "ID_HUD_MENU_HAND_HELPER"},
                                std::pair{"Background", "ID_CALIBRATION_BACKGROUND"}})
        if (CPropertyInfo* p = FindProperty(property)) CObjectIdTable::Global().GetEntry(id)->AddReference(this, p);
    return kOk;
}

Result CCalibrationMenuBaseBoard::Uninitialize() {
    // Each member is cleared before its object is uninitialized, so the board holds no pointer to
    // an object that is being torn down.
    for (CTexture** texture : {&m_imageTexture, &m_maskTexture})
        if (CTexture* t = *texture) {
            *texture = nullptr;
            t->Uninitialize();
        }
    // An extractor still held (the board released while open) goes with the board.
    if (CBaseClass* data = m_depthImageData) {
        m_depthImageData = nullptr;
        data->Uninitialize();
    }
    return CBoard::Uninitialize();
}

// Derived boards call this first and then set their own step and mode, which would be overwritten
// here otherwise. AvatarColorIndex is not reset, so a board that shows the mask has to set it.
void CCalibrationMenuBaseBoard::OnOpen() {
    if (DepthBridge().Exists())
        DepthBridge().SetEventCallback(kCircleGestureEvent, [this](int32_t) { OnCircleGesture(); });
    DisplayStep = 0;
    ImageMode = 0;
    // -1 means that no webcam frame is on show.
    m_pictureTime = -1;
    ShowHandHelper = AlternateGradient = false;
    // An opening without a closing would leak the previous extractor: it is released first.
    if (CBaseClass* previous = m_depthImageData) {
        m_depthImageData = nullptr;
        previous->Uninitialize();
    }
    m_depthImageData = DepthExtractors().CreateDepthImageExtractor();
}

// The textures are not released here, so the next opening can reuse them.
void CCalibrationMenuBaseBoard::OnClose() {
    if (DepthBridge().Exists()) DepthBridge().RemoveEventCallback(kCircleGestureEvent);
    if (CBaseClass* data = m_depthImageData) {
        m_depthImageData = nullptr;
        data->Uninitialize();
    }
}

// Default reaction to the gesture. The background and T-pose boards replace it to close in their
// last step only.
void CCalibrationMenuBaseBoard::OnCircleGesture() { Close(false); }

void CCalibrationMenuBaseBoard::UpdateNode(CSceneNode* node, float dt) {
    if (node) node->Update(dt);
}

void CCalibrationMenuBaseBoard::OnUpdate(float dt) {
    // The casts bring the different link types to one common pointer type, which the initializer
    // list needs. Links that are not set are skipped by UpdateNode.
    for (CSceneNode* node : {static_cast<CSceneNode*>(GetTPoseBitmap()), static_cast<CSceneNode*>(GetVyrInstructionText()),
                             static_cast<CSceneNode*>(GetInstructionText()), static_cast<CSceneNode*>(GetInstructionIcon()),
                             static_cast<CSceneNode*>(GetProcessingText()), static_cast<CSceneNode*>(GetProcessingIcon())})
        UpdateNode(node, dt);
}

// Built anew for each depth picture, so a change of AlternateGradient or of a colour shows on the
// next drawing.
SDepthGradient CCalibrationMenuBaseBoard::Gradient() const {
    SDepthGradient g;
    g.front = m_frontColor;
    g.back = m_backColor;
    g.minimumDepth = m_minimumDepth;
    g.middleDepth = m_middleDepth;
    g.maximumDepth = m_maximumDepth;
    g.alternate = AlternateGradient;
    return g;
}

// The caller must have set the image and texture sizes, all above zero. A 640 by 480 picture makes
// a 1024 by 512 texture; a later 320 by 240 picture keeps it, while a 1280 by 720 one replaces it
// with 2048 by 1024.
CTexture* CCalibrationMenuBaseBoard::EnsureImageTexture() {
    // A picture larger than the texture made for the first one gets a texture of its size.
    if (m_imageTexture && (m_imageTexture->GetWidth() < ImageWidth || m_imageTexture->GetHeight() < ImageHeight)) {
        m_imageTexture->Uninitialize();
        m_imageTexture = nullptr;
    }
    if (!m_imageTexture) m_imageTexture = NewDynamicTexture(TextureWidth, TextureHeight);
    return m_imageTexture;
}

void CCalibrationMenuBaseBoard::ShowPicture(CTexture* texture) {
    CHudBitmap* bitmap = GetDepthMapBitmap();
    if (!bitmap) return;
    bitmap->SetDynamicTexture(texture);
    // Limits drawing to the part of the texture that holds the picture, such as 640 by 480 out of
    // 1024 by 512. The horizontal extent is given from ImageWidth down to 0, not from 0 up.
    bitmap->TextureSourceRect = CIntRect(ImageWidth, 0, 0, ImageHeight);
    bitmap->Render2d();
}

void CCalibrationMenuBaseBoard::UpdateWebcamImage() {
    // Cleared first, so that each early return leaves the probe without a time stamp.
    m_pictureTime = -1;
    SRawImageFrame frame;
    if (!CurrentCameraFrame(frame)) return;
    ImageWidth = frame.width;
    ImageHeight = frame.height;
    TextureWidth = PowerOfTwoAtLeast(ImageWidth);
    TextureHeight = PowerOfTwoAtLeast(ImageHeight);
    if (TextureWidth == 0 || TextureHeight == 0) return;
    CTexture* texture = EnsureImageTexture();
    if (texture->GetD3DTexture()) {
        texture->LockSurface();
        const gfx::D3DLOCKED_RECT& locked = texture->GetLockedRect();
        // Rows must be stepped by the pitch and not by the picture width: a 640 pixel row in a
        // 1024 pixel texture has a pitch of at least 4096 bytes.
        if (locked.pBits)
            MirrorRgbToArgb(frame.data, frame.stride, ImageWidth, ImageHeight, static_cast<uint8_t*>(locked.pBits),
                            locked.Pitch);
        // The time stamp counts only when the pixels were written and there is a bitmap to show
        // them.
        if (locked.pBits && GetDepthMapBitmap()) m_pictureTime = frame.timestamp;
        texture->UnlockSurface();
    }
    ShowPicture(texture);
}

// Without a frame nothing is drawn. With a frame but no usable image, the texture filled earlier
// is shown again.
void CCalibrationMenuBaseBoard::UpdateDepthImage() {
    IDepthExtractors& extractors = DepthExtractors();
    if (!m_depthImageData || !extractors.HasFrame(m_depthImageData)) return;
    const int16_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    if (extractors.DepthImage(m_depthImageData, pixels, w, h) && pixels && w > 0 && h > 0) {
        ImageWidth = w;
        ImageHeight = h;
        TextureWidth = PowerOfTwoAtLeast(w);
        TextureHeight = PowerOfTwoAtLeast(h);
        if (TextureWidth == 0 || TextureHeight == 0) return;
        CTexture* texture = EnsureImageTexture();
        if (texture->GetD3DTexture()) {
            texture->LockSurface();
            const gfx::D3DLOCKED_RECT& locked = texture->GetLockedRect();
            if (locked.pBits)
                m_gradientTable.Fill(Gradient(), pixels, w, h, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
            texture->UnlockSurface();
        }
    }
    ShowPicture(m_imageTexture);
}

void CCalibrationMenuBaseBoard::UpdateMaskImage() {
    IDepthExtractors& extractors = DepthExtractors();
    if (CBaseClass* extractor = extractors.PlayerOneMaskExtractor()) {
        // An index outside 0 to 2 leaves the colour at 0.
        uint32_t colour = 0;
        if (AvatarColorIndex == 0) colour = m_avatarDefault.ToARGB();
        else if (AvatarColorIndex == 1) colour = m_avatarRight.ToARGB();
        else if (AvatarColorIndex == 2) colour = m_avatarWrong.ToARGB();
        // The extractor works on a local pointer because it may hand back a texture when none
        // exists yet. That texture is adopted for later calls only after its class is confirmed.
        CBaseClass* texture = m_maskTexture;
        extractors.FillMaskTexture(extractor, texture, colour, 0u);
        if (!m_maskTexture && texture && texture->IsKindOf("CTexture")) m_maskTexture = static_cast<CTexture*>(texture);
    }
    CHudBitmap* bitmap = GetDepthMapBitmap();
    // The size comes from an earlier webcam or depth picture, and so does the bitmap's source
    // rectangle; the mask sets neither.
    if (!bitmap || ImageWidth == 0 || ImageHeight == 0) return;
    bitmap->SetDynamicTexture(m_maskTexture);
    bitmap->Render2d();
}

Result CCalibrationMenuBaseBoard::Render() {
    Draw(GetBackground());
    // Leaving webcam mode must drop the old time stamp, or the probe would report a frame that is
    // no longer drawn.
    if (ImageMode != 1) m_pictureTime = -1;
    switch (ImageMode) {
    case 1:
        UpdateWebcamImage();
        Draw(GetDepthMapBorders());
        break;
    case 2:
        UpdateDepthImage();
        Draw(GetDepthMapBorders());
        break;
    case 3: UpdateMaskImage(); break;
    case 4:
        // The order matters: the depth picture sets the size that the mask needs, and the same
        // bitmap is then drawn a second time with the mask over it.
        UpdateDepthImage();
        UpdateMaskImage();
        break;
    default: break;
    }
    Draw(GetTPoseBitmap());
    // Step 1, which several boards start with, has no case here and so draws no text or icon.
    switch (DisplayStep) {
    case 2: Draw(GetInstructionText()); break;
    case 3:
        Draw(GetVyrInstructionText());
        Draw(GetProcessingText());
        Draw(GetProcessingIcon());
        break;
    case 4:
        Draw(GetProcessingText());
        Draw(GetProcessingIcon());
        break;
    case 5:
        Draw(GetValidationText());
        Draw(GetValidationIcon());
        break;
    default: break;
    }
    // Drawn last so that the helper lies over everything else.
    if (ShowHandHelper) Draw(GetUIHelper());
    return kOk;
}

}  // namespace brisko
