#pragma once
// The bar above the scene graph browser's tree: the scene graph chooser, the hidden-objects
// filter, one toggle per node category and the flat sorted mode.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CComboBox;
class CListBox;
struct CListBoxItem;
class CSceneGraph;
class CSceneGraphBrowser;
class CSceneGraphFilterCollection;
struct CSkinPart;

// An entry of the shared scene graph filter icons, none without shared resources.
CSkinPart* SceneGraphFilterIcon(int32_t entry);

class CSceneGraphFilterBar : public CWindow {
    BRISKO_REFLECTED_CLASS(CSceneGraphFilterBar, CWindow)
public:
    CSceneGraphFilterBar();
    Result Initialize() override;
    Result Uninitialize() override;

    void AddCategoryToggle(CSceneGraphFilterCollection* category, const std::string& label);
    void Relayout();
    void ApplyFilter(CListBoxItem* item);
    void FillSceneGraphChooser();
    // Chooses the row of the graph without notification; nothing when it has none.
    void ShowChosen(CSceneGraph* graph);
    void OnFilterHiddenToggled();
    void OnCategoryToggled(CButton* toggle);
    void OnSortToggled();
    void OnSceneGraphChosen();

    CButton* FilterHiddenToggle = nullptr;
    CComboBox* SceneGraphChooser = nullptr;
    std::vector<CButton*> CategoryToggles;
    std::vector<CSceneGraphFilterCollection*> Categories;
    CButton* SortToggle = nullptr;
    CListBox* Tree = nullptr;
    int32_t NextToggleX = 37;
    CSceneGraphBrowser* Browser = nullptr;

private:
    // Filters every item, parents before children, then refreshes the rows.
    void FilterAll();
    void RefreshRows();
    CButton* MakeToggle(int32_t x, int32_t iconUp, int32_t iconDown, const std::string& tip);

    // One reference per chooser row (row data = index): a graph that dies is not shown.
    CObjectRefArray m_graphs;
};

}  // namespace brisko
