/*
 * Shows one image of a viewport's rendering, chosen by viewport, render step, render target and
 * colour channel, and copies it again on each update while the window is visible. The choosers
 * form a chain: a viewport fills the steps, a step fills the targets, and a target leaves its name
 * in TargetName, where an empty name means the back buffer. Update keeps the viewport list
 * current, then CopyChosenImage finds the source, fits PreviewTexture to its size and draws it
 * through the channel shader. Without a source or a shader the last preview stays.
 */
#include "editorwindows/CRenderPipelineBrowser.h"

#include <algorithm>
#include <cctype>

#include "core/CFilename.h"
#include "core/FilePaths.h"
#include "core/CObjectRegistry.h"
#include "core/ReportingHooks.h"
#include "editorbrowsers/ObjectLabel.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineTarget.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/CViewport.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTexture.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CLabel.h"
#include "toolkit/CListBox.h"
#include "toolkit/CSlider.h"
#include "toolkit/CToolbar.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

struct ChannelRow {
    const char* text;
    int32_t code;
};
constexpr ChannelRow kChannelRows[] = {{"RGBA", CRenderPipelineBrowser::CHANNEL_RGBA},
                                       {"RGB", CRenderPipelineBrowser::CHANNEL_RGB},
                                       {"R", CRenderPipelineBrowser::CHANNEL_R},
                                       {"G", CRenderPipelineBrowser::CHANNEL_G},
                                       {"B", CRenderPipelineBrowser::CHANNEL_B},
                                       {"A", CRenderPipelineBrowser::CHANNEL_A}};

// Per output channel the weights of the source channels (r, g, b, a), then the offset added.
struct ChannelWeights {
    float red[4], green[4], blue[4], alpha[4], offset[4];
};

// For CHANNEL_G the red, green and blue rows all become {0, 1, 0, 0} and alpha is made of the
// offset alone, so a source of (0.2, 0.6, 0.1, 0.3) comes out as (0.6, 0.6, 0.6, 1).
ChannelWeights WeightsOf(int32_t channel) {
    ChannelWeights w{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    if (channel == CRenderPipelineBrowser::CHANNEL_RGBA) return w;
    // Everything else is opaque; a single channel is shown as grey.
    std::fill(std::begin(w.alpha), std::end(w.alpha), 0.0f);
    w.offset[3] = 1.0f;
    if (channel == CRenderPipelineBrowser::CHANNEL_RGB) return w;
    // A code that is none of R, G and B ends at 3, the alpha channel. A new channel code would
    // therefore show alpha until it gets a branch here.
    const int32_t source = channel == CRenderPipelineBrowser::CHANNEL_R   ? 0
                           : channel == CRenderPipelineBrowser::CHANNEL_G ? 1
                           : channel == CRenderPipelineBrowser::CHANNEL_B ? 2
                                                                          : 3;
    for (float* row : {w.red, w.green, w.blue})
        for (int32_t i = 0; i < 4; ++i) row[i] = i == source ? 1.0f : 0.0f;
    return w;
}

// The sizes are compared first because std::equal reads b for the whole length of a and would run
// past the end of a shorter b.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // A plain char can be negative, and toupper is undefined for negative values other
               // than EOF, hence the cast.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Used both for the minimum width in Initialize and for the clamp in OnResize. The two must agree,
// or the toolbar could need more room than the smallest window gives it.
constexpr int32_t kNarrowestChooser = 50;

// The height comes from the toolbar, so its itemHeight must be set before the first label is made.
CLabel* MakeLabel(CToolbar* toolbar, const char* text, int32_t width) {
    auto* label = static_cast<CLabel*>(CLabel::CreateInstance());
    label->Initialize();
    label->SetText(text);
    toolbar->AddItem(label);
    label->SetSize(width, toolbar->itemHeight);
    return label;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CRenderPipelineBrowser, CWindow, false)
void CRenderPipelineBrowser::RegisterProperties(CClassInfo*) {}

CRenderPipelineBrowser::CRenderPipelineBrowser() { BRISKO_CONSTRUCT_CLASS(); }

CRenderPipelineBrowser::~CRenderPipelineBrowser() = default;

Result CRenderPipelineBrowser::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    BuildToolbar();
    // Made before the picture, which is given this texture below and so has one to show before the
    // first copy.
    CreatePreviewTexture();
    Picture = static_cast<CPicture*>(CPicture::CreateInstance());
    Picture->SetBackgroundColor(CColor(0.25f, 0.25f, 0.25f, 1.0f));
    Picture->SetFillBackground(true);
    Picture->SetDockMode(DOCK_Fill, nullptr, false);
    Picture->Initialize();
    Picture->SetDecoratorType(DECORATOR_None);
    Picture->keepAspect = true;
    Picture->SetTexture(PreviewTexture);
    AddChild(Picture, false);
    // Wide enough for every control of the toolbar with its choosers at their narrowest (the
    // toolbar's border and a titled frame's sides around them).
    int32_t needed = 2 + 4 + 14;
    // With the widths set in BuildToolbar, the labels take 60 + 76 + 84 + 56 and the channel
    // chooser 60; three choosers at 50 and the 20 above bring the sum to 506. Using the present
    // width of the three choosers instead would stop the window from shrinking to that size.
    for (CWindow* item : Toolbar->items)
        needed += item == ViewportChooser || item == StepChooser || item == TargetChooser ? kNarrowestChooser : item->Width();
    // Only raises the width: a larger minimum that is already set stays, and the height is left
    // alone.
    SetOwnMinSize(std::max(GetOwnMinSize().width, needed), GetOwnMinSize().height);
    ComputeMinimumSize();
    OnResize(380, 200);
    SetSize(410, 290);
    // Lists the viewports at once instead of after the first interval. RefreshViewports selects
    // none of them itself, so copying waits for a choice.
    RefreshViewports();
    return kOk;
}

void CRenderPipelineBrowser::BuildToolbar() {
    const CWindowShared* shared = CWindowShared::Instance();
    Toolbar = static_cast<CToolbar*>(CToolbar::CreateInstance());
    Toolbar->Initialize();
    // Must come before the items are made, since the labels and the channel chooser take their
    // height from it.
    Toolbar->itemHeight = 22;
    if (shared) Toolbar->SetBackgroundColor(shared->panelBackground);
    Toolbar->SetDecoratorType(DECORATOR_RaisedThin);
    Toolbar->SetDockMode(DOCK_Top, nullptr, false);
    AddChild(Toolbar, false);

    auto chooser = [this](void (CRenderPipelineBrowser::*handler)()) {
        auto* box = static_cast<CComboBox*>(CComboBox::CreateInstance());
        box->Initialize();
        if (handler) box->onSelectionChanged.Bind(this, handler);
        Toolbar->AddItem(box);
        return box;
    };
    ViewportLabel = MakeLabel(Toolbar, "Viewport :", 60);
    ViewportChooser = chooser(&CRenderPipelineBrowser::OnViewportChosen);
    StepLabel = MakeLabel(Toolbar, "Render step :", 76);
    StepChooser = chooser(&CRenderPipelineBrowser::OnRenderStepChosen);
    TargetLabel = MakeLabel(Toolbar, "Render target :", 84);
    TargetChooser = chooser(&CRenderPipelineBrowser::OnRenderTargetChosen);
    ChannelLabel = MakeLabel(Toolbar, "Channel :", 56);
    // Needs no handler: the channel is read anew for each copy, so a new choice shows at the next
    // update.
    ChannelChooser = chooser(nullptr);
    ChannelChooser->SetSize(60, Toolbar->itemHeight);
    Toolbar->LayoutItems();

    // Each row carries its channel code as item data, which GetChosenChannel reads back, so no
    // other code depends on the order of the rows.
    for (const ChannelRow& row : kChannelRows)
        ChannelChooser->AddItem(-1, row.text, static_cast<uintptr_t>(row.code));
    ChannelChooser->SetSelection(0, true);
}

// The size of 1 x 1 is only a start, as Resized replaces the texture once a source is known. The
// properties are stored before Initialize, and format, pool and usage must match those in Resized,
// because a texture of the right size is kept as it is.
void CRenderPipelineBrowser::CreatePreviewTexture() {
    PreviewTexture = static_cast<CTexture*>(CTexture::CreateInstance());
    PreviewTexture->StoreWidth(1);
    PreviewTexture->StoreHeight(1);
    PreviewTexture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    // Direct3D 9 allows render targets in the default pool only.
    PreviewTexture->StorePool(TEXTURE_POOL_DEFAULT);
    PreviewTexture->StoreUsage(TEXTURE_USAGE_RenderTarget);
    PreviewTexture->StoreMipMaps(1);
    PreviewTexture->Initialize();
}

// Takes down the windows first, so the picture is gone before the texture it shows. Each pointer
// is cleared, so a second call skips them, and the null checks in the other methods hold
// afterwards.
Result CRenderPipelineBrowser::Uninitialize() {
    // The loop goes over the addresses of the fields so that it can clear them too. The casts read
    // each field as a CWindow pointer without adjusting it, so CWindow must lie at the very start
    // of these classes.
    for (CWindow** child : {reinterpret_cast<CWindow**>(&Picture), reinterpret_cast<CWindow**>(&Toolbar),
                            reinterpret_cast<CWindow**>(&ViewportLabel), reinterpret_cast<CWindow**>(&StepLabel),
                            reinterpret_cast<CWindow**>(&TargetLabel), reinterpret_cast<CWindow**>(&ChannelLabel),
                            reinterpret_cast<CWindow**>(&ViewportChooser), reinterpret_cast<CWindow**>(&StepChooser),
                            reinterpret_cast<CWindow**>(&TargetChooser),
                            reinterpret_cast<CWindow**>(&ChannelChooser)}) {
        if (!*child) continue;
        (*child)->Uninitialize();
        *child = nullptr;
    }
    if (PreviewTexture) {
        PreviewTexture->Uninitialize();
        PreviewTexture = nullptr;
    }
    ReleaseCopyObjects();
    m_viewports.Clear();
    m_steps.Clear();
    return CWindow::Uninitialize() & kGenericFailure;
}

// Shares the width left by the fixed items equally among three choosers, within 50 to 300 each.
// The 342 covers the labels and the channel chooser (336) plus 6. At a width of 642 each gets 100,
// at 380 the share of 12.7 is raised to 50, and from 1242 on it stays at 300.
void CRenderPipelineBrowser::OnResize(int32_t width, int32_t height) {
    (void)height;
    // The toolbar is null until BuildToolbar has run and again after Uninitialize.
    if (!Toolbar) return;
    const float third = static_cast<float>(width - 342) * (1.0f / 3.0f);
    const auto c = static_cast<int32_t>(std::clamp(third, static_cast<float>(kNarrowestChooser), 300.0f));
    for (CComboBox* box : {ViewportChooser, StepChooser, TargetChooser})
        if (box) box->SetSize(c, 22);
    Toolbar->SetSize(width, 28);
    Toolbar->LayoutItems();
}

void CRenderPipelineBrowser::Update(float elapsed) {
    CWindow::Update(elapsed);
    // A hidden window neither copies nor counts time towards the next refresh.
    if (!IsVisible()) return;
    // New viewports are looked for twice a second; one that went is dropped at once.
    m_sinceRefresh += elapsed;
    bool gone = false;
    // An entry reads as null once its viewport is gone, which forces the refresh without waiting
    // for the interval.
    for (size_t i = 0; i < m_viewports.Count() && !gone; ++i) gone = m_viewports[i] == nullptr;
    if (gone || !(m_sinceRefresh < kRefreshInterval)) {
        // Starting again from zero drops the overrun, so one long frame leads to one refresh and
        // not to several.
        m_sinceRefresh = 0.0f;
        RefreshViewports();
    }
    CopyChosenImage();
}

// Compares the live viewports with the listed ones and rebuilds the chooser only on a difference,
// so the usual refresh leaves the user's list and choice untouched.
void CRenderPipelineBrowser::RefreshViewports() {
    if (!ViewportChooser) return;
    std::vector<CBaseClass*> found;
    const CObjectRefArray& live = CObjectRegistry::Get()->GetLiveObjects();
    for (size_t i = 0; i < live.Count(); ++i) {
        CBaseClass* object = live[i];
        // A viewport without a pipeline has no steps to offer. One that loses its pipeline later
        // drops out at the next refresh.
        if (object && object->IsKindOf("CViewport") && static_cast<CViewport*>(object)->GetRenderPipeline())
            found.push_back(object);
    }
    bool same = found.size() == m_viewports.Count();
    // The order counts as well, because the item data of each row is an index into m_viewports.
    for (size_t i = 0; same && i < found.size(); ++i) same = m_viewports[i] == found[i];
    if (same) return;

    // Must be read before the lists are cleared, as it is looked up through them. If the chosen
    // viewport was destroyed this is null, which matches nothing in found, so keep stays at -1.
    CViewport* chosen = GetChosenViewport();
    // Steps that are still listed count as a choice, so they get emptied even when the chooser
    // itself has no selection left.
    const bool hadChoice = ViewportChooser->GetSelection() != -1 || m_steps.Count() > 0;
    // Emptying the list reports no choice; the chain is kept until the choice is known.
    m_rebuildingViewports = true;
    m_viewports.Clear();
    ViewportChooser->dropList->Clear();
    int32_t keep = -1;
    for (CBaseClass* viewport : found) {
        const auto index = static_cast<int32_t>(m_viewports.Count());
        m_viewports.Add(viewport);
        ViewportChooser->AddItem(-1, ObjectListLabel(viewport), static_cast<uintptr_t>(index));
        if (viewport == chosen) keep = index;
    }
    m_rebuildingViewports = false;
    // The chosen viewport stays chosen without starting the chain again; a vanished one empties it.
    if (keep >= 0) ViewportChooser->SetSelection(keep, false);
    else if (hadChoice) ViewportChooser->SetSelection(-1, true);
}

// Goes from the row through its item data to m_viewports. The result is null without a selection,
// for an index out of range and for a viewport destroyed since the last refresh, so callers must
// check it.
CViewport* CRenderPipelineBrowser::GetChosenViewport() const {
    if (!ViewportChooser) return nullptr;
    const int32_t row = ViewportChooser->GetSelection();
    if (row < 0) return nullptr;
    const uintptr_t index = ViewportChooser->dropList->GetItemData(row);
    return index < m_viewports.Count() ? static_cast<CViewport*>(m_viewports[index]) : nullptr;
}

CRenderPipelineStep* CRenderPipelineBrowser::GetChosenStep() const {
    if (!StepChooser) return nullptr;
    const int32_t row = StepChooser->GetSelection();
    if (row < 0) return nullptr;
    const uintptr_t index = StepChooser->dropList->GetItemData(row);
    return index < m_steps.Count() ? static_cast<CRenderPipelineStep*>(m_steps[index]) : nullptr;
}

// Without a selection the image is shown unchanged, as RGBA.
int32_t CRenderPipelineBrowser::GetChosenChannel() const {
    if (!ChannelChooser || ChannelChooser->GetSelection() < 0) return CHANNEL_RGBA;
    return static_cast<int32_t>(ChannelChooser->dropList->GetItemData(ChannelChooser->GetSelection()));
}

// First link of the chain: empties the steps, then lists those of the new viewport's pipeline.
// With no viewport or no pipeline the steps stay empty, GetChosenStep gives null and copying
// stops.
void CRenderPipelineBrowser::OnViewportChosen() {
    if (m_rebuildingViewports) return;
    CViewport* viewport = GetChosenViewport();
    StepChooser->Clear();
    m_steps.Clear();
    CRenderPipeline* pipeline = viewport ? viewport->GetRenderPipeline() : nullptr;
    if (!pipeline) return;
    for (int32_t i = 0; i < pipeline->GetStepCount(); ++i) {
        CRenderPipelineStep* step = pipeline->GetStepAt(i);
        if (!step) continue;
        // Counts the steps kept, not the pipeline's positions: for steps A, null, B the row of B
        // gets index 1, its place in m_steps, although the pipeline has it at 2.
        const auto index = static_cast<int32_t>(m_steps.Count());
        m_steps.Add(step);
        StepChooser->AddItem(-1, step->GetName(), static_cast<uintptr_t>(index));
    }
    // Selecting with notification runs OnRenderStepChosen, which goes on to fill the targets.
    if (m_steps.Count() > 0) StepChooser->SetSelection(0, true);
}

// Fills the targets of the new step and stays on the target shown before if this step writes it
// too. With outputs Color and Bloom and TargetName at Bloom, k becomes 1; without a match it stays
// 0, the first output.
void CRenderPipelineBrowser::OnRenderStepChosen() {
    CRenderPipelineStep* step = GetChosenStep();
    if (!step) return;
    const std::vector<std::string>& names = step->OutputTargetNames();
    int32_t k = 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == TargetName) k = static_cast<int32_t>(i);
    // From here on TargetName may change, since a change of selection runs OnRenderTargetChosen.
    // That is why k is worked out before this line.
    TargetChooser->dropList->Clear();
    TargetChooser->SetSelection(-1, true);
    for (const std::string& name : names) TargetChooser->AddItem(-1, name, 0);
    // A step without named outputs still gets one row. OnRenderTargetChosen finds no name for it
    // and leaves TargetName empty, which makes CopyChosenImage read the back buffer.
    if (names.empty()) TargetChooser->AddItem(-1, "BackBuffer", 0);
    TargetChooser->SetSelection(k, true);
}

void CRenderPipelineBrowser::OnRenderTargetChosen() {
    TargetName.clear();
    CRenderPipelineStep* step = GetChosenStep();
    if (!step) return;
    // No selection counts as the first row, so TargetName then takes the step's first output if it
    // has one.
    const int32_t row = std::max(TargetChooser->GetSelection(), 0);
    if (row < step->GetOutputTargetNameCount()) TargetName = step->GetOutputTargetNameAt(row);
}

// The pipeline holds the target descriptions and the viewport's own object holds the textures,
// both under the same index. The name is looked up in the first and the texture taken from the
// second; null means the pipeline has no such target.
CTexture* CRenderPipelineBrowser::FindTargetTexture(CViewport* viewport) const {
    CRenderPipeline* pipeline = viewport->GetRenderPipeline();
    CRenderPipelineViewport* textures = viewport->GetPipelineViewport();
    if (!pipeline || !textures) return nullptr;
    for (int32_t i = 0; i < pipeline->GetTargetCount(); ++i) {
        CRenderPipelineTarget* target = pipeline->GetTargetAt(i);
        if (target && SameNameIgnoringCase(target->GetName(), TargetName)) return textures->GetTextureAt(i);
    }
    return nullptr;
}

// Returns a render target of the given size, reusing the old one if it fits. Otherwise the old one
// is uninitialized here, so the caller must store the result in place of its pointer. A null
// texture is accepted, and the result may lack a surface, which callers check.
CTexture* CRenderPipelineBrowser::Resized(CTexture* texture, int32_t width, int32_t height) {
    if (texture && texture->GetWidth() == width && texture->GetHeight() == height && texture->GetD3DSurface())
        return texture;
    if (texture) texture->Uninitialize();
    auto* made = static_cast<CTexture*>(CTexture::CreateInstance());
    made->StoreWidth(width);
    made->StoreHeight(height);
    made->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    made->StorePool(TEXTURE_POOL_DEFAULT);
    made->StoreUsage(TEXTURE_USAGE_RenderTarget);
    made->StoreMipMaps(1);
    made->Initialize();
    return made;
}

// Returns false when nothing could be copied; Update ignores that and tries again next time.
bool CRenderPipelineBrowser::CopyChosenImage() {
    gfx::Device* device = GetD3DDevice();
    CViewport* viewport = GetChosenViewport();
    if (!device || !viewport || !GetChosenStep() || !PreviewTexture) return false;

    CTexture* source = nullptr;
    if (!TargetName.empty()) {
        source = FindTargetTexture(viewport);
    } else {
        // The viewport's part of the back buffer, through a texture of its size.
        gfx::Ref<gfx::Surface> backBuffer;
        if (device->GetBackBuffer(backBuffer.put()) != gfx::S_OK || !backBuffer) return false;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        viewport->GetPixelRect(left, top, right, bottom);
        // Clipped to the back buffer, as a viewport may reach beyond it: a range from -10 to 300
        // on a buffer 256 wide becomes 0 to 256. A viewport wholly outside leaves an empty range
        // and ends the copy below.
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, static_cast<int32_t>(backBuffer->Width()));
        bottom = std::min(bottom, static_cast<int32_t>(backBuffer->Height()));
        if (right <= left || bottom <= top) return false;
        m_backBufferCopy = Resized(m_backBufferCopy, right - left, bottom - top);
        if (!m_backBufferCopy->GetD3DSurface()) return false;
        const gfx::RECT area{left, top, right, bottom};
        // Source area and destination have the same size, so point filtering copies the pixels one
        // to one.
        if (device->StretchRect(backBuffer.get(), &area, m_backBufferCopy->GetD3DSurface(), nullptr,
                                gfx::D3DTEXF_POINT) != gfx::S_OK)
            return false;
        source = m_backBufferCopy;
    }
    if (!source || !source->GetD3DSurface() || source->GetWidth() <= 0 || source->GetHeight() <= 0) return false;
    // A failed load also releases m_backBufferCopy, which source may point to, so source must not
    // be used after a false result.
    if (!LoadChannelShader()) return false;

    CTexture* preview = Resized(PreviewTexture, source->GetWidth(), source->GetHeight());
    // Resized has taken down the old texture, so the picture must be given the new one before it
    // is drawn again.
    if (preview != PreviewTexture) {
        PreviewTexture = preview;
        if (Picture) Picture->SetTexture(PreviewTexture);
    }
    if (!PreviewTexture->GetD3DSurface()) return false;
    DrawChannelCopy(source, PreviewTexture);
    return true;
}

// Loads the shader on first need and keeps it. The load is tried only once: after a failure
// m_shaderFailed turns every later call away, so the warning does not repeat each frame.
bool CRenderPipelineBrowser::LoadChannelShader() {
    if (m_shader) return true;
    // Missing draw primitives are not recorded as a failure, so a later call can still load the
    // shader.
    if (m_shaderFailed || !CDrawPrimitives::Get()) return false;
    m_shaderAsset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    m_shaderAsset->Initialize();
    m_shaderAsset->SetAssetFilename(MakeFilename(kChannelShader, kFolderData));
    m_shader = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    m_shader->Initialize();
    m_shader->SetShaderEffectAsset(m_shaderAsset);
    if (m_shader->GetD3DEffect()) return true;
    // Reported once; the browser then shows the last copy.
    Warn((std::string("Warning: the channel shader ") + kChannelShader + " cannot be loaded.").c_str());
    ReleaseCopyObjects();
    m_shaderFailed = true;
    return false;
}

// Draws the source over the whole destination with the chosen weights, then puts back the render
// target, depth surface and viewport, because this runs in the middle of the editor's own use of
// the device.
void CRenderPipelineBrowser::DrawChannelCopy(CTexture* source, CTexture* destination) {
    gfx::Device* device = GetD3DDevice();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (!device || !draw) return;
    gfx::Ref<gfx::Surface> savedTarget, savedDepth;
    device->GetRenderTarget(0, savedTarget.put());
    device->GetDepthStencilSurface(savedDepth.put());
    gfx::D3DVIEWPORT9 savedViewport{};
    device->GetViewport(&savedViewport);

    // Outside the frame's scene the copy opens its own.
    const bool ownScene = device->BeginScene() == gfx::S_OK;
    device->SetRenderTarget(0, destination->GetD3DSurface());
    // The depth surface belongs to the old target and may be smaller than the new one, which
    // Direct3D 9 does not allow; the copy needs no depth.
    device->SetDepthStencilSurface(nullptr);
    const ChannelWeights w = WeightsOf(GetChosenChannel());
    m_shader->SetVectorByName("RedFrom", w.red);
    m_shader->SetVectorByName("GreenFrom", w.green);
    m_shader->SetVectorByName("BlueFrom", w.blue);
    m_shader->SetVectorByName("AlphaFrom", w.alpha);
    m_shader->SetVectorByName("Offset", w.offset);
    // Texel centres on pixel centres: the quad is shifted by half a pixel.
    const float r = static_cast<float>(destination->GetWidth()) - 0.5f;
    const float b = static_cast<float>(destination->GetHeight()) - 0.5f;
    // For a destination 256 wide the corners lie at -0.5 and 255.5, so the quad is exactly 256
    // pixels across and each texel lands on one pixel.
    const CScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1}, {r, -0.5f, 0.5f, 1}, {-0.5f, b, 0.5f, 1}, {r, b, 0.5f, 1}};
    draw->SetCurrentTexture(source);
    draw->BeginBasicShader(0, BASIC_SHADER_SolidTransformedTex2, m_shader);
    draw->DrawQuad2d(quad, nullptr, true);
    draw->EndBasicShader();

    // Direct3D 9 does not accept a null render target at index 0, hence the check. A null depth
    // surface is valid and is put back as it was.
    if (savedTarget) device->SetRenderTarget(0, savedTarget.get());
    device->SetDepthStencilSurface(savedDepth.get());
    // Must follow SetRenderTarget, which resets the viewport to the full size of the target.
    device->SetViewport(&savedViewport);
    if (ownScene) device->EndScene();
}

// Serves both Uninitialize and a failed shader load. The shader goes before the asset it was
// given, and null pointers are skipped, so it can be called at any stage.
void CRenderPipelineBrowser::ReleaseCopyObjects() {
    if (m_shader) m_shader->Uninitialize();
    if (m_shaderAsset) m_shaderAsset->Uninitialize();
    m_shader = nullptr;
    m_shaderAsset = nullptr;
    if (m_backBufferCopy) m_backBufferCopy->Uninitialize();
    m_backBufferCopy = nullptr;
}

}  // namespace brisko
