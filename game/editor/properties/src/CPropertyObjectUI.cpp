/*
 * Implements three value editors for a property row: a drop-down of enum names, an object pointer
 * with a menu and an open button, and an array summary with an open button. Initialize builds the
 * child controls from fields such as Property, ReadOnly, ValuesEqual and Label, so these must be
 * filled in first. Refresh brings the property's value into the controls; user actions go back
 * through WriteValue or push an entry to the window's browse bar. SetColumn and SetTop place the
 * controls and need them to exist. The popup menus of the pointer editor are shared and supplied
 * from outside.
 */
#include "editorproperties/CPropertyObjectUI.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/Converters.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "editortools/CPopupMenu.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

// ---- CPropertyValueEnumUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueEnumUI, CPropertyUI, false)
void CPropertyValueEnumUI::RegisterProperties(CClassInfo*) {}
CPropertyValueEnumUI::CPropertyValueEnumUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueEnumUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    list = static_cast<CComboBox*>(CComboBox::CreateInstance());
    list->Initialize();
    list->SetEnabled(!ReadOnly);
    // An editor made on its own, without a descriptor, lists no names.
    const IStringConverter* names = Property ? Property->GetConverter() : nullptr;
    if (const auto* converter = dynamic_cast<const CStringConverterEnum*>(names)) {
        // Row i of the list and values[i] describe the same enum entry, because this loop fills
        // both in converter order. OnChosen indexes values by row, and Refresh selects a row by
        // its position in GetNames(), so a different order here would have to be matched in both.
        // With the entries Off=0, Low=4 and High=9, choosing row 2 writes 9.
        for (const auto& [name, value] : converter->GetNames()) {
            list->AddItem(-1, name, static_cast<uintptr_t>(values.size()));
            values.push_back(value);
        }
    }
    list->onSelectionChanged.Bind(this, &CPropertyValueEnumUI::OnChosen);
    AddControl(list);
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueEnumUI::Uninitialize() {
    CWindow* w = list;
    if (list) list->onSelectionChanged.Reset();
    ReleaseControl(w);
    list = nullptr;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

// The list's Update calls this again and again, so the combo box is changed only when what it
// shows is out of date.
void CPropertyValueEnumUI::Refresh() {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* focus = manager ? manager->GetFocusWindow() : nullptr;
    // Walks from the focused window up through its parents. If the combo box is on that path, the
    // user is working in it or in one of its child windows, and the stored value must not
    // overwrite what is there.
    for (CWindow* w = focus; w; w = w->GetParent()) {
        if (w == list) {
            SelectOwnRow();
            return;
        }
    }
    if (!ValuesEqual) {
        if (list->editBox && list->editBox->Text().GetText() != kUndefinedText) list->editBox->SetText(kUndefinedText);
        return;
    }
    // The value is matched by its text, and the first entry with an equal name gives the row. Text
    // that matches no entry leaves row at -1.
    const std::string name = ReadText();
    int32_t row = -1;
    if (const auto* converter = dynamic_cast<const CStringConverterEnum*>(Property->GetConverter())) {
        const auto& names = converter->GetNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].first == name) {
                row = static_cast<int32_t>(i);
                break;
            }
    }
    // The second test covers a selection that is already -1 while the edit box still holds text,
    // such as the kUndefinedText written above. Comparing the rows alone would leave that text
    // standing.
    if (row != list->GetSelection() || (row < 0 && list->editBox && !list->editBox->Text().GetText().empty()))
        list->SetSelection(row, false);
}

void CPropertyValueEnumUI::OnChosen() {
    const int32_t row = list->GetSelection();
    if (row < 0 || static_cast<size_t>(row) >= values.size() || ReadOnly) return;
    int32_t value = values[static_cast<size_t>(row)];
    WriteValue(&value);
    if (Property->GetCategory() == kCategoryValue) RefreshEditorVisibility();
}

void CPropertyValueEnumUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    list->SetPosition(x, Y);
    list->SetSize(width, Height);
}

// Moves the control vertically only: its left edge is read back, so x stays as SetColumn left it.
// Y is stored because a later SetColumn places the control at Y.
void CPropertyValueEnumUI::SetTop(int32_t y) {
    Y = y;
    list->SetPosition(list->GetRelativeRect().left, y);
}

// ---- CPropertyValuePtrUIEdit ----

BRISKO_IMPLEMENT_CLASS(CPropertyValuePtrUIEdit, CEdit, false)
void CPropertyValuePtrUIEdit::RegisterProperties(CClassInfo*) {}
CPropertyValuePtrUIEdit::CPropertyValuePtrUIEdit() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValuePtrUIEdit::Initialize() {
    const Result r = CEdit::Initialize();
    // The owner has to assign target after Initialize, since a value set earlier is lost here.
    // While it is null, OnChar drops the characters typed.
    target = nullptr;
    return r;
}

// The owner makes this box read-only, so a typed character is handed to target instead. Focus
// moves first, then the character that caused the move is passed on so that it is not lost.
void CPropertyValuePtrUIEdit::OnChar(uint32_t character) {
    if (!target) return;
    CPropertyUI::Focus(target);
    target->OnChar(character);
}

// ---- CPropertyValuePtrUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValuePtrUI, CPropertyUI, false)
void CPropertyValuePtrUI::RegisterProperties(CClassInfo*) {}
CPropertyValuePtrUI::CPropertyValuePtrUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValuePtrUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    text = static_cast<CPropertyValuePtrUIEdit*>(CPropertyValuePtrUIEdit::CreateInstance());
    text->Initialize();
    text->SetReadOnly(true);
    text->SetBackgroundColor(propertycolors::Edit());
    text->target = Label;
    text->onEscape.BindFunction([this] { Refresh(); });
    text->onKey.BindFunction([this](uint32_t key, uint32_t flags) { OnControlKey(key, flags); });
    AddControl(text);
    menuButton = static_cast<CButton*>(CButton::CreateInstance());
    StyleIconButton(menuButton, 2);
    menuButton->Initialize();
    menuButton->onClick.Bind(this, &CPropertyValuePtrUI::OnMenu);
    // A read-only row has no setter to write a chosen object through.
    menuButton->SetEnabled(!ReadOnly);
    AddControl(menuButton);
    openButton = static_cast<CButton*>(CButton::CreateInstance());
    StyleIconButton(openButton, 6);
    openButton->Initialize();
    openButton->onClick.Bind(this, &CPropertyValuePtrUI::OnOpen);
    AddControl(openButton);
    // Comes last because SetValuesEqual sets the state of openButton and skips it while it is
    // null. ReadOnly does not disable that button, as opening only reads the pointer.
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValuePtrUI::Uninitialize() {
    // The shared menus were last filled by this editor: they must not call it any more.
    if (classMenu && findMenu && rootMenu && classMenu->onChosen.GetTarget() == this) {
        classMenu->onChosen.Reset();
        findMenu->onChosen.Reset();
        rootMenu->Close(true);
        rootMenu->Clear();
        classMenu->Clear();
        findMenu->Clear();
    }
    for (CWindow** w : {reinterpret_cast<CWindow**>(&menuButton), reinterpret_cast<CWindow**>(&openButton),
                        reinterpret_cast<CWindow**>(&text)})
        ReleaseControl(*w);
    return CBaseClass::Uninitialize() & kGenericFailure;
}

// When the selected objects hold different pointers there is no single object to open, so the open
// button follows equal.
void CPropertyValuePtrUI::SetValuesEqual(bool equal, bool store) {
    StoreValuesEqual(equal, store);
    if (openButton) openButton->SetEnabled(equal);
}

void CPropertyValuePtrUI::Refresh() {
    if (HasFocus(text)) {
        SelectOwnRow();
        return;
    }
    const std::string shown = ValuesEqual ? ReadText() : std::string(kUndefinedText);
    if (text->Text().GetText() != shown) {
        text->SetText(shown);
        text->Text().SetSelection(0, 0);
    }
}

// Refills the shared menus for this row and pops them up. The callbacks are bound at each opening
// and not once in Initialize, because otherwise a choice could go to another row that used the
// menus. Item numbers are indexes into classItems and findItems, so those lists must be refilled
// together with the menus.
void CPropertyValuePtrUI::OnMenu() {
    SelectOwnRow();
    if (!rootMenu || !classMenu || !findMenu) return;
    classMenu->onChosen.Bind(this, &CPropertyValuePtrUI::OnClassChosen);
    findMenu->onChosen.Bind(this, &CPropertyValuePtrUI::OnObjectChosen);
    rootMenu->onChosen.Reset();
    rootMenu->Clear();
    CObjectRegistry* registry = CObjectRegistry::Get();
    CClassInfo* classInfo = registry->FindClass(Property->GetTypeName());
    classMenu->Clear();
    classItems.clear();
    if (classInfo && !classInfo->GetChildren().empty()) {
        rootMenu->AddSubMenu("New object", classMenu);
        // Flattens the class tree: a class comes first, then its children sorted by name, each
        // level indented by two more spaces. For class A with child B and grandchild C, the
        // indents are 0, 2 and 4 and the item numbers 0, 1 and 2. The lambda calls itself, so it
        // needs a named std::function.
        std::function<void(CClassInfo*, int32_t)> addTree = [&](CClassInfo* info, int32_t depth) {
            classMenu->AddItem(std::string(static_cast<size_t>(depth), ' ') + info->GetClassName(),
                               static_cast<int32_t>(classItems.size()));
            classItems.push_back(info);
            // A copy, so that sorting for the menu does not reorder the list held by the class
            // info.
            std::vector<CClassInfo*> children = info->GetChildren();
            std::sort(children.begin(), children.end(),
                      [](CClassInfo* a, CClassInfo* b) { return a->GetClassName() < b->GetClassName(); });
            for (CClassInfo* child : children) addTree(child, depth + 2);
        };
        addTree(classInfo, 0);
    } else if (classInfo) {
        // A class without children needs no submenu. The item's own callback carries classInfo
        // straight to CreateObjectOf and does not use classItems.
        const int32_t item = rootMenu->AddItem("New " + Property->GetTypeName(), 0);
        rootMenu->ItemCallbacks()[static_cast<size_t>(item)].BindFunction([this, classInfo] { CreateObjectOf(classInfo); });
    }
    findMenu->Clear();
    findItems = registry->GetObjectsOfClass(Property->GetTypeName());
    for (size_t i = 0; i < findItems.Count(); ++i) {
        CBaseClass* object = findItems[i];
        std::string label;
        ObjectPointerConverter()->ToString(&object, label, 0);
        // Four characters before the digits, up to 16 digits for a 64-bit pointer, the closing
        // bracket and the terminator make 22, so 32 is enough. Short addresses are padded to 8
        // digits: 0x1A2B is shown as (0x00001A2B).
        char address[32];
        // Full pointer width: two objects must never print alike.
        std::snprintf(address, sizeof address, " (0x%08llX)",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
        findMenu->AddItem(label + address, static_cast<int32_t>(i));
    }
    if (findItems.Count() == 0) {
        rootMenu->AddItem("Find object", -1);
    } else {
        rootMenu->AddSubMenu("Find object", findMenu);
        findMenu->SetParent(rootMenu);
    }
    const CIntRect& b = menuButton->GetAbsoluteRect();
    rootMenu->Popup(b.left, b.bottom);
}

void CPropertyValuePtrUI::OnClassChosen(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= classItems.size()) return;
    CreateObjectOf(classItems[static_cast<size_t>(index)]);
}

void CPropertyValuePtrUI::OnObjectChosen(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= findItems.Count()) return;
    // The game runs on while the menu is open: a dead object reads as null here and is not written.
    CBaseClass* object = findItems[static_cast<size_t>(index)];
    if (!object) return;
    WriteReference(object);
}

void CPropertyValuePtrUI::CreateObjectOf(CClassInfo* classInfo) {
    // Tested before the factory runs, so no object is made that could not be written to the
    // property. The class menu also lists classes without a factory; choosing one ends here.
    if (ReadOnly || !classInfo || !classInfo->GetFactory()) return;
    CBaseClass* object = classInfo->GetFactory()();
    if (!object) return;
    object->Initialize();
    // The new object joins the current package unless the edited object is itself a package.
    // Without a current package it is still written to the property.
    if (!(Object && Object->IsKindOf("CPackage"))) {
        CPackageManager* manager = CPackageManager::Instance();
        if (CPackage* package = manager ? manager->GetCurrentPackage() : nullptr) package->AddObject(object);
    }
    WriteReference(object);
}

void CPropertyValuePtrUI::WriteReference(CBaseClass* target) {
    if (ReadOnly) return;
    // WriteValue takes the address of the value. The value is itself a pointer, hence the address
    // of the parameter.
    WriteValue(&target);
}

void CPropertyValuePtrUI::OnOpen() {
    CBaseClass* target = nullptr;
    ReadValue(&target);
    if (!Window || !Window->BrowseBar) return;
    CPropertyBrowseBar* bar = Window->BrowseBar;
    // Opening from a multi-selection ends that selection and inspects the one target. Otherwise
    // the target is pushed as a history entry. A locked browse bar stops both.
    if (Window->MultiSelection) {
        if (bar->Locked) return;
        Window->MultiSelection = false;
        bar->Inspect(target);
        return;
    }
    if (Window->NoBrowsing || bar->Locked) return;
    // The row number is passed only for an element of an array; -1 stands for a plain property.
    bar->PushEntry(CPropertyHistoryEntry::kObject, target, Property,
                   Property->GetCategory() == kCategoryArray ? RowIndex : -1);
    bar->RefreshHistoryList();
}

// The text box gets what two square buttons leave over. With width 200 and Height 22 it is 156
// wide, the menu button starts at x + 156 and the open button at x + 178.
void CPropertyValuePtrUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    const int32_t h = Height;
    text->SetPosition(x, Y);
    text->SetSize(width - 2 * h, h);
    menuButton->SetPosition(x + width - 2 * h, Y);
    menuButton->SetSize(h, h);
    openButton->SetPosition(x + width - h, Y);
    openButton->SetSize(h, h);
}

void CPropertyValuePtrUI::SetTop(int32_t y) {
    Y = y;
    for (CWindow* w : {static_cast<CWindow*>(text), static_cast<CWindow*>(menuButton), static_cast<CWindow*>(openButton)})
        w->SetPosition(w->GetRelativeRect().left, y);
}

// ---- CPropertyValueArrayUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueArrayUI, CPropertyUI, false)
void CPropertyValueArrayUI::RegisterProperties(CClassInfo*) {}
CPropertyValueArrayUI::CPropertyValueArrayUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueArrayUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    summary = static_cast<CLabel*>(CLabel::CreateInstance());
    summary->Initialize();
    summary->SetDecoratorType(DECORATOR_SunkenThick);
    // The 5-pixel margin at the sides only: above and below it would leave less than a line of
    // text in a row's height, so the text is centred in the height instead.
    summary->marginX = 5;
    summary->Text().SetFlags(summary->Text().GetFlags() | CTextBuffer::kCentreVertical);
    AddControl(summary);
    openButton = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) openButton->ApplyStyle(shared->pushButton);
    openButton->Initialize();
    openButton->drawText = true;
    openButton->SetText("...");
    openButton->onClick.Bind(this, &CPropertyValueArrayUI::OnOpen);
    AddControl(openButton);
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueArrayUI::Uninitialize() {
    CWindow* b = openButton;
    CWindow* l = summary;
    ReleaseControl(b);
    ReleaseControl(l);
    openButton = nullptr;
    summary = nullptr;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

void CPropertyValueArrayUI::SetValuesEqual(bool equal, bool store) {
    StoreValuesEqual(equal, store);
    if (openButton) openButton->SetEnabled(equal);
}

// Shows type and element count, such as float[4], or float[#] when the selected objects differ.
// The count is 0 without an accessor or an object. Longer text is cut at 63 characters, and the
// comparison uses the cut text, so a long type name does not cause a SetText on each call.
void CPropertyValueArrayUI::Refresh() {
    IPropertyArrayAccessor* accessor = Property->GetArrayAccessor();
    const int32_t count = accessor && Object ? accessor->GetCount(Object) : 0;
    char buffer[64];
    if (ValuesEqual) std::snprintf(buffer, sizeof buffer, "%s[%d]", Property->GetTypeName().c_str(), count);
    else std::snprintf(buffer, sizeof buffer, "%s[%c]", Property->GetTypeName().c_str(), '#');
    if (summary->Text().GetText() != buffer) summary->SetText(buffer);
}

void CPropertyValueArrayUI::OnOpen() {
    if (!Window || !Window->BrowseBar) return;
    // The entry names the owning object and the array property, with -1 because no single element
    // is meant.
    Window->BrowseBar->PushEntry(CPropertyHistoryEntry::kArray, Object, Property, -1);
    Window->BrowseBar->RefreshHistoryList();
}

// One square button sits at the right end: with width 200 and Height 22 the summary is 178 wide
// and the button starts at x + 178.
void CPropertyValueArrayUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    summary->SetPosition(x, Y);
    summary->SetSize(width - Height, Height);
    openButton->SetPosition(x + width - Height, Y);
    openButton->SetSize(Height, Height);
}

void CPropertyValueArrayUI::SetTop(int32_t y) {
    Y = y;
    summary->SetPosition(summary->GetRelativeRect().left, y);
    openButton->SetPosition(openButton->GetRelativeRect().left, y);
}

}  // namespace brisko
