// The track editor's panel base, row label and mesh preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "MeshFileWriter.h"
#include "MeshShapes.h"
#include "core/CFilename.h"
#include "editorwall/EditorWallClasses.h"
#include "editorwall/TrackEditorWindows.h"
#include "meshloading/CMeshAsset.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko::test {
namespace {

// Stands in for the editor: records the keys and moves it is given.
class KeyRecordingWindow : public CWindow {
public:
    void OnKeyDown(uint32_t key, uint32_t flags) override { keys.emplace_back(key, flags); }
    void OnMouseMove(int32_t x, int32_t y, uint32_t) override { moves.emplace_back(x, y); }
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    std::vector<std::pair<int32_t, int32_t>> moves;
};

// Each test makes its windows by class name through the registry, so the classes are registered in
// SetUp before a test body runs.
class TrackEditorWindowTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorWallClasses();
    }
    // The cast is unchecked, so T has to match the class name. A failed creation is recorded with
    // the name but the null is still returned, and a caller would go on to dereference it.
    template <typename T>
    T* Create(const char* className) {
        auto* w = static_cast<T*>(CObjectRegistry::Get()->CreateObject(className));
        EXPECT_NE(w, nullptr) << className;
        return w;
    }
};

TEST_F(TrackEditorWindowTest, PanelsPassKeysAndMovesToTheirEditor) {
    // The recorder lives on the stack and the panel keeps working with its address, so the panel
    // is uninitialized before the test returns.
    KeyRecordingWindow editor;
    auto* panel = Create<CTrackEditorWindow>("CTrackEditorWindow");
    panel->SetEditor(&editor);
    ASSERT_EQ(panel->Initialize(), kOk);
    panel->OnKeyDown(CTrackEditorWindow::kKeyDelete, 0);
    panel->OnKeyDown('A', 1);
    panel->OnMouseMove(12, 34, 4);
    ASSERT_EQ(editor.keys.size(), 2u);
    // Pins the Delete key to the code 46, and shows that the flags travel with the key: 0 for this
    // press, 1 for the next.
    EXPECT_EQ(editor.keys[0], std::make_pair(46u, 0u));
    EXPECT_EQ(editor.keys[1], std::make_pair(uint32_t{'A'}, 1u));
    ASSERT_EQ(editor.moves.size(), 1u);
    EXPECT_EQ(editor.moves[0], std::make_pair(12, 34));

    // Without an editor the panel swallows them.
    auto* loose = Create<CTrackEditorWindow>("CTrackEditorWindow");
    ASSERT_EQ(loose->Initialize(), kOk);
    loose->OnKeyDown(CTrackEditorWindow::kKeyDelete, 0);
    loose->OnMouseMove(1, 1, 0);
    // Still the two keys of the first panel: the press on the loose one reached no recorder.
    EXPECT_EQ(editor.keys.size(), 2u);
    loose->Uninitialize();
    panel->Uninitialize();
}

TEST_F(TrackEditorWindowTest, RowLabelReportsEveryButtonAndTheArrowKeys) {
    auto* label = Create<CTrackEditorLabel>("CTrackEditorLabel");
    ASSERT_EQ(label->Initialize(), kOk);
    EXPECT_TRUE(label->IsFocusable());
    std::vector<int32_t> clicks;
    int next = 0;
    CDelegate<void(int32_t)> click;
    // The handlers capture the locals by reference, so the label must not call them after this
    // test's scope ends.
    click.BindFunction([&](int32_t i) { clicks.push_back(i); });
    CDelegate<void()> onNext;
    onNext.BindFunction([&] { ++next; });
    label->SetIndex(5);
    label->SetClickHandler(click);
    label->SetNextHandler(onNext);

    label->OnMouseDown(3, 3, 0, 0);
    // A different button, at a point with a negative y, still reports the row: the handler
    // receives the index 5, not the position or the button.
    label->OnMouseDown(300, -2, 1, 0);
    EXPECT_EQ(clicks, (std::vector<int32_t>{5, 5}));
    // Up with no previous handler does nothing; Down calls the next one; other keys nothing.
    label->OnKeyDown(CTrackEditorLabel::kKeyUp, 0);
    label->OnKeyDown(CTrackEditorLabel::kKeyDown, 0);
    // Key 37 is neither Up nor Down, so the count of 1 below comes from the Down press alone.
    label->OnKeyDown(37, 0);
    EXPECT_EQ(next, 1);
    label->Uninitialize();
}

TEST_F(TrackEditorWindowTest, MeshPreviewShowsOneMeshFromAFixedCamera) {
    // The folder has to exist before the mesh file can be written into it.
    std::filesystem::create_directories(CFilename::GetDataDirectory() + "Shapes");
    tools::MeshFileOptions options;
    ASSERT_TRUE(tools::SaveFile(CFilename::GetDataDirectory() + "Shapes/Cube.3DO",
                                tools::WriteMeshFile(tools::MakeCube(), options)));
    auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
    ASSERT_EQ(asset->Initialize(), kOk);
    asset->SetGenerateTangentSpace(false);
    asset->SetAssetFilename(MakeFilename("Shapes\\Cube.3DO", kFolderData));
    ASSERT_NE(asset->GetMesh(), nullptr);
    auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    group->Initialize();
    // Nothing passes this group to the preview, which picks it up by its Id; the Id is therefore
    // set before the preview is created.
    group->SetId("ID_SHADER_GROUP_WALL");

    auto* preview = Create<CTrackEditorMesh>("CTrackEditorMesh");
    ASSERT_EQ(preview->Initialize(), kOk);
    EXPECT_EQ(preview->GetPreviewShaderGroup(), group);
    CCamera* camera = preview->GetViewport()->GetCamera();
    ASSERT_NE(camera, nullptr);

    preview->SetMesh(asset);
    CMeshInstance* first = preview->GetShownInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), preview->GetPreviewSceneGraph()->GetRoot());
    EXPECT_FALSE(first->IsHidden());
    EXPECT_TRUE(Near(first->GetLocalMatrix().GetTranslation(), CVector3(0, 0, 0)));
    EXPECT_EQ(first->GetShaderGroup(), group);
    // The camera stands 3.5 units back at height 1.5 and its target has the same height, so it
    // looks level along +Z over the mesh at the origin.
    EXPECT_TRUE(Near(camera->GetPosition(), CVector3(0, 1.5f, -3.5f)));
    EXPECT_TRUE(Near(camera->GetTarget(), CVector3(0, 1.5f, 0)));

    // A moved camera is put back by the next mesh; the old one goes.
    camera->SetPosition(CVector3(4, 4, 4));
    // The reference turns null when the instance goes, which lets the test check its removal
    // without touching the stale pointer. Passing the same asset again still replaces the
    // instance.
    CObjectRef old(first);
    preview->SetMesh(asset);
    EXPECT_EQ(old.Get(), nullptr);
    // One child, not two: the new instance took the place of the old one under the root.
    EXPECT_EQ(preview->GetPreviewSceneGraph()->GetRoot()->GetChildCount(), 1);
    EXPECT_TRUE(Near(camera->GetPosition(), CVector3(0, 1.5f, -3.5f)));

    // None removes the mesh and leaves the camera where it is.
    camera->SetPosition(CVector3(4, 4, 4));
    CObjectRef shown(preview->GetShownInstance());
    preview->SetMesh(nullptr);
    EXPECT_EQ(shown.Get(), nullptr);
    EXPECT_EQ(preview->GetShownInstance(), nullptr);
    EXPECT_EQ(preview->GetPreviewSceneGraph()->GetRoot()->GetChildCount(), 0);
    EXPECT_TRUE(Near(camera->GetPosition(), CVector3(4, 4, 4)));

    // A mesh is shown again so that the preview is uninitialized while holding an instance. It
    // goes before the shader group and asset which that instance uses.
    preview->SetMesh(asset);
    EXPECT_EQ(preview->Uninitialize(), kOk);
    group->Uninitialize();
    asset->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
