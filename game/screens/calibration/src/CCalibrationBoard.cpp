/*
 * Builds the message text, its font and the depth picture when the board opens and releases them
 * when it closes, so these objects exist only in between. Opening also detaches the level's node
 * from its parent, and closing puts it back. Each Render asks the extractor for the newest depth
 * image, colours it into a lockable texture and draws text and picture. Derived boards call OnOpen
 * first, then replace the text through SetMessage and talk to the depth camera through Send.
 */
#include "calibration/CCalibrationBoard.h"

#include "calibration/CCalibrationMenuBaseBoard.h"
#include "calibration/DepthHue.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudText.h"
#include "render/CTexture.h"
#include "render/TextureEnums.h"
#include "scene/CSceneNode.h"
#include "sceneobjects/CFont.h"
#include "wall/WallLinks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CCalibrationBoard, CBoard, false)

void CCalibrationBoard::RegisterProperties(CClassInfo* ci) {
    using C = CCalibrationBoard;
    RegisterPointerProperty<CSceneNode, C>(ci, "LevelObjectsNode", "CSceneNode", &C::m_levelObjectsNode,
                                           &C::GetLevelObjectsNode, nullptr, &C::SetLevelObjectsNode);
    // The defaults given here repeat the member initialisers in the header, so the two must be
    // changed together.
    RegisterValueProperty<float, C>(ci, "ColorShift", &C::GetColorShift, nullptr, &C::SetColorShift, 120.0f);
    RegisterValueProperty<float, C>(ci, "DefaultMaxDepth", &C::GetDefaultMaxDepth, nullptr, &C::SetDefaultMaxDepth,
                                    8.0f);
}

CCalibrationBoard::~CCalibrationBoard() { m_levelObjectsNode.Reset(); }

CSceneNode* CCalibrationBoard::GetLevelObjectsNode() const { return static_cast<CSceneNode*>(m_levelObjectsNode.Get()); }
void CCalibrationBoard::SetLevelObjectsNode(CSceneNode* node) { m_levelObjectsNode.Set(node); }

bool CCalibrationBoard::HasBridge() { return DepthBridge().Exists(); }

void CCalibrationBoard::Send(const char* path) {
    // Without a bridge the command is dropped silently, so derived boards can call Send without
    // checking first.
    if (HasBridge()) DepthBridge().SendCommand(path);
}

Result CCalibrationBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    // The name must equal the one used in RegisterProperties; otherwise the lookup finds nothing
    // and the link is skipped without an error.
    if (CPropertyInfo* p = FindProperty("LevelObjectsNode"))
        CObjectIdTable::Global().GetEntry("ID_LEVEL_OBJECTS_NODE")->AddReference(this, p);
    return kOk;
}

Result CCalibrationBoard::Uninitialize() {
    // Covers a board that is uninitialised while still open. After OnClose the members are already
    // null and this does nothing.
    ReleaseVisuals();
    return CBoard::Uninitialize();
}

CFont* CCalibrationBoard::MakeMessageFont() {
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName("Microsoft Sans Serif");
    font->SetFontSize(14);
    font->SetMetricsFilename(MakeFilename(std::string(kMessageFontPath) + ".fnt", kFolderData));
    font->SetBitmapFilename(MakeFilename(std::string(kMessageFontPath) + ".png", kFolderData));
    return font;
}

void CCalibrationBoard::CreateVisuals() {
    if (!m_depthImageData) m_depthImageData = DepthExtractors().CreateDepthImageExtractor();
    m_font = MakeMessageFont();
    m_font->Initialize();
    auto place = [](CSceneFrame2d* f, float h, float w, float x, float y) {
        f->SetPercentageHeight(h);
        f->SetPercentageWidth(w);
        f->SetPercentageX(x);
        f->SetPercentageY(y);
        f->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        f->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    };
    m_depthBitmap = static_cast<CHudBitmap*>(CHudBitmap::CreateInstance());
    m_depthBitmap->Initialize();
    place(m_depthBitmap, 60.0f, 80.0f, 50.0f, 65.0f);
    m_depthBitmap->Show(true);
    m_messageText = static_cast<CHudText*>(CHudText::CreateInstance());
    m_messageText->Initialize();
    // The width starts at zero because SetMessage sets it from the measured text.
    place(m_messageText, 20.0f, 0.0f, 50.0f, 25.0f);
    m_messageText->SetFont(m_font);
    m_messageText->SetText("");
    m_messageText->Show(true);
}

void CCalibrationBoard::ReleaseVisuals() {
    // The text must let go of the font first, since the loop below uninitialises the font before
    // the text.
    if (m_messageText) m_messageText->SetFont(nullptr);
    for (CBaseClass** owned : {reinterpret_cast<CBaseClass**>(&m_font), reinterpret_cast<CBaseClass**>(&m_depthTexture),
                               &m_depthImageData, reinterpret_cast<CBaseClass**>(&m_depthBitmap),
                               reinterpret_cast<CBaseClass**>(&m_messageText)})
        if (CBaseClass* o = *owned) {
            *owned = nullptr;
            // The member is already null at this point, so a repeated call cannot uninitialise the
            // same object twice.
            o->Uninitialize();
        }
}

void CCalibrationBoard::SetMessage(const std::string& text) {
    m_message = text;
    // While the board is closed there is no text object, and the message is only remembered in
    // m_message.
    if (!m_messageText) return;
    m_messageText->SetText(text);
    m_messageText->SetWidth(m_font ? m_font->GetTextWidth(text.c_str()) : 0);
}

void CCalibrationBoard::OnOpen() {
    // Has to come before SetMessage below, which needs the text object and the font to show and
    // measure the message.
    CreateVisuals();
    // Cleared so that a parent remembered from an earlier opening is not used when there is no
    // level node this time.
    m_savedParent = nullptr;
    if (CSceneNode* level = GetLevelObjectsNode()) {
        m_savedParent = level->GetParent();
        if (m_savedParent) m_savedParent->RemoveChild(level);
    }
    SetMessage("Calibration, occlude camera to continue");
}

void CCalibrationBoard::OnClose() {
    // Nothing moves if the node is already back under its saved parent. If it had no parent at
    // opening but has gained one since, it is removed from that one and left detached.
    if (CSceneNode* level = GetLevelObjectsNode(); level && level->GetParent() != m_savedParent) {
        if (CSceneNode* current = level->GetParent()) current->RemoveChild(level);
        if (m_savedParent) m_savedParent->AddChild(level);
    }
    ReleaseVisuals();
}

Result CCalibrationBoard::Render() {
    IDepthExtractors& extractors = DepthExtractors();
    // Until the extractor has a frame nothing is drawn, the message included, and the result is
    // still kOk.
    if (!m_depthImageData || !extractors.HasFrame(m_depthImageData)) return kOk;
    const int16_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    if (extractors.DepthImage(m_depthImageData, pixels, w, h) && pixels && w > 0 && h > 0) {
        // A larger image than the texture was made for gets a new texture.
        if (m_depthTexture && (m_depthTexture->GetWidth() < w || m_depthTexture->GetHeight() < h)) {
            m_depthTexture->Uninitialize();
            m_depthTexture = nullptr;
        }
        if (!m_depthTexture) {
            m_depthTexture = static_cast<CTexture*>(CTexture::CreateInstance());
            // A 640 x 480 image gets a 1024 x 512 texture, which is then reused for any image that
            // fits inside it.
            m_depthTexture->StoreWidth(PowerOfTwoAtLeast(w));
            m_depthTexture->StoreHeight(PowerOfTwoAtLeast(h));
            m_depthTexture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
            // Direct3D 9 does not allow dynamic textures in the managed pool, so this usage and
            // the default pool belong together.
            m_depthTexture->StoreUsage(TEXTURE_USAGE_Dynamic);
            m_depthTexture->StorePool(TEXTURE_POOL_DEFAULT);
            m_depthTexture->Initialize();
            if (m_depthBitmap) {
                m_depthBitmap->SetDynamicTexture(m_depthTexture);
                // Limits drawing to the filled corner; for 640 x 480 this leaves out 384 unused
                // columns and 32 unused rows.
                m_depthBitmap->TextureSourceRect = CIntRect(0, 0, w, h);
            }
        }
        if (m_depthTexture->GetD3DTexture()) {
            m_depthTexture->LockSurface();
            const gfx::D3DLOCKED_RECT& locked = m_depthTexture->GetLockedRect();
            // If the lock gives no memory, only the filling is skipped and the unlock still runs.
            // The locked pitch is passed on because texture rows can be longer than w * 4 bytes.
            if (locked.pBits)
                FillDepthHue(pixels, w, h, m_colorShift, m_defaultMaxDepth, static_cast<uint8_t*>(locked.pBits),
                             locked.Pitch);
            m_depthTexture->UnlockSurface();
        }
    }
    if (m_messageText) m_messageText->Render2d();
    if (m_depthBitmap) m_depthBitmap->Render2d();
    return kOk;
}

}  // namespace brisko
