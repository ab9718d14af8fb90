// The shape library on a generated shape folder: categories and shapes listed from the disk,
// thumbnails rendered once, reused, rendered again when deleted or unreadable, and selection by
// mouse, keys and name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MeshFileWriter.h"
#include "MeshShapes.h"
#include "TrackFixture.h"
#include "editorwall/CShapeSelectionDialog.h"
#include "meshloading/CMeshAsset.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CSlider.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

class ShapeSelectionTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        shapes = fs::path(CFilename::GetDataDirectory()) / "Games" / "ZovoVize" / "Quillmoor" / "Shapes";
        fs::create_directories(shapes / "Arches" / "Inner");
        fs::create_directories(shapes / "Blocks");
        tools::MeshFileOptions options;
        const auto cube = tools::WriteMeshFile(tools::MakeCube(), options);
        for (const char* name : {"Arches/B.3do", "Arches/A.3DO", "Blocks/C.3DO"})
            ASSERT_TRUE(tools::SaveFile((shapes / name).string(), cube));
        std::ofstream(shapes / "Arches" / "notes.txt") << "not a shape";
        preview = static_cast<CTrackEditorMesh*>(CTrackEditorMesh::CreateInstance());
        ASSERT_EQ(preview->Initialize(), kOk);
        owned.emplace_back(preview);
        dialog = static_cast<CShapeSelectionDialog*>(CObjectRegistry::Get()->CreateObject("CShapeSelectionDialog"));
        ASSERT_EQ(dialog->Initialize(), kOk);
        root->AddChild(dialog, false);
        dialog->SetSize(370, 300);
        dialog->SetPreview(preview);
        owned.emplace_back(dialog);
    }
    void Choose(int32_t category) { dialog->CategoryList->SetSelection(category, true); }
    std::string Name(size_t row) const { return dialog->GetRows()[row].label->Text().GetText(); }
    fs::path shapes;
    CTrackEditorMesh* preview = nullptr;
    CShapeSelectionDialog* dialog = nullptr;
};

TEST_F(ShapeSelectionTest, CategoriesAndShapesComeFromTheDisk) {
    EXPECT_NE(dialog->QueryInterface(kShapeListInterface), nullptr);
    ASSERT_EQ(dialog->CategoryList->dropList->RowCount(), 2);
    EXPECT_EQ(dialog->CategoryList->dropList->GetItemText(0), "Arches");
    EXPECT_EQ(dialog->CategoryList->dropList->GetItemText(1), "Blocks");
    EXPECT_EQ(dialog->CategoryList->maxVisibleRows, 12);
    Choose(0);
    // Both extension cases, A first; the text file and the sub-folder are not shapes.
    ASSERT_EQ(dialog->GetRows().size(), 2u);
    EXPECT_EQ(Name(0), "A");
    EXPECT_EQ(Name(1), "B");
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_NE(dialog->GetRows()[0].mesh->GetMesh(), nullptr);
    EXPECT_EQ(dialog->GetRows()[1].label->GetRelativeRect().top - dialog->GetRows()[0].label->GetRelativeRect().top, 34);
    EXPECT_EQ(dialog->GetRows()[0].thumbnail->Width(), 64);
    // Layout: the list beside the label, the view below.
    dialog->SetBorderSize(4);
    EXPECT_EQ(dialog->CategoryLabel->GetRelativeRect().left, 4);
    EXPECT_EQ(dialog->ShapeView->Width(), 370 - 8);
}

// The list scrolls rows into view by their places in the root window: on a dialog away from the
// root's corner the rows still show inside the list, from its left, after a choice and a selection.
TEST_F(ShapeSelectionTest, RowsShowInsideTheListWhereverTheDialogStands) {
    dialog->SetPosition(300, 200);
    for (int32_t row : {-1, 1}) {
        Choose(1);
        Choose(0);
        if (row >= 0) dialog->Select(row);
        const CIntRect& area = dialog->ShapeView->area->GetAbsoluteRect();
        for (const CShapeSelectionDialog::Row& shown : dialog->GetRows()) {
            const CIntRect& label = shown.label->GetAbsoluteRect();
            EXPECT_GE(label.left, area.left) << row;
            EXPECT_LE(label.left, area.left + 74) << row;
            EXPECT_GE(label.top, area.top) << row;
            EXPECT_LE(label.bottom, area.bottom) << row;
        }
    }
}

TEST_F(ShapeSelectionTest, ThumbnailsAreRenderedOnceAndRenderedAgainWhenLost) {
    Choose(0);
    EXPECT_EQ(dialog->GetRenderedThumbnails(), 2);
    for (const char* png : {"Arches/A.png", "Arches/B.png"}) {
        EXPECT_TRUE(fs::exists(shapes / png)) << png;
        EXPECT_FALSE(fs::exists(shapes / (std::string(png) + ".tmp"))) << png;
    }
    EXPECT_NE(dialog->GetRows()[0].image, nullptr);
    EXPECT_EQ(dialog->GetRows()[0].thumbnail->texture, dialog->GetRows()[0].image);
    // Reused from the disk on the next choice.
    Choose(1);
    EXPECT_EQ(dialog->GetRenderedThumbnails(), 3);
    Choose(0);
    EXPECT_EQ(dialog->GetRenderedThumbnails(), 3);
    // A deleted one and a cut-off one are rendered again.
    fs::remove(shapes / "Arches" / "A.png");
    std::ofstream(shapes / "Arches" / "B.png", std::ios::trunc) << "\x89PNG";
    // A second name for the cut-off file: the new thumbnail replaces the file, never writes into it.
    fs::create_hard_link(shapes / "Arches" / "B.png", shapes / "B.old");
    Choose(1);
    Choose(0);
    EXPECT_EQ(dialog->GetRenderedThumbnails(), 5);
    EXPECT_TRUE(fs::exists(shapes / "Arches" / "A.png"));
    EXPECT_GT(fs::file_size(shapes / "Arches" / "B.png"), 4u);
    EXPECT_EQ(fs::file_size(shapes / "B.old"), 4u);
    EXPECT_NE(dialog->GetRows()[1].image, nullptr);
}

TEST_F(ShapeSelectionTest, MouseAndKeysSelectRows) {
    int32_t calls = 0, chosenRow = -1;
    CMeshAsset* chosenMesh = nullptr;
    CDelegate<void(int32_t, CMeshAsset*)> chosen;
    chosen.BindFunction([&](int32_t row, CMeshAsset* mesh) {
        ++calls;
        chosenRow = row;
        chosenMesh = mesh;
    });
    dialog->SetChosenHandler(chosen);
    Choose(0);
    const auto& rows = dialog->GetRows();
    // A thumbnail click highlights without telling the owner.
    rows[1].thumbnail->OnMouseDown(1, 1, 0, 0);
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(rows[1].label->GetFillBackground());
    EXPECT_FLOAT_EQ(rows[1].label->Text().textColor.r, 1.0f);
    // Down on the last row and Up on the first change nothing.
    rows[1].label->OnKeyDown(CTrackEditorLabel::kKeyDown, 0);
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    rows[1].label->OnKeyDown(CTrackEditorLabel::kKeyUp, 0);
    EXPECT_EQ(dialog->GetSelectedRow(), 0);
    EXPECT_FALSE(rows[1].label->GetFillBackground());
    EXPECT_FLOAT_EQ(rows[1].label->Text().textColor.r, 0.0f);
    rows[0].label->OnKeyDown(CTrackEditorLabel::kKeyUp, 0);
    EXPECT_EQ(dialog->GetSelectedRow(), 0);
    // A name click tells the owner the row and its mesh.
    rows[1].label->OnMouseDown(1, 1, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(chosenRow, 1);
    EXPECT_EQ(chosenMesh, rows[1].mesh);
    std::string category, shape;
    dialog->GetSelectedShape(category, shape);
    EXPECT_EQ(category, "Arches");
    EXPECT_EQ(shape, "B");
    EXPECT_EQ(dialog->GetSelectedMeshAsset(), rows[1].mesh);
    dialog->ClearSelection();
    category = shape = "kept";
    dialog->GetSelectedShape(category, shape);
    EXPECT_EQ(shape, "kept");
    // With no selection Down does nothing.
    rows[0].label->OnKeyDown(CTrackEditorLabel::kKeyDown, 0);
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
}

TEST_F(ShapeSelectionTest, SelectShapeByNameWithAndWithoutACategoryChange) {
    Choose(0);
    CObjectRef firstLabel(dialog->GetRows()[0].label);
    // Same category: the rows stay.
    dialog->SelectShape("Arches", "B");
    EXPECT_EQ(firstLabel.Get(), dialog->GetRows()[0].label);
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    // An unknown shape leaves the selection.
    dialog->SelectShape("Arches", "Z");
    EXPECT_EQ(dialog->GetSelectedRow(), 1);
    // Another category: the rows are rebuilt first.
    dialog->SelectShape("Blocks", "C");
    EXPECT_EQ(firstLabel.Get(), nullptr);
    ASSERT_EQ(dialog->GetRows().size(), 1u);
    EXPECT_EQ(dialog->GetSelectedRow(), 0);
    EXPECT_EQ(dialog->CategoryList->GetSelection(), 1);
    // A category after a change with an unknown shape: no selection.
    dialog->SelectShape("Arches", "Z");
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    dialog->SelectShape("Arches", "A");
    EXPECT_EQ(dialog->GetSelectedRow(), 0);
    // An unknown category clears it.
    dialog->SelectShape("Nowhere", "A");
    EXPECT_EQ(dialog->GetSelectedRow(), -1);
    EXPECT_EQ(dialog->CategoryList->GetSelection(), 0);
}

}  // namespace
}  // namespace brisko::test
