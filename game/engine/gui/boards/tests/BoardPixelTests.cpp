// The sample board package drawn through the data set's render pipeline on the software
// rasteriser: the scroll-in entry at three moments and the fade-out half way, against reviewed
// golden images; and a HUD viewport partly outside its drawing viewport, whose visible part is
// the same picture it shows unclipped.
#include <gtest/gtest.h>

#include <filesystem>

#include "BoardTestSupport.h"
#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "app/CApplicationSettings.h"
#include "shell/CGame.h"
#include "boards/BoardClasses.h"
#include "boards/CMouseBoard.h"
#include "core/CFileSystem.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "hud/CHudBackgroundColor.h"
#include "hud/CHudItem.h"
#include "hud/CHudManager.h"
#include "hud/CHudViewport.h"
#include "hud/HudClasses.h"
#include "meshloading/MeshLoadingClasses.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scene/CDebugPrimitive.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

// The size of the back buffer, the viewport and the golden images. Numbers in the tests rest on
// it: an item at column 250 has 320 - 250 = 70 columns left.
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

// Draws the HUD at the pipeline's "RenderHud" step: the HUD viewports, then the 2D frames.
class HudDrawingGame : public CGame {
public:
    void OnRenderPipelineAction(int32_t, const std::string& name, CShaderEffect*) override {
        // Other pipeline steps pass through here too and are ignored, as is this one until a graph
        // is set.
        if (name != "RenderHud" || !graph) return;
        graph->RenderHudViewports();
        graph->RenderFrames2d();
    }
    CSceneGraph* graph = nullptr;
};

// Sets up what a board needs to be drawn as in the program: data folder, GL device, renderer,
// scene graph, packages, pipeline and viewport. Draw then returns one frame as pixels.
class BoardPixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterPipelineClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterBoardClasses();
        static const ClassInfoGetter files[] = {&CFileSystem::GetClassInfo, &CPackageManager::GetClassInfo,
                                                &CPackage::GetClassInfo};
        // The 3 is the length of the table above and has to change with it.
        RegisterClassTable(files, 3);
        InstallRenderPipelineHooks();
        // The data set as the program sees it: the common files beside the archive's folders.
        const std::filesystem::path source(BRISKO_SOURCE_DATA_DIR);
        const auto recursive = std::filesystem::copy_options::recursive;
        // The folder name is joined by plain concatenation, so m_dir has to end in a separator.
        std::filesystem::copy(source / "Common", m_dir + "Common", recursive);
        // Copying a single file does not create missing parent folders, so they are made first.
        std::filesystem::create_directories(m_dir + "Games/ZovoVize/Quillmoor");
        for (const char* name : {"Hud.pkg", "RenderPipeline.pkg", "SampleBoard.pkg"})
            std::filesystem::copy(source / "Quillmoor/Games/ZovoVize/Quillmoor" / name,
                                  m_dir + "Games/ZovoVize/Quillmoor/" + name);
        m_device = UseGlDevice(kWidth, kHeight);
        ASSERT_NE(m_device, nullptr);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_renderer->UpdateBaseViewport(kWidth, kHeight);
        m_renderer->SetPipeline(RENDER_PIPELINE_Flexible);
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), kOk);
        m_settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
        m_settings->Initialize();
        CFilename::SetDataDirectory(m_dir);   // the settings name their own data folder
        m_settings->RegisterOption("DoRendering", true);
        CViewport::SetSettingsSource(m_settings);
        CHudManager::Get()->Initialize();
        m_manager.controls = false;
        SetBoardManagerAccess(&m_manager);

        m_graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        m_graph->Initialize();
        m_root3d = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        m_root3d->Initialize();
        // Both roots get their Ids before the packages are loaded, so that loaded objects can find
        // them by Id.
        m_root3d->SetId("ID_SCENE_ROOT_3D");
        m_graph->GetRoot()->AddChild(m_root3d);
        m_root2d = CSceneFrame2d::CreateUserInterfaceRoot();
        m_root2d->SetId("ID_SCENE_ROOT_2D");
        m_graph->GetRoot()->AddChild(m_root2d);

        // These are the three files copied above; one that was not copied fails here under its own
        // name.
        for (const char* name : {"Hud.pkg", "RenderPipeline.pkg", "SampleBoard.pkg"}) {
            const CFilename file = Name(std::string("Games\\ZovoVize\\Quillmoor\\") + name);
            CPackage* package = CPackageManager::Get()->LoadPackageFile(file);
            ASSERT_NE(package, nullptr) << name;
        }
        // Runs after the loads so that it also covers the objects the packages brought in.
        ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
        auto* pipeline = CObjectIdTable::Global().FindObject("ID_RENDER_PIPELINE");
        // The collected warnings become the failure message, so a missing pipeline comes with its
        // likely cause.
        std::string all;
        for (const std::string& w : Warnings()) all += w + "\n";
        ASSERT_NE(pipeline, nullptr) << all;
        // The game has its graph and pipeline before the viewport is initialised with it as owner.
        m_game.graph = m_graph;
        m_game.SetRenderPipeline(pipeline);
        m_view = static_cast<CViewport*>(CViewport::CreateInstance());
        m_view->SetOwnerGame(&m_game);
        ASSERT_EQ(m_view->Initialize(), kOk);
        m_view->SetSceneGraph(m_graph);
        // All three rectangles cover the whole target, so any clipping seen in the tests comes
        // from where an item stands.
        m_view->PixelRect() = m_view->VisibleRect() = m_view->LayoutRect() = CIntRect(0, 0, kWidth, kHeight);
        m_view->SetSize(kWidth, kHeight);
        m_view->SetViewportRect();
    }
    // This runs even when a fatal assertion ended SetUp early, which is why the pointers are
    // tested for null.
    void TearDown() override {
        if (m_view) m_view->Uninitialize();
        // The game lets go of the pipeline before the package manager that loaded it is destroyed.
        m_game.SetRenderPipeline(nullptr);
        CPackageManager::DestroyInstance();
        // The two roots go before the graph that holds them as children.
        for (CBaseClass* o : {static_cast<CBaseClass*>(m_root2d), static_cast<CBaseClass*>(m_root3d),
                              static_cast<CBaseClass*>(m_graph)})
            if (o) o->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
        CBaseClass::ReleaseAllDeviceObjects(false);
        CViewport::SetSettingsSource(nullptr);
        if (m_settings) m_settings->Uninitialize();
        if (m_draw) m_draw->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        SetBoardManagerAccess(nullptr);
        // Puts the global viewport sources back to their defaults, so that the next test does not
        // inherit this one's.
        GetViewportSources() = ViewportSources{};
        RenderFixture::TearDown();
    }
    // The sample board with the layout frame's items moved into its 2D root, every item shown.
    CMouseBoard* SampleBoard() {
        auto* board = static_cast<CMouseBoard*>(CObjectIdTable::Global().FindObject("ID_SAMPLE_MOUSE_BOARD"));
        auto* layout = static_cast<CSceneNode*>(CObjectIdTable::Global().FindObject("ID_SAMPLE_BOARD_LAYOUT"));
        EXPECT_NE(board, nullptr);
        EXPECT_NE(layout, nullptr);
        if (!board || !layout) return nullptr;
        // Adding an item to the board takes it out of the layout, so child 0 is a new item each
        // time. The loop ends only because of that move.
        while (layout->GetChildCount() > 0) {
            CSceneNode* item = layout->GetChildAt(0);
            board->GetBoardRootFrame2d()->AddChild(item);
            if (item->IsKindOf("CHudItem")) static_cast<CHudItem*>(item)->Show(true);
        }
        // Shows a changed package layout as a plain count, before it turns up as a picture that
        // differs.
        EXPECT_EQ(board->GetBoardRootFrame2d()->GetChildCount(), 10);
        return board;
    }
    std::vector<uint32_t> Draw() {
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        m_device->BeginScene();
        m_view->Render();
        m_device->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        // Alpha is forced to 255, so comparisons see colour alone and not what blending left in
        // the alpha channel.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CApplicationSettings* m_settings = nullptr;
    RecordingBoardManager m_manager;
    CSceneGraph* m_graph = nullptr;
    CSceneNode* m_root3d = nullptr;
    CSceneFrame2d* m_root2d = nullptr;
    // Held by value, so it outlives the viewport that points to it, which TearDown uninitialises
    // first.
    HudDrawingGame m_game;
    CViewport* m_view = nullptr;
};

// Takes the board through entry and exit. Two updates of 0.5 complete each transition, so the
// picture after the first shows it half way, and the state checked after the second confirms that
// it has ended.
TEST_F(BoardPixelTest, ScrollInAndFadeOutMatchTheReviewedGoldens) {
    CMouseBoard* board = SampleBoard();
    ASSERT_NE(board, nullptr);
    board->Open(false);
    // Drawn before any update, so this is the position the transition's start gave the board.
    ExpectMatchesGolden(Draw(), kWidth, kHeight, BRISKO_BOARD_GOLDEN_DIR, "ScrollIn0");
    board->Update(0.5f);
    ExpectMatchesGolden(Draw(), kWidth, kHeight, BRISKO_BOARD_GOLDEN_DIR, "ScrollIn50");
    board->Update(0.5f);
    // Fatal, because the fade pictures mean nothing if the board is closed before its entry has
    // finished.
    ASSERT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
    ExpectMatchesGolden(Draw(), kWidth, kHeight, BRISKO_BOARD_GOLDEN_DIR, "ScrollIn100");
    board->Close(false);
    board->Update(0.5f);
    ExpectMatchesGolden(Draw(), kWidth, kHeight, BRISKO_BOARD_GOLDEN_DIR, "FadeOut50");
    board->Update(0.5f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
}

// A debug box drawn in the scene pass, which the viewport's default path runs.
class SceneBox : public CDebugPrimitive {
public:
    Result Render() override { return Draw(); }
};

// Two coloured boxes in the HUD viewport's own scene, seen by its camera.
CSceneGraph* BoxScene(std::vector<CBaseClass*>& made) {
    auto* graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    graph->Initialize();
    // Recorded before its boxes, so a caller that walks the list backwards uninitialises the boxes
    // first and the graph after them.
    made.push_back(graph);
    const struct {
        float x, y;
        CColor color;
    } boxes[] = {{-1.0f, 0.5f, CColor(1, 0.2f, 0.2f, 1)}, {1.2f, -0.4f, CColor(0.2f, 0.9f, 0.3f, 1)}};
    for (const auto& b : boxes) {
        auto* box = new SceneBox();
        // The box is made with new and not through a class factory, so it is entered in the
        // registry by hand before it is initialised.
        CObjectRegistry::Get()->AddLiveObject(box);
        box->Initialize();
        box->SetColor(b.color);
        box->SetSize(1.0f);
        CMatrix m = box->GetLocalMatrix();
        // The fourth row of the matrix holds the translation, so only the place changes: the first
        // box stands at x = -1, y = 0.5.
        m.m[3][0] = b.x;
        m.m[3][1] = b.y;
        box->SetLocalMatrix(m);
        graph->GetRoot()->AddChild(box);
        made.push_back(box);
    }
    return graph;
}

TEST_F(BoardPixelTest, HudViewportPartlyOutsideShowsTheVisiblePartOfItsPicture) {
    std::vector<CBaseClass*> made;
    auto* item = static_cast<CHudViewport*>(CHudViewport::CreateInstance());
    item->Initialize();
    made.push_back(item);
    m_root2d->AddChild(item);
    item->SetWidth(128);
    item->SetHeight(96);
    item->SetPositionX(100);
    item->SetPositionY(60);
    // The graph and boxes join the list after the item, which is therefore uninitialised last,
    // once the scene it shows is gone.
    item->SetViewportSceneGraph(BoxScene(made));
    CCamera* camera = item->GetViewport()->GetCamera();
    camera->SetPosition(CVector3{0.0f, 0.0f, -6.0f});
    camera->SetTarget(CVector3{0.0f, 0.0f, 0.0f});
    const std::vector<uint32_t> whole = Draw();
    item->SetPositionX(250);   // 70 of its 128 columns stay on screen
    const std::vector<uint32_t> clipped = Draw();
    int differing = 0, coloured = 0;
    // Rows 60 to 155 are the item's 96 rows, and columns 250 to 319 are the 70 still on screen, so
    // 6720 pixels are compared.
    for (int32_t y = 60; y < 156; ++y) {
        for (int32_t x = 250; x < static_cast<int32_t>(kWidth); ++x) {
            // The item moved 150 columns to the right, so column 250 of the clipped frame is
            // compared with column 100 of the whole one, the item's left edge in both.
            const uint32_t a = whole[static_cast<size_t>(y) * kWidth + (x - 150)];
            const uint32_t b = clipped[static_cast<size_t>(y) * kWidth + x];
            // Each colour byte may be off by up to 2, which leaves room for rounding; the break
            // counts a pixel once, however many of its bytes differ.
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) {
                    ++differing;
                    break;
                }
            // Pixel 0 lies outside the item and stands for the background. Without this count, two
            // empty pictures would match and the test would pass.
            coloured += a != whole[0];
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured, 1000) << "the visible part shows the boxes";
    for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->Uninitialize();
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

// Follows one HUD viewport through its life: a scene set too early, then moves, tiny widths and
// places partly or wholly off screen. The steps build on each other, since each expected rectangle
// depends on the draws before it.
TEST_F(BoardPixelTest, HudViewportPlacementFollowsTheItem) {
    std::vector<CBaseClass*> made;
    CSceneGraph* scene = BoxScene(made);
    auto* early = static_cast<CHudViewport*>(CHudViewport::CreateInstance());
    early->SetViewportSceneGraph(scene);
    // The viewport's name is made from the item's, so the name is given before initialisation
    // creates the viewport.
    early->SetName("Early");
    early->Initialize();
    made.push_back(early);
    ASSERT_NE(early->GetViewport(), nullptr);
    EXPECT_EQ(early->GetViewport()->GetName(), "EarlyViewport");
    EXPECT_EQ(early->GetViewport()->GetSceneGraph(), nullptr) << "a link set before initialisation is only stored";
    // The same scene is set again now that the viewport exists, and this time the call reaches it.
    early->SetViewportSceneGraph(scene);
    EXPECT_EQ(early->GetViewport()->GetSceneGraph(), scene);
    ASSERT_NE(early->GetContentFrame(), nullptr);
    EXPECT_EQ(early->GetContentFrame()->GetParent(), early);
    EXPECT_FALSE(early->GetContentFrame()->IsPickable());

    m_root2d->AddChild(early);
    early->SetWidth(128);
    early->SetHeight(96);
    early->SetPositionX(100);
    early->SetPositionY(60);
    early->Hide(true);   // hiding does not stop the rendering; only the node flag does
    Draw();
    CViewport* view = early->GetViewport();
    // The edges are left, top, right and bottom: 100 + 128 = 228 and 60 + 96 = 156.
    EXPECT_EQ(view->PixelRect(), CIntRect(100, 60, 228, 156));
    EXPECT_EQ(view->GetPipelineViewport()->GetWidth(), 128);
    early->SetPositionX(110);
    early->SetPositionY(70);
    Draw();
    EXPECT_EQ(view->PixelRect(), CIntRect(110, 70, 238, 166)) << "a move keeps the size";
    EXPECT_EQ(view->VisibleRect(), CIntRect(110, 70, 238, 166));
    // Width 0 is tried after 1 because both must give a viewport one pixel wide, so an item
    // without width does not produce an empty one.
    for (int32_t width : {1, 0}) {
        early->SetWidth(width);
        Draw();
        EXPECT_EQ(view->PixelRect().right - view->PixelRect().left, 1) << width;
    }
    // Restores the full width and draws once, so the rectangle that has to survive the next step
    // is the one of 128 columns at 110.
    early->SetWidth(128);
    Draw();
    early->SetPositionX(400);   // wholly outside: nothing to render
    Draw();
    EXPECT_EQ(view->VisibleRect(), CIntRect(110, 70, 238, 166)) << "the last visible part stays";
    // The item now hangs over the left edge: it ends at -20 + 128 = 108, and its visible part
    // begins at 0.
    early->SetPositionX(-20);
    Draw();
    EXPECT_EQ(view->VisibleRect(), CIntRect(0, 70, 108, 166));
    for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->Uninitialize();
}

// Half opacity and a red drawing colour are set on purpose, since neither may show in the result:
// the frame has to come out in full blue.
TEST_F(BoardPixelTest, BackgroundColourPaintsTheParentAndRestoresWhite) {
    auto* background = static_cast<CHudBackgroundColor*>(CHudBackgroundColor::CreateInstance());
    background->Initialize();
    m_root2d->AddChild(background);
    background->Show(true);
    background->SetOpacity(0.5f);
    background->SetBackColor(CColor(0.0f, 0.0f, 1.0f, 1.0f));
    m_draw->SetCurrentColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    const std::vector<uint32_t> pixels = Draw();
    // The first and last pixels are opposite corners of the target, so together they show that the
    // colour spans the frame and not just the item's own place.
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[kWidth * kHeight - 1], 0xFF0000FFu) << "the whole parent frame, opacity not applied";
    // The colour was red before the draw, so white here shows that drawing sets it and does not
    // merely leave it alone.
    const CColor after = m_draw->GetColor();
    EXPECT_EQ(after.r, 1.0f);
    EXPECT_EQ(after.g, 1.0f);
    EXPECT_EQ(after.b, 1.0f);
    // The fixture does not track this item, so it is uninitialised here, before TearDown reaches
    // its parent.
    background->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
