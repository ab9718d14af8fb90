/*
 * Rolls a column of credits, read from a text file, up the screen and closes the board when it has
 * passed. ActivateControls builds the column as text and picture items under one scroll frame,
 * with m_totalHeight serving both as the next item's top and as the length of the scroll. OnUpdate
 * moves only that frame, from a timer, and Render fades the items out above the Back entry.
 * Entries, pointer handling and closing states come from CBoardQXL, which each override calls
 * last. DeactivateControls releases the items, so the column is built anew on each activation.
 */
#include "menus/CCreditsBoard.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "sound/CSound.h"
#include "core/CFileSystem.h"
#include "core/CObjectIdTable.h"
#include "core/FilePaths.h"
#include "core/IDataStream.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudText.h"
#include "menus/CreditsFile.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "wall/WallLinks.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {
// A credits file larger than this is read up to it.
constexpr int64_t kMaxCreditsBytes = 4 * 1024 * 1024;

// A new item of the column: a child of the scroll frame, centred, its top at the column's height.
template <typename T>
T* NewColumnItem(CSceneFrame2d* frame, float top) {
    auto* item = static_cast<T*>(T::CreateInstance());
    item->Initialize();
    frame->AddChild(item);
    item->SetPositionX(0);
    // The fraction is cut off, so a top of 100.7 becomes 100; the running height itself keeps it,
    // and the error does not add up down the column.
    item->SetPositionY(static_cast<int32_t>(top));
    item->SetPercentageX(50.0f);
    item->SetPercentageY(0.0f);
    item->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    item->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Top);
    item->SetIsInitiallyVisible(true);
    return item;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CCreditsBoard, CBoardQXL, false)
void CCreditsBoard::RegisterProperties(CClassInfo* ci) {
    using C = CCreditsBoard;
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, Background);
    BRISKO_WALL_REGISTER_VALUE(int32_t, EmptyLineHeight, 32);
    BRISKO_WALL_REGISTER_LINK(CFont, CreditsFont24);
    BRISKO_WALL_REGISTER_LINK(CFont, CreditsFont22);
    BRISKO_WALL_REGISTER_LINK(CFont, CreditsFont18);
    BRISKO_WALL_REGISTER_LINK(CFont, CreditsFont16);
    BRISKO_WALL_REGISTER_VALUE(CColor, CreditsLightColor, CColor(0.41568628f, 1.0f, 1.0f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(CColor, CreditsDarkColor, CColor(0.19215687f, 0.57254905f, 0.77254903f, 1.0f));
    BRISKO_WALL_REGISTER_VALUE(std::string, CreditFilename, std::string(kDefaultFile));
    // At 0.02 per pixel the column moves 50 pixels per unit of time, so a larger value scrolls
    // more slowly.
    BRISKO_WALL_REGISTER_VALUE(float, PixelTime, 0.02f)->SetDescription("Scrolling time per pixel.");
    CPropertyInfo* timer = BRISKO_WALL_REGISTER_VALUE(float, ScrollTimer, 0.0f);
    timer->SetRange(0.0f, 90.0f, 1.0f);
    timer->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, CreditsMusic);
}

CCreditsBoard::CCreditsBoard() { BRISKO_CONSTRUCT_CLASS(); }

CCreditsBoard::~CCreditsBoard() {
    for (CObjectRef* r : {&m_Background, &m_CreditsFont24, &m_CreditsFont22, &m_CreditsFont18, &m_CreditsFont16,
                          &m_CreditsMusic})
        r->Reset();
}

Result CCreditsBoard::Initialize() {
    if (Failed(CBoardQXL::Initialize())) return kGenericFailure;
    m_scrollFrame = static_cast<CSceneFrame2d*>(CSceneFrame2d::CreateInstance());
    m_scrollFrame->Initialize();
    m_scrollFrame->SetPercentageX(50.0f);
    m_scrollFrame->SetPercentageWidth(100.0f);
    m_scrollFrame->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
    return kOk;
}

void CCreditsBoard::ReleaseItems() {
    std::vector<CHudItem*> items;
    // The member list is emptied before any item is taken down, so it never refers to an item
    // already uninitialized.
    items.swap(m_items);
    for (CHudItem* item : items) {
        if (CSceneNode* parent = item->GetParent()) parent->RemoveChild(item);
        item->Uninitialize();
    }
}

Result CCreditsBoard::Uninitialize() {
    // The items are children of the scroll frame, so they go before it does.
    ReleaseItems();
    if (CSceneFrame2d* frame = m_scrollFrame) {
        m_scrollFrame = nullptr;
        frame->Uninitialize();
    }
    return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk;
}

// Every failure gives an empty string. That leads to a column of height 0, which OnUpdate takes as
// finished.
std::string CCreditsBoard::ReadCreditsFile() const {
    const std::string& name = GetCreditFilename();
    // The name comes from a package: only paths inside the data folder are opened.
    if (!IsInsideDataFolder(name)) return std::string();
    std::unique_ptr<IDataStream> stream = CFileSystem::Get()->OpenFile(MakeFilename(name, kFolderData),
                                                                      CFileSystem::kModeText);
    if (!stream || !stream->IsReady()) return std::string();
    int64_t size = 0;
    if (!stream->CanGetSize() || Failed(stream->GetSize(size)) || size <= 0) return std::string();
    if (size > kMaxCreditsBytes) size = kMaxCreditsBytes;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (Failed(stream->Read(bytes.data(), 1, bytes.size()))) return std::string();
    return bytes;
}

// Adds one line at the current height. Without a font there is no item, and the column does not
// grow.
CHudText* CCreditsBoard::AddTextLine(const std::string& text, CFont* font, CColor colour) {
    if (!font || !m_scrollFrame) return nullptr;
    auto* item = NewColumnItem<CHudText>(m_scrollFrame, m_totalHeight);
    item->SetWidth(0);
    item->SetPercentageWidth(100.0f);
    item->SetPercentageHeight(0.0f);
    // The scale is read just below, so it has to be brought up to date first.
    item->UpdateAutomaticScale();
    const float scale = item->GetAutoScaleY();
    const float h = static_cast<float>(font->GetRowHeight()) * scale;
    // The item is 50 taller than the row, but the column grows only by the row. A row height of 30
    // at scale 1.5 gives h = 45: the item is 95 high and the next line starts 45 further down.
    item->SetHeight(static_cast<int32_t>(h + 50.0f));
    item->SetFont(font);
    item->SetTextColor(colour);
    item->SetText(text);
    item->SetHorizontalAlign(HORIZONTAL_ALIGN_Center);
    m_totalHeight += h;
    m_items.push_back(item);
    // Gaps follow the scale of the latest text line: 32 at scale 1.5 becomes 48.
    m_emptyLineStep = static_cast<int32_t>(static_cast<float>(GetEmptyLineHeight()) * scale);
    return item;
}

// The id names an object in the id table, not a file. An unknown id, another kind of object or an
// asset without a texture is skipped and takes no height. The texture's height is used without the
// scaling applied to text.
CHudBitmap* CCreditsBoard::AddImageLine(const std::string& id) {
    CBaseClass* object = CObjectIdTable::Global().FindObject(id);
    auto* asset = object && object->IsKindOf("CTextureAsset") ? static_cast<CTextureAsset*>(object) : nullptr;
    CTexture* texture = asset ? asset->GetTexture() : nullptr;
    if (!texture || !m_scrollFrame) return nullptr;
    auto* item = NewColumnItem<CHudBitmap>(m_scrollFrame, m_totalHeight);
    item->SetHeight(texture->GetHeight());
    item->SetWidth(texture->GetWidth());
    item->SetPercentageWidth(0.0f);
    item->SetPercentageHeight(0.0f);
    item->SetTexture(asset);
    m_totalHeight += static_cast<float>(texture->GetHeight());
    m_items.push_back(item);
    return item;
}

// Each entry is placed at the height left by those before it, so file order is screen order.
void CCreditsBoard::BuildColumn(const std::string& bytes) {
    m_totalHeight = 0.0f;
    for (const std::string& raw : ReadCreditEntries(bytes.data(), bytes.size())) {
        const SCreditEntry entry = ClassifyCreditEntry(raw);
        switch (entry.kind) {
        case CREDIT_KIND_Gap: m_totalHeight += static_cast<float>(m_emptyLineStep); break;
        case CREDIT_KIND_Picture: AddImageLine(entry.text); break;
        case CREDIT_KIND_Title: AddTextLine(entry.text, GetCreditsFont24(), GetCreditsDarkColor()); break;
        case CREDIT_KIND_Line: AddTextLine(entry.text, GetCreditsFont18(), GetCreditsDarkColor()); break;
        case CREDIT_KIND_Small: AddTextLine(entry.text, GetCreditsFont16(), GetCreditsDarkColor()); break;
        case CREDIT_KIND_Plain: AddTextLine(entry.text, GetCreditsFont22(), GetCreditsLightColor()); break;
        }
    }
}

void CCreditsBoard::ActivateControls() {
    if (m_scrollFrame) {
        m_scrollFrame->SetPositionY(0);
        // The column starts with its top at the lower edge of the screen.
        m_scrollFrame->SetPercentageY(100.0f);
    }
    SetScrollTimer(0.0f);
    m_closeRequested = false;
    // Set before the column is built, because a gap ahead of the first text line has no scaled
    // step yet.
    m_emptyLineStep = GetEmptyLineHeight();
    // A file that cannot be opened reads as an empty one.
    BuildColumn(ReadCreditsFile());
    CSoundAsset* music = GetCreditsMusic();
    if (CSound* sound = music ? music->GetSound() : nullptr) {
        // The menu music gives way only when there is credits music to replace it;
        // DeactivateControls uses the same test before starting it again.
        SetMenuMusicPlaying(false);
        sound->Play(false);
    }
    if (CHudBitmap* background = GetBackground()) background->Show(true);
    if (CCoolButton* first = GetMenuEntry1()) first->SetHidden(false);
    BindEntry(1, this, &CCreditsBoard::CloseEarly);
    // The base comes last because it attaches and updates the entry prepared and bound above.
    CBoardQXL::ActivateControls();
}

void CCreditsBoard::DeactivateControls() {
    if (DepthBridge().Exists()) DepthBridge().RemoveEventCallback(bridge::EventCircleDetected);
    ReleaseItems();
    CSoundAsset* music = GetCreditsMusic();
    if (CSound* sound = music ? music->GetSound() : nullptr) {
        sound->Stop();
        SetMenuMusicPlaying(true);
    }
    if (CHudBitmap* background = GetBackground()) background->Hide(true);
    CBoardQXL::DeactivateControls();
}

void CCreditsBoard::OnUpdate(float dt) {
    SetScrollTimer(GetScrollTimer() + dt);
    const float h = m_totalHeight;
    const float pixelTime = GetPixelTime();
    // The time for the whole column to pass: 1000 pixels at 0.02 take 20.
    const float t = h * pixelTime;
    // An empty column or no time per pixel: closed at once, without dividing.
    if (h > 0.0f && pixelTime > 0.0f && m_scrollFrame) {
        // Pixels and percentage move together. With height 1000 and 0.02 per pixel, a timer of 5
        // gives -250 pixels and 75 percent; at 20 it is -1000 pixels and 0 percent, so the
        // column's end has just reached the top edge.
        m_scrollFrame->SetPositionY(static_cast<int32_t>(-(h * GetScrollTimer()) / (pixelTime * h)));
        m_scrollFrame->SetPercentageY(100.0f - GetScrollTimer() * 100.0f / t);
    }
    const bool done = !(h > 0.0f && pixelTime > 0.0f) || GetScrollTimer() >= t;
    // The flag keeps Close from being requested again on each later frame, and the transition test
    // covers an exit that is already playing.
    if (done && !m_closeRequested && GetTransitionState() != BOARD_TRANSITION_STATE_PlayExitTransition) {
        m_closeRequested = true;
        Close(false);
    }
    CBoardQXL::OnUpdate(dt);
}

Result CCreditsBoard::Render() {
    if (CHudBitmap* background = GetBackground()) background->Render2d();
    // The rolling column fades out over the Back entry's height above it and is not drawn under
    // it, so the entry never stands on the credits.
    CCoolButton* back = GetMenuEntry1();
    const bool footer = back && !back->IsHidden();
    int32_t limit = 0, band = 1;
    if (footer) {
        const CIntRect& r = back->GetScreenRect();
        limit = r.top;
        // At least 1, because the band is a divisor below.
        band = std::max(r.bottom - r.top, 1);
    }
    for (CHudItem* item : m_items) {
        if (!footer) {
            item->Render2d();
            continue;
        }
        // A line's item runs below its letters: its reach is at most the band below its top.
        const CIntRect& r = item->GetScreenRect();
        const int32_t reach = r.top + std::min(r.bottom - r.top, band);
        // With the entry's top at 600 and a band of 60, a reach of 510 is fully shown, 570 gives
        // 0.5, and 600 or more gives 0, so the item is skipped.
        const float shown = std::clamp(static_cast<float>(limit - reach) / static_cast<float>(band), 0.0f, 1.0f);
        if (shown <= 0.0f) continue;
        const float opacity = item->GetOpacity();
        item->SetOpacity(opacity * shown);
        item->Render2d();
        // The item's own opacity is put back after drawing; otherwise the factor would be applied
        // again on every frame and the line would fade too early.
        item->SetOpacity(opacity);
    }
    // Drawn after the column, so the entries, title and cursor lie on top of it.
    return CBoardQXL::Render();
}

}  // namespace brisko
