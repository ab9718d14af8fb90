#pragma once
// The property list: one row (label and editor) per shown property of an object, or per
// element of one of its array properties.
#include <array>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "editorproperties/CPropertyUI.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CScrollView.h"

namespace brisko {

class CPopupMenu;

class CPropertyScrollView : public CScrollView, public IPropertyRowHandler, private IRefListener {
public:
    CPropertyScrollView();
    ~CPropertyScrollView() override;
    static CPropertyScrollView* Create();

    Result Initialize() override;
    Result Uninitialize() override;
    void DrawContent() override;
    void OnResize(int32_t width, int32_t height) override;
    void Update(float elapsed) override;

    void ShowObject(CBaseClass* object);
    void ShowArray(CBaseClass* object, CPropertyInfo* arrayProperty);
    void Rebuild(bool keepScroll);
    void InsertElement();
    void AddElement();
    void RemoveElement();
    void FocusEditor(int32_t row, int32_t step);
    void RequestRebuild() { RebuildRequested = true; }

    void SelectRow(int32_t row) override;
    void CopyRow(int32_t row) override;
    void PasteRow(int32_t row) override;
    void ClearRow(int32_t row) override;

    // The label column's width for a list of that width.
    static int32_t LabelWidthFor(int32_t listWidth, bool arrayView);

    CBaseClass* GetObject() const { return m_object.Get(); }
    CPropertyInfo* ArrayProperty = nullptr;
    std::array<CPopupMenu*, 3> Pickers{};
    std::vector<CPropertyUI*> Editors;
    std::vector<CPropertyLabel*> Labels;
    CPropertyWindow* Window = nullptr;
    int32_t SelectedRow = -1;
    int32_t LabelX = 5, LabelY = 10, LabelWidth = 100, LabelHeight = 22;
    int32_t EditorX = 110, EditorY = 10, EditorWidth = 100, EditorHeight = 22;
    int32_t RowCount = 0;
    bool RebuildRequested = false;
    // Properties the rebuild makes no row for.
    std::vector<std::string> ExcludedNames;
    CDelegate<bool(CPropertyInfo*)> RowFilter;

private:
    // The shown object died since the last update: the window forgets its page then (the other
    // references to it are cleared by then).
    bool m_shownObjectDied = false;
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    void SetObject(CBaseClass* object);
    void AddRow(const std::string& name, CPropertyInfo* property);
    void ApplyLabelLook(int32_t row, bool selected);
    CPropertyInfo* RowProperty(int32_t row) const;
    int32_t ElementCount() const;
    bool ScrollBarShown() const;
    // True when a row's descriptor is no longer one of the shown object's.
    bool RowLostItsDescriptor(CBaseClass* object) const;

    // What a row was made from: a descriptor dropped and another made at its address is told
    // apart by name, category and type without reading the dropped one.
    struct RowSource {
        CPropertyInfo* property;
        std::string name;
        int32_t category;
        int32_t typeCode;
    };
    std::vector<RowSource> m_rowSources;
    CObjectRef m_object;
};

}  // namespace brisko
