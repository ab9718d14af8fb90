#pragma once
// Lists every registered class and, for the chosen class, its live objects (derived classes
// included); selects, creates or copies the chosen object.
#include <cstdint>
#include <string>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CButtonsBar;
class CComboBox;
class CListBox;

class CObjectBrowser : public CWindow, private IRefListener {
    BRISKO_REFLECTED_CLASS(CObjectBrowser, CWindow)
public:
    CObjectBrowser();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    void OnMouseWheel(int32_t steps, uint32_t flags) override;
    // Children are not updated.
    void Update(float) override {}

    void ListObjectsOfClass();
    void OnSelect();
    void OnCreate();
    void OnCopy();

    // The label of a listed object: its pointer text and its full-width address.
    static std::string ItemText(CBaseClass* object);
    // The object of a row, none when the row does not exist or its object died.
    CBaseClass* ObjectAt(int32_t row) const;

    // Shows an object in the workspace's property window; set by the workspace.
    CDelegate<void(CBaseClass*)> Inspect;
    CComboBox* ClassChooser = nullptr;
    CListBox* Objects = nullptr;
    CButtonsBar* Buttons = nullptr;

private:
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    void AppendObject(CBaseClass* object);
    CBaseClass* CurrentObject() const;

    // One reference per row (row i holds the index i): a listed object that dies reads as none.
    CObjectRefArray m_listed;
};

}  // namespace brisko
