// The main viewport window on the software rasteriser: switched to full-window mode through the
// shell's service it draws over the whole client area, and RenderToFile writes what it shows; a
// scene of spheres drawn through the window, its identity image and rectangle selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "app/CApplicationSettings.h"
#include "shell/ShellServices.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "meshloading/MeshLoading.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CVertexDeclaration.h"
#include "scene/CCamera.h"
#include "scene/CSceneGraph.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/DrawPrimitivesLink.h"
#include "ViewportTestDoubles.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

// Back buffer, root window, identity texture and PNG share this size, so the index y * kWidth + x
// names the same pixel in a frame, an identity image and a written file.
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

// Brings up a headless device, renderer, settings and window manager for one test and takes them
// down again. The device is held by a smart pointer; the other objects come from CreateInstance
// and end with Uninitialize in TearDown. Their pointers start null, so TearDown, which gtest also
// runs after a failed ASSERT in SetUp, skips those that were not made.
class ViewportPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterPipelineClasses();
        RegisterToolkitClasses();
        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        ASSERT_TRUE(context) << error;
        gfx::D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        m_device = gfx::GlDevice::Create(std::move(context), pp, &error);
        ASSERT_TRUE(m_device) << error;
        // The global pointer does not own the device, m_device does. It is set before the renderer
        // and the draw primitives are created, and cleared in TearDown before the fixture's
        // members are destroyed.
        SetD3DDevice(m_device.get());
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_renderer->UpdateBaseViewport(kWidth, kHeight);
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), 0);
        // The viewport draws when the settings ask for it.
        m_settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
        m_settings->Initialize();
        m_settings->RegisterOption("DoRendering", true);
        CViewport::SetSettingsSource(m_settings);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        InstallGuiServices();
        m_manager = CWindowManager::Get();
        m_manager->Initialize();
        m_root = static_cast<CWindow*>(CWindow::CreateInstance());
        m_root->SetSize(kWidth, kHeight);
        m_root->Initialize();
        // Red differs from the green that Frame() clears to, so a pixel's colour tells the root's
        // fill from a spot where no window drew.
        m_root->SetBackgroundColor(CColor(1, 0, 0, 1));
        m_manager->SetRootWindow(m_root);
        // mkdtemp writes the unique name over the six X's, so the pattern has to be a writable
        // array and holds the folder's path afterwards.
        char pattern[] = "/tmp/brisko-viewport-pixels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // Takes things down in order of use: nodes before their mesh, the viewport window before its
    // scene graph and its parent, the root before the manager. The device stays set until they
    // have ended.
    void TearDown() override {
        SetViewportEditorLink(nullptr);
        // Newest first. SceneSelectionTest puts its pick master at the front of the list, so it
        // ends after the sphere that points at it.
        for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) (*it)->Uninitialize();
        if (m_mesh) {
            // The declaration is fetched while the mesh is still alive and ended after it, because
            // the mesh can no longer be asked once it is uninitialised.
            CBaseClass* declaration = m_mesh->GetVertexDeclaration();
            m_mesh->Uninitialize();
            if (declaration) declaration->Uninitialize();
        }
        if (m_window) m_window->Uninitialize();
        if (m_graph) m_graph->Uninitialize();
        if (m_root) m_root->Uninitialize();
        if (m_manager) m_manager->Uninitialize();
        CViewport::SetSettingsSource(nullptr);
        if (m_settings) m_settings->Uninitialize();
        if (m_draw) m_draw->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        // The shell's services are global; assigning a default-made value keeps the gui service
        // used here from reaching the next test in the process.
        GetShellServices() = ShellServices{};
        SetD3DDevice(nullptr);
        std::filesystem::remove_all(m_dir);
    }
    // Draws one frame and returns its pixels row by row as 0xAARRGGBB. The root is asked of the
    // manager instead of taken from m_root, because full-window mode puts the viewport window in
    // the root's place.
    std::vector<uint32_t> Frame() {
        m_device->BeginScene();
        m_renderer->SetInScene(true);
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF00FF00u, 1.0f, 0);
        CWindowManager::Get()->GetRootWindow()->Render();
        m_device->EndScene();
        m_renderer->SetInScene(false);
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        // Alpha is forced to 0xFF so that comparisons look at colour alone: 0x00FF8000 and
        // 0x80FF8000 both become 0xFFFF8000.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    // A viewport window over the whole root with a scene graph of its own, looking from
    // (0, 0, -10) at the origin.
    void MakeSceneWindow() {
        m_graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        ASSERT_EQ(m_graph->Initialize(), kOk);
        m_window = static_cast<CViewportWindow*>(CViewportWindow::CreateInstance());
        m_window->SetSize(kWidth, kHeight);
        // At the root's corner and with the root's size, a client pixel of the window and a
        // back-buffer pixel have the same coordinates. At() and the comparison of a frame with the
        // identity image count on this.
        m_window->SetPosition(0, 0);
        m_window->SetSceneGraph(m_graph);
        m_root->AddChild(m_window, false);
        ASSERT_EQ(m_window->Initialize(), kOk);
        CCamera* camera = m_window->GetViewport()->GetCamera();
        camera->SetPosition(CVector3(0, 0, -10));
        camera->SetTarget(CVector3(0, 0, 0));
        // One mesh serves the spheres that Sphere() makes, so it has to be loaded before the first
        // call and must outlive the nodes.
        m_mesh = LoadMeshFromFile(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Objects/LightVolumes/Sphere.3DO",
                                  nullptr, CVector3(1, 1, 1), false);
        ASSERT_NE(m_mesh, nullptr);
    }
    // A unit sphere scaled by `radius` at `at`, a child of the scene root.
    CMeshInstance* Sphere(const CVector3& at, float radius) {
        // The node hangs below the graph's root and is noted in m_nodes, which is how TearDown
        // finds it. m_graph and m_mesh must be set before the call.
        CMeshInstance* node = CreateMeshInstance(m_mesh, nullptr);
        node->SetScale(CVector3(radius, radius, radius));
        node->SetLocalMatrix(CMatrix(at));
        m_graph->GetRoot()->AddChild(node);
        m_nodes.push_back(node);
        return node;
    }
    // World y points up while screen rows count down, so topLeft is the corner with the smaller x
    // and the larger y. The casts drop the fraction: 103.7 becomes 103.
    CIntRect ScreenRect(const CVector3& topLeft, const CVector3& bottomRight) {
        float l = 0, t = 0, r = 0, b = 0;
        EXPECT_TRUE(m_window->WorldToScreen(topLeft, l, t));
        EXPECT_TRUE(m_window->WorldToScreen(bottomRight, r, b));
        return CIntRect(static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                        static_cast<int32_t>(b));
    }
    // Returns the image's value at the pixel where p appears. The index comes straight from the
    // projection, so p has to lie in front of the camera and inside the window, and the image must
    // be kWidth wide.
    uint32_t& At(std::vector<uint32_t>& image, const CVector3& p) {
        float x = 0, y = 0;
        EXPECT_TRUE(m_window->WorldToScreen(p, x, y));
        return image[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }
    // Gives one node id per pixel, row by row, with 0 where nothing is drawn. The vector stays
    // empty when the texture cannot be made, the image is not rendered or the lock yields no
    // memory, so callers check the size before they index it.
    std::vector<uint32_t> IdentityImage() {
        auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
        texture->StoreWidth(kWidth);
        texture->StoreHeight(kHeight);
        texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
        // System memory, because the pixels are read by the CPU through LockSurface.
        texture->StorePool(TEXTURE_POOL_SYSTEMMEM);
        texture->StoreUsage(TEXTURE_USAGE_Default);
        texture->StoreMipMaps(1);
        std::vector<uint32_t> image;
        if (texture->Initialize() >= 0 && m_window->GetViewport()->RenderIdentityImage(texture) == kOk) {
            texture->LockSurface();
            const gfx::D3DLOCKED_RECT& locked = texture->GetLockedRect();
            for (uint32_t y = 0; y < kHeight && locked.pBits; ++y) {
                // Pitch is the distance between rows in bytes and may exceed 4 * 320 = 1280. The
                // row is therefore found on a byte pointer, and just kWidth values are copied from
                // it.
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                    y * static_cast<uint32_t>(locked.Pitch));
                image.insert(image.end(), row, row + kWidth);
            }
            texture->UnlockSurface();
        }
        texture->Uninitialize();
        return image;
    }

    std::unique_ptr<gfx::GlDevice> m_device;
    CSceneGraph* m_graph = nullptr;
    CMesh* m_mesh = nullptr;
    std::vector<CSceneFrame*> m_nodes;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CApplicationSettings* m_settings = nullptr;
    CWindowManager* m_manager = nullptr;
    CWindow* m_root = nullptr;
    CViewportWindow* m_window = nullptr;
    std::filesystem::path m_dir;
};

// The window starts at (10, 60) with 650 by 450 pixels, more than the 320 by 240 root can show.
// Maximising has to replace both its position and its size, which the pixel rectangle, the four
// corners and the centre then show. The written file must match that frame pixel for pixel.
TEST_F(ViewportPixelTest, MaximisedViewportCoversTheClientAreaAndRendersToAFile) {
    // A sphere at the camera's target, drawn in orange.
    m_graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    ASSERT_EQ(m_graph->Initialize(), kOk);
    m_mesh = LoadMeshFromFile(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Objects/LightVolumes/Sphere.3DO", nullptr,
                              CVector3(1, 1, 1), false);
    ASSERT_NE(m_mesh, nullptr);
    Sphere(CVector3(0, 0, 0), 1);
    CShaderEffect* solid = GetBasicShader("BasicSolid");
    ASSERT_NE(solid, nullptr);
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    solid->SetTechnique("DefaultTechnique");
    solid->SetVectorByName("Color", orange);
    // The renderer keeps this shader as its default for meshes, so the test puts null back at its
    // end.
    m_renderer->SetDefaultMeshShader(solid);
    // As the editor creates the main viewport window.
    m_window = static_cast<CViewportWindow*>(CViewportWindow::CreateInstance());
    m_window->SetName("Viewport");
    m_window->SetSize(650, 450);
    m_window->SetPosition(10, 60);
    m_window->SetSceneGraph(m_graph);
    m_root->AddChild(m_window, false);
    ASSERT_EQ(m_window->Initialize(), kOk);
    m_window->GetViewport()->GetCamera()->SetPosition(CVector3(0, 0, -10));
    m_window->GetViewport()->GetCamera()->SetTarget(CVector3(0, 0, 0));
    const std::vector<uint32_t> before = Frame();
    EXPECT_EQ(before[5 * kWidth + 5], 0xFFFF0000u);  // the root's own fill above the window

    GetShellServices().gui->MaximizeViewport(m_window);
    ASSERT_TRUE(m_window->IsMaximised());
    EXPECT_EQ(m_window->GetViewport()->PixelRect(), CIntRect(0, 0, kWidth, kHeight));
    const std::vector<uint32_t> frame = Frame();
    // The clear colour is sampled at pixel (1, 1) instead of written down, so the test holds for
    // any clear colour other than the frame's green and the root's red.
    const uint32_t background = frame[kWidth + 1];
    for (auto [x, y] : {std::pair<uint32_t, uint32_t>{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2},
                        {kWidth - 2, kHeight - 2}})
    {
        // The viewport's clear everywhere: neither the frame's green nor the root's red shows.
        EXPECT_NE(frame[y * kWidth + x], 0xFF00FF00u) << x << "," << y;
        EXPECT_NE(frame[y * kWidth + x], 0xFFFF0000u) << x << "," << y;
        EXPECT_EQ(frame[y * kWidth + x], background) << x << "," << y;
    }
    // The scene in the middle of the whole client area.
    const uint32_t centre = frame[(kHeight / 2) * kWidth + kWidth / 2];
    // Orange has a green part of 0.5 * 255 = 127.5, which may end as 0x80 or 0x7F depending on
    // rounding; both are accepted.
    EXPECT_TRUE(centre == 0xFFFF8000u || centre == 0xFFFF7F00u) << std::hex << centre;

    const std::string file = (m_dir / "Viewport.png").string();
    ASSERT_EQ(m_window->RenderToFile(file, kWidth, kHeight), kOk);
    const std::vector<uint32_t> written = ReadPng(file, kWidth, kHeight);
    ASSERT_EQ(written.size(), frame.size());
    size_t differing = 0;
    // Differences are counted instead of expected one by one, so a mismatch gives one report and
    // not up to 76800. The file's alpha is made opaque here as Frame() did for its own pixels.
    for (size_t i = 0; i < frame.size(); ++i) differing += (written[i] | 0xFF000000u) != frame[i];
    EXPECT_EQ(differing, 0u) << std::hex << written[0] << " " << frame[0] << " " << written[kWidth * kHeight / 2] << " " << frame[kWidth * kHeight / 2];
    // A folder that does not exist and a width of zero have to come back as errors.
    EXPECT_NE(m_window->RenderToFile((m_dir / "missing" / "x.png").string(), kWidth, kHeight), kOk);
    EXPECT_NE(m_window->RenderToFile(file, 0, kHeight), kOk);
    m_renderer->SetDefaultMeshShader(nullptr);
}

// The identity image covers the window's whole client area also when its parent shows only part
// of it, so that client pixels index it.
TEST_F(ViewportPixelTest, IdentityImageOfAPartlyHiddenWindowStillCoversItsClientArea) {
    MakeSceneWindow();
    // A sphere off the centre leaves the image without a symmetry that could hide a shifted
    // origin.
    Sphere(CVector3(1.5f, 0.5f, 0), 1);
    const std::vector<uint32_t> whole = IdentityImage();
    ASSERT_EQ(whole.size(), size_t{kWidth} * kHeight);
    // With the corner at (-100, -40) the root shows 320 - 100 = 220 by 240 - 40 = 200 pixels of
    // the window.
    m_window->SetPosition(-100, -40);
    Frame();   // places the viewport's visible part
    // If nothing were clipped, the comparison below would prove nothing.
    ASSERT_NE(m_window->GetViewport()->VisibleRect(), m_window->GetViewport()->LayoutRect());
    const std::vector<uint32_t> clipped = IdentityImage();
    ASSERT_EQ(clipped.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != clipped[i];
    EXPECT_EQ(differing, 0u);
    // Two empty images would compare equal as well, so more than 1000 pixels must name a node.
    EXPECT_GT(whole.size() - static_cast<size_t>(std::count(whole.begin(), whole.end(), 0u)), 1000u);
}

// Spheres in front of, behind and beside one another, some hidden or not pickable, one drawn for
// a plain frame (its pick master).
class SceneSelectionTest : public ViewportPixelTest {
protected:
    // MakeSceneWindow comes first, since Sphere() needs its graph and mesh. With the eye at z =
    // -10, a's centre (-3, 2, 0) lies 10 deep; stretched by 14 / 10 the same line reaches (-4.2,
    // 2.8) at z = 4, which is where the covered sphere sits.
    void SetUp() override {
        ViewportPixelTest::SetUp();
        MakeSceneWindow();
        a = Sphere(CVector3(-3, 2, 0), 1);
        b = Sphere(CVector3(0, 2, 0), 1);   // cut by the rectangle's right edge
        c = Sphere(CVector3(3, 2, 0), 1);   // right of the rectangle
        // On the eye's line through a's centre, further away and small enough to be covered.
        behind = Sphere(CVector3(-4.2f, 2.8f, 4), 0.5f);
        notPickable = Sphere(CVector3(-3.5f, -1, 0), 0.6f);
        // Not being pickable keeps a node out of the selection, but not out of the identity image.
        notPickable->SetPickable(false);
        hidden = Sphere(CVector3(-2, -1, 0), 0.6f);
        hidden->SetHidden(true);
        part = Sphere(CVector3(-0.8f, -1, 0), 0.6f);
        // A plain frame has no mesh and draws nothing itself; as pick master its id stands in the
        // pixels that part covers.
        master = static_cast<CSceneFrame*>(CSceneFrame::CreateInstance());
        master->Initialize();
        m_graph->GetRoot()->AddChild(master);
        part->SetPickMaster(master);
        m_nodes.insert(m_nodes.begin(), master);
        SetViewportEditorLink(&link);
        // The right edge at world x = 0 runs through b's centre, while c spans x = 2 to 4 and
        // stays outside. The camera must already be placed, because the corners are projected
        // through it.
        rect = ScreenRect(CVector3(-4.5f, 3.5f, 0), CVector3(0, -3.5f, 0));
    }
    FakeEditorLink link;
    CMeshInstance *a = nullptr, *b = nullptr, *c = nullptr, *behind = nullptr, *notPickable = nullptr,
                  *hidden = nullptr, *part = nullptr;
    CSceneFrame* master = nullptr;
    CIntRect rect;
};

TEST_F(SceneSelectionTest, IdentityImageHoldsTheNearestVisibleNodePerPixel) {
    std::vector<uint32_t> image = IdentityImage();
    ASSERT_EQ(image.size(), size_t{kWidth} * kHeight);
    EXPECT_EQ(image[0], 0u);
    EXPECT_EQ(At(image, CVector3(-3, 2, 0)), a->GetOverlayId());
    EXPECT_EQ(At(image, CVector3(0, 2, 0)), b->GetOverlayId());
    EXPECT_EQ(At(image, CVector3(-3.5f, -1, 0)), notPickable->GetOverlayId());
    EXPECT_EQ(At(image, CVector3(-2, -1, 0)), 0u);   // hidden: not drawn
    EXPECT_EQ(At(image, CVector3(-0.8f, -1, 0)), master->GetOverlayId());
    // The whole image is searched, so a stray pixel of the covered sphere at a's rim would be
    // found too.
    size_t behindPixels = 0;
    for (uint32_t v : image) behindPixels += v == behind->GetOverlayId();
    EXPECT_EQ(behindPixels, 0u);
    // Moved out from behind a, the far sphere shows.
    behind->SetLocalMatrix(CMatrix(CVector3(0, -3, 4)));
    image = IdentityImage();
    EXPECT_EQ(At(image, CVector3(0, -3, 4)), behind->GetOverlayId());
    // An edge pixel blended from two ids would hold a number that names no node, and this loop
    // would catch it.
    for (uint32_t v : image) EXPECT_TRUE(v == 0 || CSceneNode::FindByOverlayId(v)) << std::hex << v;
}

TEST_F(SceneSelectionTest, RectangleSelectsThePickableNodesDrawnInsideIt) {
    link.selection.clear();
    m_window->SelectInRectangle(rect, true);
    // b counts although the rectangle cuts it, and part's pixels lead to master instead of part.
    EXPECT_EQ(link.selection, (std::vector<CSceneNode*>{a, b, master}));
    // One notification per node, however many pixels it covers.
    EXPECT_EQ(link.changes.size(), 3u);
    for (CSceneNode* n : {static_cast<CSceneNode*>(c), static_cast<CSceneNode*>(behind),
                          static_cast<CSceneNode*>(notPickable), static_cast<CSceneNode*>(hidden),
                          static_cast<CSceneNode*>(part)})
        EXPECT_FALSE(n->IsSelected());
    // Selecting again adds nothing; removing a rectangle round a alone deselects only a.
    m_window->SelectInRectangle(rect, true);
    EXPECT_EQ(link.selection.size(), 3u);
    m_window->SelectInRectangle(ScreenRect(CVector3(-3.5f, 2.5f, 0), CVector3(-2.5f, 1.5f, 0)), false);
    EXPECT_EQ(link.selection, (std::vector<CSceneNode*>{b, master}));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    // A rectangle reaching past the window is clipped to it.
    link.selection.clear();
    // Emptying the link's list leaves the nodes' own selected state as it was, so the call adds
    // just a, which was deselected above, and c, which had not been selected yet.
    m_window->SelectInRectangle(CIntRect(-1000, -1000, 5000, 5000), true);
    EXPECT_EQ(link.selection, (std::vector<CSceneNode*>{a, c}));   // b and master were still selected
}

// The scene drawn through the viewport window covers exactly the pixels its identity image names.
TEST_F(SceneSelectionTest, FrameShowsTheSceneWhereTheIdentityImageHasNodes) {
    CShaderEffect* solid = GetBasicShader("BasicSolid");
    ASSERT_NE(solid, nullptr);
    m_renderer->SetDefaultMeshShader(solid);
    // The identity image is taken first. Technique and colour are set on the shared effect
    // afterwards, so Frame() draws with them whatever the identity pass used.
    const std::vector<uint32_t> image = IdentityImage();
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    solid->SetTechnique("DefaultTechnique");
    solid->SetVectorByName("Color", orange);
    const std::vector<uint32_t> frame = Frame();
    m_renderer->SetDefaultMeshShader(nullptr);
    ASSERT_EQ(image.size(), frame.size());
    const uint32_t background = frame[0];
    EXPECT_NE(background, 0xFF00FF00u);   // the viewport's clear, not the frame's
    size_t drawn = 0, mismatched = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t expected = image[i] ? 0xFFFF8000u : background;
        drawn += image[i] != 0;
        // A node's pixel may hold either rounding of the half green. An empty pixel has to equal
        // the background, so 0xFFFF7F00 where image[i] is 0 still counts as a mismatch.
        if (frame[i] != expected && (frame[i] != 0xFFFF7F00u || !image[i])) ++mismatched;
    }
    // An empty scene would match everywhere, hence a floor on the number of drawn pixels.
    EXPECT_GT(drawn, 5000u);
    EXPECT_EQ(mismatched, 0u);
}

}  // namespace
}  // namespace brisko::test
