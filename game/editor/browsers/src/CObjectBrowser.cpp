/*
 * Lists the registered objects of a chosen class and lets the user inspect, create or copy them.
 * ListObjectsOfClass fills the rows of Objects and the references in m_listed together, and each
 * row carries the index of its reference as data. The actions on a row go through CurrentObject,
 * which looks the object up by that index. When a listed object dies, OnReferenceCleared dims its
 * row.
 */
#include "editorbrowsers/CObjectBrowser.h"

#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/Converters.h"
#include "core/ReportingHooks.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/CClipboard.h"
#include "editorbrowsers/ObjectLabel.h"
#include "editorcore/CEditionInterface.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CObjectBrowser, CWindow, false)
void CObjectBrowser::RegisterProperties(CClassInfo*) {}

CObjectBrowser::CObjectBrowser() : m_listed(this, this) { BRISKO_CONSTRUCT_CLASS(); }

Result CObjectBrowser::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    if (CWindowShared* shared = CWindowShared::Instance()) SetBackgroundColor(shared->panelBackground);

    ClassChooser = static_cast<CComboBox*>(CComboBox::CreateInstance());
    ClassChooser->Initialize();
    ClassChooser->onSelectionChanged.Bind(this, &CObjectBrowser::ListObjectsOfClass);
    ClassChooser->editBox->SetReadOnly(false);
    AddChild(ClassChooser, false);
    // The class pointer travels as item data and is cast back when a class is listed or an object
    // is created. The chooser is filled only here, so classes registered later do not appear in
    // it.
    for (const auto& [name, info] : CObjectRegistry::Get()->GetClasses())
        ClassChooser->AddItem(-1, name, reinterpret_cast<uintptr_t>(info));

    Objects = static_cast<CListBox*>(CListBox::CreateInstance());
    Objects->Initialize();
    Objects->onItemActivated.BindFunction([this](int32_t) { OnSelect(); });
    AddChild(Objects, false);

    Buttons = CButtonsBar::CreateBrowserBar(this);
    Buttons->AddButton("Select")->onClick.Bind(this, &CObjectBrowser::OnSelect);
    Buttons->AddButton("Create")->onClick.Bind(this, &CObjectBrowser::OnCreate);
    Buttons->AddButton("Copy")->onClick.Bind(this, &CObjectBrowser::OnCopy);
    return kOk;
}

Result CObjectBrowser::Uninitialize() {
    // The references go first, so an object that dies while the controls are taken down no longer
    // calls back here.
    m_listed.Clear();
    for (CWindow** child : {reinterpret_cast<CWindow**>(&Buttons), reinterpret_cast<CWindow**>(&Objects),
                            reinterpret_cast<CWindow**>(&ClassChooser)}) {
        if (!*child) continue;
        (*child)->Uninitialize();
        *child = nullptr;
    }
    return CWindow::Uninitialize();
}

void CObjectBrowser::OnResize(int32_t width, int32_t height) {
    // Covers a resize that comes before Initialize has made the controls or after Uninitialize has
    // dropped them.
    if (!ClassChooser || !Objects || !Buttons) return;
    ClassChooser->SetPosition(5, 3);
    ClassChooser->SetSize(width - 10, 22);
    Objects->SetPosition(5, 27);
    // At a height of 200 the list runs from 27 to 161 and the button bar from 165 to 187.
    Objects->SetSize(width - 10, height - 66);
    Buttons->SetPosition(5, height - 35);
    Buttons->SetSize(width - 10, 22);
}

void CObjectBrowser::OnMouseWheel(int32_t steps, uint32_t flags) {
    if (Objects) Objects->OnMouseWheel(steps, flags);
}

std::string CObjectBrowser::ItemText(CBaseClass* object) { return ObjectListLabel(object); }

void CObjectBrowser::AppendObject(CBaseClass* object) {
    // The count before adding is the index the new reference gets. Reference and row must be added
    // as a pair, or later rows would lead to the wrong object.
    const size_t index = m_listed.Count();
    m_listed.Add(object);
    Objects->AddItem(-1, ItemText(object), index, nullptr, nullptr);
}

void CObjectBrowser::ListObjectsOfClass() {
    if (!Objects) return;
    // Both are cleared together because the indices start again at 0. This also happens when no
    // class is chosen, which leaves the list empty.
    Objects->Clear();
    m_listed.Clear();
    const int32_t chosen = ClassChooser ? ClassChooser->GetSelection() : -1;
    if (chosen < 0) return;
    auto* info = reinterpret_cast<CClassInfo*>(ClassChooser->dropList->GetItemData(chosen));
    if (!info) return;
    const CObjectRefArray objects = CObjectRegistry::Get()->GetObjectsOfClass(info->GetClassName());
    // Null entries are skipped, so the index stored in a row can be lower than i.
    for (size_t i = 0; i < objects.Count(); ++i)
        if (CBaseClass* object = objects[i]) AppendObject(object);
}

void CObjectBrowser::OnReferenceCleared(CBaseClass*, int32_t index) {
    // The row stays (rows map to references by position) but shows that its object is gone.
    if (!Objects || index < 0) return;
    if (CListBoxItem* item = Objects->FindItemByData(static_cast<uintptr_t>(index))) item->dimmed = true;
}

CBaseClass* CObjectBrowser::ObjectAt(int32_t row) const {
    if (!Objects || !Objects->GetItem(row)) return nullptr;
    // The row's data is used rather than the row number, and an index beyond the references gives
    // null instead of reading past the end.
    const uintptr_t index = Objects->GetItemData(row);
    return index < m_listed.Count() ? m_listed[index] : nullptr;
}

CBaseClass* CObjectBrowser::CurrentObject() const {
    return Objects ? ObjectAt(CListBox::RowOf(Objects->currentItem)) : nullptr;
}

void CObjectBrowser::OnSelect() {
    // A row whose object died selects nothing: its address would be freed memory.
    CBaseClass* object = CurrentObject();
    if (!object) return;
    if (CEditionInterface* edition = CEditionInterface::Instance()) edition->SelectObject(object);
    Inspect(object);
}

void CObjectBrowser::OnCreate() {
    const int32_t chosen = ClassChooser ? ClassChooser->GetSelection() : -1;
    if (chosen < 0 || !Objects) return;
    auto* info = reinterpret_cast<CClassInfo*>(ClassChooser->dropList->GetItemData(chosen));
    if (!info) return;
    CClassInfo::Factory factory = info->GetFactory();
    // A class without a factory and a factory that returns null are treated alike: both end in the
    // warning, before any package or list is touched.
    CBaseClass* object = factory ? factory() : nullptr;
    if (!object) {
        Warn(("Warning: " + info->GetClassName() + " is abstract; no object of it can be created.").c_str());
        return;
    }
    object->Initialize();
    CPackageManager* packages = CPackageManager::Instance();
    // Without a current package new objects join the default one.
    CPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    if (!package && packages) package = packages->GetDefaultPackage();
    if (package) package->AddObject(object);
    else Warn(("Warning: no package holds the new " + info->GetClassName() + ".").c_str());
    // Adds one row instead of listing the class again, so the existing rows keep their indices and
    // their dimmed state.
    AppendObject(object);
}

void CObjectBrowser::OnCopy() {
    CBaseClass* object = CurrentObject();
    if (!object) return;
    // GetInstance creates the clipboard on the first copy, where Instance could return null.
    CClipboard::GetInstance()->PutObject(object);
}

}  // namespace brisko
