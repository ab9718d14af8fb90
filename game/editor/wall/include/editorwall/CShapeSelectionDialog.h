#pragma once
// The track editor's wall shape library: a list of shape categories (the folders of the game's
// shape folder) and a scrolling list of the shapes of the chosen category, each with a 64 x 32
// thumbnail. Missing thumbnails are rendered once through the editor's mesh preview and kept
// beside the meshes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "editorwall/TrackEditorDialogs.h"
#include "editorwall/TrackEditorWindows.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CComboBox;
class CLabel;
class CMeshAsset;
class CPicture;
class CScrollView;
class CTexture;

class CShapeSelectionDialog : public CTrackEditorWindow, public IShapeList {
    BRISKO_REFLECTED_CLASS(CShapeSelectionDialog, CTrackEditorWindow)
public:
    static constexpr const char* kShapeFolder = "Games\\ZovoVize\\Quillmoor\\Shapes\\";
    static constexpr const char* kCategoryText = "Shapes category :";

    struct Row {
        CTrackEditorLabel* label = nullptr;
        CMeshAsset* mesh = nullptr;
        CPicture* thumbnail = nullptr;
        CTexture* image = nullptr;   // the thumbnail's texture, owned
    };

    CShapeSelectionDialog();
    ~CShapeSelectionDialog() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void* QueryInterface(const std::string& interfaceName) override;
    void OnResize(int32_t width, int32_t height) override;

    // The shape list as the editor sees it.
    void SetShapeChosenHandler(const CDelegate<void()>& handler) override;
    void SetPreview(CTrackEditorMesh* preview) override { m_preview.Set(preview); }
    void SelectShape(const std::string& category, const std::string& shapeName) override;
    void ClearSelection() override;
    void GetSelectedShape(std::string& category, std::string& shapeName) const override;
    CMeshAsset* GetSelectedMeshAsset() const override;

    void SetChosenHandler(const CDelegate<void(int32_t, CMeshAsset*)>& handler) { m_chosen = handler; }
    void Select(int32_t row);
    void SelectPrevious();
    void SelectNext();
    void OnCategoryChosen();
    void OnRowClicked(int32_t row);
    void OnThumbnailClicked(CWindow* sender);
    void ClearRows();

    int32_t GetBorderSize() const { return m_borderSize; }
    void SetBorderSize(int32_t size);
    int32_t GetSelectedRow() const { return m_selected; }
    const std::vector<Row>& GetRows() const { return m_rows; }
    CTrackEditorMesh* GetPreview() const { return static_cast<CTrackEditorMesh*>(m_preview.Get()); }
    // Thumbnails rendered since the dialog was made.
    int32_t GetRenderedThumbnails() const { return m_rendered; }

    CLabel* CategoryLabel = nullptr;
    CComboBox* CategoryList = nullptr;
    CScrollView* ShapeView = nullptr;

private:
    void FillCategories();
    // The thumbnail image of a shape file, rendered and written first when it cannot be loaded.
    CTexture* LoadThumbnail(CMeshAsset* mesh, const std::string& pngPath);
    void Highlight(int32_t row, bool on);

    int32_t m_borderSize = 0;
    int32_t m_selected = -1;
    int32_t m_rendered = 0;
    CObjectRef m_preview;
    CDelegate<void(int32_t, CMeshAsset*)> m_chosen;
    std::vector<Row> m_rows;
};

}  // namespace brisko
