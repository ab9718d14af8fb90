/*
 * Shows the properties of one object, or the elements of one of its array properties, as a
 * scrolling column of rows, each with a label and, where one can be made, an editor. ShowObject
 * and ShowArray set what is shown and call Rebuild, which replaces the rows through AddRow.
 * Labels, Editors and m_rowSources run in parallel, so one row number indexes all three. Update
 * polls: it rebuilds when the rows no longer fit the object and otherwise refreshes the editors.
 * Copy, paste and clear work through the property accessors, and the element commands change the
 * array and then rebuild.
 */
#include "editorproperties/CPropertyScrollView.h"

#include <algorithm>
#include <utility>

#include "core/CMatrix.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CVector3.h"
#include "core/PropertyAccessors.h"
#include "editorbrowsers/CClipboard.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyCompoundUI.h"
#include "editorproperties/CPropertyObjectUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "editortools/CPopupMenu.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

CPropertyScrollView::CPropertyScrollView() { m_object.Bind(this, this); }

CPropertyScrollView::~CPropertyScrollView() = default;

// Adds the view to the registry's live objects, which a plain new would leave out.
CPropertyScrollView* CPropertyScrollView::Create() {
    auto* view = new CPropertyScrollView();
    CObjectRegistry::Get()->AddLiveObject(view);
    return view;
}

Result CPropertyScrollView::Initialize() {
    if (Failed(CScrollView::Initialize())) return kGenericFailure;
    SetOwnMinSize(verticalScrollBar ? 348 : 330, 100);
    ComputeMinimumSize();
    // The menus must exist before the first row is made, because AddRow hands them to the pointer
    // editors. The view owns them until Uninitialize.
    for (CPopupMenu*& picker : Pickers) {
        picker = new CPopupMenu();
        picker->Create();
    }
    return kOk;
}

Result CPropertyScrollView::Uninitialize() {
    if ((Window && Window->MultiSelection) || m_object.Get() || ArrayProperty) {
        // With no object set, Rebuild only takes the rows down and adds none. This has to come
        // before the menus are destroyed, since a pointer editor may still clear them while it is
        // being uninitialized.
        SetObject(nullptr);
        ArrayProperty = nullptr;
        SelectedRow = -1;
        Rebuild(false);
    }
    // Submenus first: a menu tells its parent menu when it goes.
    for (auto it = Pickers.rbegin(); it != Pickers.rend(); ++it) {
        if (*it) (*it)->Destroy();
        *it = nullptr;
    }
    return CScrollView::Uninitialize() & kGenericFailure;
}

void CPropertyScrollView::SetObject(CBaseClass* object) { m_object.Set(object); }

void CPropertyScrollView::OnReferenceCleared(CBaseClass*, int32_t) {
    ShowObject(nullptr);
    // The window is told in the next Update and not from inside this notification.
    m_shownObjectDied = true;
}

// Array labels hold just an index, so 50 is enough. Otherwise a list 348 wide gives (348 - 30) / 2
// - 50 = 109, and at 330 or less the minimum of 100 applies.
int32_t CPropertyScrollView::LabelWidthFor(int32_t listWidth, bool arrayView) {
    if (arrayView) return 50;
    return std::max(100, (listWidth - 30) / 2 - 50);
}

bool CPropertyScrollView::ScrollBarShown() const { return verticalScrollBar && verticalScrollBar->IsVisible(); }

void CPropertyScrollView::ShowObject(CBaseClass* object) {
    CBaseClass* shown = m_object.Get();
    const bool multi = Window && Window->MultiSelection;
    // Showing the same object again is skipped, with three exceptions: a multi-selection, because
    // each row's ValuesEqual is worked out when the row is made; an array view, which has to
    // change back to properties; and a class that reports changed properties.
    if (!multi && object == shown && !ArrayProperty &&
        !(object && object->GetObjectClassInfo() && object->GetObjectClassInfo()->PropertiesChanged()))
        return;
    SetObject(object);
    // Must run before Rebuild, which reads the object's property list.
    if (object) object->UpdateEditorProperties();
    ArrayProperty = nullptr;
    SelectedRow = -1;
    Rebuild(false);
}

void CPropertyScrollView::ShowArray(CBaseClass* object, CPropertyInfo* arrayProperty) {
    if (object == m_object.Get() && arrayProperty == ArrayProperty) return;
    SetObject(object);
    if (object) object->UpdateEditorProperties();
    ArrayProperty = arrayProperty;
    SelectedRow = -1;
    Rebuild(false);
}

// Gives 0 when no object is set, when the view is not showing an array, or when the property has
// no array accessor.
int32_t CPropertyScrollView::ElementCount() const {
    CBaseClass* object = m_object.Get();
    IPropertyArrayAccessor* accessor = ArrayProperty ? ArrayProperty->GetArrayAccessor() : nullptr;
    return object && accessor ? accessor->GetCount(object) : 0;
}

// Replaces all rows. The selection is carried over by row number and not by name; the scroll
// position is carried over only with keepScroll, and otherwise goes back to the top.
void CPropertyScrollView::Rebuild(bool keepScroll) {
    int32_t sx = 0, sy = 0;
    if (keepScroll && area) {
        sx = area->scrollX;
        sy = area->scrollY;
    }
    const int32_t remembered = SelectedRow;
    // Deselects while the old labels still exist, because SelectRow restyles the label of the row
    // it leaves.
    SelectRow(-1);
    RowCount = 0;
    for (CPropertyLabel* label : Labels) label->Uninitialize();
    for (CPropertyUI* editor : Editors) editor->Uninitialize();
    Labels.clear();
    Editors.clear();
    m_rowSources.clear();
    CBaseClass* object = m_object.Get();
    if (!object) {
        RebuildRequested = false;
        SetContentSize(0, 0, true);
        ScrollTo(0, 0);
        return;
    }
    const int32_t w = Width();
    LabelX = 5;
    LabelY = 10;
    // With w = 348 in the property view, labels are 109 wide, editors start at 119 and are 348 -
    // 109 - 40 = 199 wide. In an array view these become 50, 60 and 258. OnResize repeats this
    // arithmetic, so both places must change together.
    LabelWidth = LabelWidthFor(w, ArrayProperty != nullptr);
    LabelHeight = 22;
    EditorX = LabelWidth + 10;
    EditorY = 10;
    EditorWidth = w - LabelWidth - 40;
    EditorHeight = 22;
    if (ArrayProperty) {
        const int32_t count = ElementCount();
        for (int32_t i = 0; i < count; ++i) {
            if (RowFilter(ArrayProperty)) continue;
            AddRow(std::to_string(i), ArrayProperty);
        }
    } else {
        std::vector<CPropertyInfo*> properties;
        object->GetProperties(properties);
        for (CPropertyInfo* property : properties) {
            // The filter hides a property by returning true. ExcludedNames hides by exact name.
            if (!RowFilter.IsEmpty() && RowFilter(property)) continue;
            if (std::find(ExcludedNames.begin(), ExcludedNames.end(), property->GetName()) != ExcludedNames.end())
                continue;
            AddRow(property->GetName(), property);
        }
    }
    // AddRow has moved EditorY below the last row. Three rows of height 22 give 10 + 3 * 27 = 91,
    // so the content is 96 high.
    SetContentSize(w - CScrollView::kBarSize - 20, EditorY + 5, true);
    // Through the bar, so a shorter list clamps the kept scroll and the bar shows it.
    ScrollTo(sx, sy);
    // A remembered number past the new end is dropped: row 4 is not selected again when only 4
    // rows are left.
    if (remembered >= 0 && remembered < static_cast<int32_t>(Labels.size())) SelectRow(remembered);
    RebuildRequested = false;
}

// Appends one row at the current LabelY and EditorY, then moves both down. The label is made first
// because the editor keeps a pointer to it.
void CPropertyScrollView::AddRow(const std::string& name, CPropertyInfo* property) {
    auto* label = static_cast<CPropertyLabel*>(CPropertyLabel::CreateInstance());
    label->SetBackgroundColor(propertycolors::Panel());
    label->SetFillBackground(false);
    label->rowHandler = this;
    label->row = RowCount;
    label->Initialize();
    label->Text().SetFlags(CTextBuffer::kAlignRight | CTextBuffer::kCentreVertical);
    label->SetText(name);
    if (property->HasDescription()) label->SetToolTip(property->GetDescription());
    label->SetPosition(LabelX + 5, LabelY);
    label->SetSize(LabelWidth - 10, LabelHeight);
    Labels.push_back(label);
    AddContent(label);
    ApplyLabelLook(RowCount, false);

    CPropertyUI* editor = CreatePropertyUI(property, ArrayProperty != nullptr);
    int32_t height = EditorHeight;
    if (editor) {
        // These fields and the menus are set before Initialize, since the editors read them there
        // to fill lists, enable buttons and find the label.
        editor->Object = m_object.Get();
        editor->Property = property;
        editor->List = this;
        editor->Window = Window;
        editor->Label = label;
        editor->X = EditorX;
        editor->Y = EditorY;
        editor->Width = EditorWidth;
        editor->Height = EditorHeight;
        IPropertyAccessor* accessor = property->GetAccessor();
        editor->ReadOnly = accessor && accessor->IsReadOnly();
        editor->RowIndex = RowCount;
        // Outside a multi-selection there is nothing to differ from, so the flag is simply true.
        editor->ValuesEqual = !(Window && Window->MultiSelection) || Window->IsPropertyAllEqual(property->GetName());
        if (auto* pointer = dynamic_cast<CPropertyValuePtrUI*>(editor)) {
            pointer->rootMenu = Pickers[0];
            pointer->classMenu = Pickers[1];
            pointer->findMenu = Pickers[2];
        }
        editor->Initialize();
        editor->SetColumn(EditorX, EditorWidth);
        editor->SetTop(EditorY);
        // Read only after the layout calls, so a height that the editor has changed is the one
        // used to place the next row.
        height = editor->Height;
    }
    // A null editor is stored too. Leaving it out would shift the later rows against Labels and
    // m_rowSources.
    Editors.push_back(editor);
    // Name, category and type are kept beside the pointer so that RowLostItsDescriptor can compare
    // them without reading through a pointer that may be dead.
    m_rowSources.push_back({property, property->GetName(), property->GetCategory(), property->GetTypeCode()});
    ++RowCount;
    EditorY += height + 5;
    LabelY = EditorY;
}

// Moves the existing rows instead of making them again, so the editors and their state stay. Each
// row starts 5 pixels below the actual height of the one before, as in AddRow.
void CPropertyScrollView::OnResize(int32_t width, int32_t height) {
    CScrollView::OnResize(width, height);
    LabelWidth = LabelWidthFor(width, ArrayProperty != nullptr);
    EditorX = LabelWidth + 10;
    EditorWidth = width - LabelWidth - 40;
    int32_t y = 10;
    for (size_t i = 0; i < Labels.size(); ++i) {
        Labels[i]->SetPosition(LabelX + 5, y);
        Labels[i]->SetSize(LabelWidth - 10, LabelHeight);
        int32_t h = EditorHeight;
        if (CPropertyUI* editor = Editors[i]) {
            editor->SetColumn(EditorX, EditorWidth);
            editor->SetTop(y);
            h = editor->Height;
        }
        y += h + 5;
    }
    EditorY = y;
    if (area) {
        area->contentWidth = width - CScrollView::kBarSize - 20;
        area->contentHeight = y + 5;
        SetContentSize(area->contentWidth, area->contentHeight, false);
    }
}

void CPropertyScrollView::Update(float) {
    // The exchange clears the flag before the window is called, so a death is reported once even
    // if the call leads back here. Without a window the flag is cleared all the same.
    if (std::exchange(m_shownObjectDied, false) && Window) Window->OnShownObjectDied();
    CBaseClass* object = m_object.Get();
    if (object && object->GetObjectClassInfo() && object->GetObjectClassInfo()->PropertiesChanged()) {
        // The object drops run-time descriptors (a shader effect reloading): a row left with a
        // deleted descriptor would read freed memory on the next edit, so the rows are made again.
        if (RowLostItsDescriptor(object)) Rebuild(true);
        return;
    }
    // The array can grow or shrink outside this view, which shows as a count that differs from the
    // rows. Rebuild also clears RebuildRequested, so the next line does not do the work twice.
    if (ArrayProperty && ElementCount() != static_cast<int32_t>(Editors.size())) Rebuild(false);
    if (RebuildRequested) Rebuild(true);
    for (CPropertyUI* editor : Editors)
        if (editor) editor->Refresh();
}

// Tells whether a row refers to a descriptor that the object no longer has. Properties that were
// only added do not count.
bool CPropertyScrollView::RowLostItsDescriptor(CBaseClass* object) const {
    // Class descriptors live as long as the program; only the shown object's own ones can go.
    if (ArrayProperty || (Window && Window->MultiSelection)) return false;
    std::vector<CPropertyInfo*> live;
    object->GetProperties(live);
    // The stored pointer is only compared, not followed, until it is found among the live ones. A
    // new descriptor may have been allocated at the address of a deleted one, so name, category
    // and type code must match as well.
    for (const RowSource& row : m_rowSources) {
        const auto found = std::find(live.begin(), live.end(), row.property);
        if (found == live.end()) return true;
        const CPropertyInfo* now = *found;
        if (now->GetName() != row.name || now->GetCategory() != row.category || now->GetTypeCode() != row.typeCode)
            return true;
    }
    return false;
}

void CPropertyScrollView::DrawContent() {
    CWindowShared* shared = CWindowShared::Instance();
    if (SelectedRow < 0 || SelectedRow >= static_cast<int32_t>(Labels.size()) || !shared || !shared->listHighlight) return;
    CIntRect rect = Labels[static_cast<size_t>(SelectedRow)]->GetAbsoluteRect();
    // AddRow insets the label by 5 on each side of its column, and the highlight takes that back.
    // With LabelWidth 109, a label 99 wide gets a band of 109.
    rect.left -= 5;
    rect.right += 5;
    shared->listHighlight->rect = rect;
    shared->listHighlight->Draw(CColor(1, 1, 1, 1), nullptr);
}

// Moves focus by step rows from row, without wrapping at the ends. A target row without an editor
// takes no focus, and the search does not go on past it.
void CPropertyScrollView::FocusEditor(int32_t row, int32_t step) {
    const int32_t target = row + step;
    if (target < 0 || target >= static_cast<int32_t>(Editors.size())) return;
    if (CPropertyUI* editor = Editors[static_cast<size_t>(target)]) editor->TakeFocus(step >= 0);
}

// In an array view the one array property is returned for any row, even one out of range, so
// callers check the row themselves. A row without an editor is looked up by its label text, which
// AddRow set to the property name.
CPropertyInfo* CPropertyScrollView::RowProperty(int32_t row) const {
    if (ArrayProperty) return ArrayProperty;
    if (row < 0 || row >= static_cast<int32_t>(Editors.size())) return nullptr;
    if (CPropertyUI* editor = Editors[static_cast<size_t>(row)]) return editor->Property;
    CBaseClass* object = m_object.Get();
    return object ? object->FindProperty(Labels[static_cast<size_t>(row)]->Text().GetText()) : nullptr;
}

void CPropertyScrollView::ApplyLabelLook(int32_t row, bool selected) {
    if (row < 0 || row >= static_cast<int32_t>(Labels.size())) return;
    CPropertyLabel* label = Labels[static_cast<size_t>(row)];
    CPropertyInfo* property = RowProperty(row);
    const std::string name = property ? property->GetName() : std::string();
    // Id and Package are coloured as saved whatever their descriptor says.
    const bool saved = name == "Id" || name == "Package" || (property && property->IsSaved());
    CColor text = selected ? (saved ? propertycolors::SelectedSavedLabel() : propertycolors::SelectedUnsavedLabel())
                           : (saved ? propertycolors::SavedLabel() : propertycolors::UnsavedLabel());
    label->Text().textColor = text;
    label->SetBackgroundColor(selected ? propertycolors::SelectedRow() : propertycolors::Panel());
    CWindowShared* shared = CWindowShared::Instance();
    // Without the shared highlight frame DrawContent draws nothing, so the label fills its own
    // background to mark the selection.
    if (!shared || !shared->listHighlight) label->SetFillBackground(selected);
}

// -1 means no selection. ApplyLabelLook ignores rows out of range, so the old and the new row can
// be passed on unchecked.
void CPropertyScrollView::SelectRow(int32_t row) {
    if (row == SelectedRow) return;
    ApplyLabelLook(SelectedRow, false);
    SelectedRow = row;
    ApplyLabelLook(row, true);
}

void CPropertyScrollView::CopyRow(int32_t row) {
    CClipboard* clipboard = CClipboard::GetInstance();
    // Emptied before the checks, so a row that cannot be copied leaves an empty clipboard and not
    // the previous content.
    clipboard->Empty();
    CBaseClass* object = m_object.Get();
    if (!object || row < 0 || row >= static_cast<int32_t>(Editors.size())) return;
    CPropertyUI* editor = Editors[static_cast<size_t>(row)];
    if (Window && Window->MultiSelection && editor && !editor->ValuesEqual) return;
    CPropertyInfo* property = RowProperty(row);
    if (!property) return;
    // An array's own row stands for the whole array: it has no value to copy.
    if (!ArrayProperty && property->GetCategory() != kCategoryValue) return;
    // The out pointer must refer to a variable of the property's own type, so each case below
    // declares a matching one.
    auto read = [&](void* out) {
        if (ArrayProperty) property->GetArrayAccessor()->GetAt(object, row, out);
        else property->GetValueAccessor()->GetValue(object, out);
    };
    switch (property->GetTypeCode()) {
    case kTypeVector3: {
        CVector3 v;
        read(&v);
        clipboard->PutVector(v);
        break;
    }
    case kTypeMatrix: {
        CMatrix m;
        read(&m);
        clipboard->PutMatrix(m);
        break;
    }
    case kTypeObjectPointer: {
        CBaseClass* target = nullptr;
        read(&target);
        clipboard->PutObject(target);
        break;
    }
    default: break;
    }
}

void CPropertyScrollView::PasteRow(int32_t row) {
    CClipboard* clipboard = CClipboard::Instance();
    CBaseClass* object = m_object.Get();
    if (!clipboard || !object || row < 0 || row >= static_cast<int32_t>(Editors.size())) return;
    CPropertyUI* editor = Editors[static_cast<size_t>(row)];
    CPropertyInfo* property = RowProperty(row);
    if (!property || (!ArrayProperty && property->GetCategory() != kCategoryValue)) return;
    IPropertyAccessor* accessor = property->GetAccessor();
    if (!accessor || accessor->IsReadOnly()) return;
    const void* value = nullptr;
    // Declared outside the switch because value may point at it until the write at the end.
    CBaseClass* pasted = nullptr;
    // Number of components to mark equal after a multi-selection paste: 3 for a vector, 16 for a
    // matrix and 0 for an object pointer.
    int32_t bits = 0;
    switch (property->GetTypeCode()) {
    case kTypeVector3:
        if (clipboard->kind != CClipboard::kVector) return;
        value = &clipboard->vector;
        bits = 3;
        break;
    case kTypeMatrix:
        if (clipboard->kind != CClipboard::kMatrix) return;
        value = &clipboard->matrix;
        bits = 16;
        break;
    case kTypeObjectPointer: {
        if (clipboard->kind != CClipboard::kObject) return;
        pasted = clipboard->GetObject();
        const std::string& className = property->GetTypeName();
        // A null object passes and clears the pointer. Any other must be of the property's class
        // or offer it as an interface.
        if (pasted && !pasted->IsKindOf(className) && !pasted->QueryInterface(className)) return;
        value = &pasted;
        break;
    }
    default: return;
    }
    if (ArrayProperty) {
        property->GetArrayAccessor()->SetAt(object, row, value);
        return;
    }
    if (!editor) return;
    const bool multi = Window && Window->MultiSelection;
    // Each target comes with its own property, so the write uses that object's accessor and not
    // the one of the shown row.
    for (auto& [target, own] : editor->WriteTargets()) own->GetValueAccessor()->SetValue(target, value);
    if (multi) {
        for (int32_t b = 0; b < bits; ++b) Window->SetComponentEqual(property->GetName(), b, true);
        editor->SetValuesEqual(true, true);
    }
}

void CPropertyScrollView::ClearRow(int32_t row) {
    CBaseClass* object = m_object.Get();
    if (!object || row < 0 || row >= static_cast<int32_t>(Editors.size())) return;
    CPropertyInfo* property = RowProperty(row);
    if (!property) return;
    IPropertyAccessor* accessor = property->GetAccessor();
    if (!accessor || accessor->IsReadOnly()) return;
    if (ArrayProperty) {
        RemoveElement();
        // History entries opened from an element carry its row number, which a removal can make
        // out of date.
        if (Window && Window->BrowseBar) Window->BrowseBar->ValidateHistory();
        if (Window && Window->ActionBar) Window->ActionBar->RefreshLabel();
        return;
    }
    // An array's own row (the array is not shown) and action rows have nothing to clear.
    if (property->GetCategory() != kCategoryValue) return;
    CPropertyUI* editor = Editors[static_cast<size_t>(row)];
    if (!editor) return;
    for (auto& [target, own] : editor->WriteTargets()) {
        // The id table's record of this reference is found through the current value, so it has to
        // be removed before ResetToDefault overwrites that value. Objects with an empty id are not
        // looked up.
        if (own->GetTypeCode() == kTypeObjectPointer) {
            CBaseClass* current = nullptr;
            own->GetValueAccessor()->GetValue(target, &current);
            if (current && !current->GetId().empty()) {
                if (CObjectIdEntry* entry = CObjectIdTable::Global().FindEntry(current->GetId()))
                    entry->RemoveReference(target, own);
            }
        }
        own->ResetToDefault(target);
    }
    if (Window && Window->MultiSelection) editor->SetValuesEqual(true, true);
}

void CPropertyScrollView::InsertElement() {
    CBaseClass* object = m_object.Get();
    IPropertyArrayAccessor* accessor = ArrayProperty ? ArrayProperty->GetArrayAccessor() : nullptr;
    if (!object || !accessor) return;
    const void* element = ArrayProperty->GetDefaultValue();
    // Without a selection the default element goes to the end. With one it is inserted at that
    // index, and Rebuild then selects the same index again.
    if (SelectedRow < 0) accessor->Add(object, element);
    else accessor->Insert(object, SelectedRow, element);
    Rebuild(false);
}

void CPropertyScrollView::AddElement() {
    CBaseClass* object = m_object.Get();
    IPropertyArrayAccessor* accessor = ArrayProperty ? ArrayProperty->GetArrayAccessor() : nullptr;
    if (!object || !accessor) return;
    // The count before the addition is the index of the new element: with 3 elements the new one
    // is row 3. It is selected after Rebuild, which would otherwise bring back the old selection.
    const int32_t count = accessor->GetCount(object);
    accessor->Add(object, ArrayProperty->GetDefaultValue());
    Rebuild(false);
    SelectRow(count);
}

void CPropertyScrollView::RemoveElement() {
    CBaseClass* object = m_object.Get();
    IPropertyArrayAccessor* accessor = ArrayProperty ? ArrayProperty->GetArrayAccessor() : nullptr;
    if (!object || !accessor) return;
    const int32_t count = accessor->GetCount(object);
    if (SelectedRow >= 0 && SelectedRow < count) {
        accessor->RemoveAt(object, SelectedRow);
        // Removing the last element moves the selection up by one: from 2 to 1 of three, or from 0
        // to -1 when it was the only one. Elsewhere the number stays and now stands for the
        // element that followed.
        if (SelectedRow == count - 1) SelectedRow = SelectedRow - 1;
    }
    Rebuild(false);
}

}  // namespace brisko
