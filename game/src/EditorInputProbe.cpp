#include "EditorInputProbe.h"

#include <cstdio>
#include <string>

#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/CClipboard.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/CObjectBrowser.h"
#include "editorbrowsers/CPackageBrowser.h"
#include "editorcore/CActionModeLinkToParent.h"
#include "editorcore/CContextualPopup.h"
#include "editortools/CPopupMenu.h"
#include "editorwindows/CDesktopManager.h"
#include "scene/CSceneFrame.h"
#include "toolkit/CButton.h"
#include "app/CPlatformMouse.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CModeToolbar.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

namespace {

constexpr int32_t kMaxProbedObjects = 64;

std::string PointText(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }

// The centre of a row in the root window's pixels, empty when the row is scrolled out of view.
std::string RowCentre(CListBox* list, const CListBoxItem* item) {
    list->RebuildIfDirty();
    const int32_t shown = CListBox::RowOf(item) - list->firstVisibleRow;
    if (!item || shown < 0 || shown >= list->visibleRowCount) return {};
    CIntRect client;
    list->GetClientRect(client);
    return PointText(client.left + client.Width() / 2, client.top + shown * list->rowHeight + list->rowHeight / 2);
}

// The middle of a row's text (where a click selects it in a list that selects on the text only) in
// the root window's pixels, empty when the row is scrolled out of view.
std::string RowTextPoint(CListBox* list, const CListBoxItem* item) {
    const std::string centre = RowCentre(list, item);
    if (centre.empty() || item->textRight <= item->textLeft) return centre;
    CIntRect client;
    list->GetClientRect(client);
    return PointText(client.left + list->scrollX + (item->textLeft + item->textRight) / 2,
                     std::stoi(centre.substr(centre.find(',') + 1)));
}

std::string ButtonText(CButton* button) {
    if (!button) return "none";
    const CIntRect& r = button->GetAbsoluteRect();
    return PointText((r.left + r.right) / 2, (r.top + r.bottom) / 2) + (button->IsEnabled() ? " enabled" : " disabled");
}

std::string ObjectText(CBaseClass* object) {
    return object ? object->GetClassName() + ":" + object->GetName() : "none";
}

std::string WindowCentre(CWindow* window) {
    const CIntRect& r = window->GetAbsoluteRect();
    return PointText((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Where each button of a buttons bar shows, and whether it is enabled, keyed by its caption.
std::string DescribeButtons(const std::string& prefix, CButtonsBar* bar) {
    std::string out;
    if (!bar) return out;
    for (CWindow* window : bar->LaidOutButtons())
        if (auto* button = dynamic_cast<CButton*>(window))
            out += prefix + button->Text().GetText() + "=" + ButtonText(button) + "\n";
    return out;
}

// An open file dialog: its directory, its rows (and where those in view show, keyed by name), the
// chosen names, the recent directories and where the name field and the buttons show.
std::string DescribeFileDialog(CFileDialog* dialog) {
    if (!dialog || !dialog->FileList || !dialog->FileNameField || !dialog->RecentDirectories) return {};
    CListBox* list = dialog->FileList;
    std::string out = "editor.dialog=" + dialog->CurrentPath.directory + "\neditor.dialog.rows=", rows;
    for (CListBoxItem* item = list->FirstItem(); item; item = CListBox::NextItem(item)) {
        out += item->text + (item->selected ? " selected" : "") + ";";
        if (const std::string at = RowTextPoint(list, item); !at.empty())
            rows += "editor.dialog.row." + item->text + "=" + at + "\n";
    }
    out += "\n" + rows + "editor.dialog.chosen=";
    for (const std::string& name : dialog->ChosenNames) out += name + ";";
    out += "\neditor.dialog.recent=";
    for (CListBoxItem* item = dialog->RecentDirectories->dropList->FirstItem(); item; item = CListBox::NextItem(item))
        out += item->text + ";";
    out += "\neditor.dialog.name=" + WindowCentre(dialog->FileNameField) + " " +
           dialog->FileNameField->Text().GetText() +
           "\neditor.dialog.ok=" + ButtonText(dialog->OkButton) + "\neditor.dialog.cancel=" +
           ButtonText(dialog->CancelButton) + "\n";
    return out;
}

// The package browser's rows (with the current row, the package's modified state and the row's
// modified mark), where each row and the Save button show, and the current package's objects.
std::string DescribePackageBrowser() {
    const CDesktopManager* desktop = CDesktopManager::Instance();
    CPackageBrowser* browser = desktop ? desktop->GetPackageBrowser() : nullptr;
    if (!browser || !browser->Packages) return {};
    CListBox* list = browser->Packages;
    std::string out = "editor.packages=", rows;
    for (CListBoxItem* item = list->FirstItem(); item; item = CListBox::NextItem(item)) {
        const auto* package = reinterpret_cast<const CPackage*>(item->userData);
        out += item->text + (item == list->currentItem ? " current" : "") +
               (package && package->IsModified() ? " modified" : "") + (item->iconPart ? " marked" : "") + ";";
        if (const std::string centre = RowCentre(list, item); !centre.empty())
            rows += "editor.package.row." + item->text + "=" + centre + "\n";
    }
    out += "\n" + rows + "editor.package.save=" + ButtonText(browser->SaveButton) + "\n" +
           DescribeButtons("editor.package.button.", browser->Buttons) + DescribeFileDialog(browser->FileDialog);
    if (CPackage* package = browser->CurrentPackage()) {
        // Class and name of each object, and where the scene frames stand in the world.
        out += "editor.package.objects=";
        for (int32_t i = 0; i < package->GetObjectCount() && i < kMaxProbedObjects; ++i) {
            CBaseClass* object = package->GetObjectAt(i);
            if (!object) continue;
            out += object->GetClassName() + ":" + object->GetName();
            if (auto* frame = dynamic_cast<CSceneFrame*>(object)) {
                const CVector3 p = frame->GetWorldMatrix().GetTranslation();
                char text[64];
                std::snprintf(text, sizeof text, "@%.2f,%.2f,%.2f", p.x, p.y, p.z);
                out += text;
            }
            out += ";";
        }
        out += "\n";
    }
    return out;
}

// The object browser's chosen class and its rows (class and name of each row's object, "none"
// once it died, the current row marked), where the chooser, the rows in view and the buttons
// show, and what the clipboard holds.
std::string DescribeObjectBrowser() {
    const CDesktopManager* desktop = CDesktopManager::Instance();
    CObjectBrowser* browser = desktop ? desktop->GetObjectBrowser() : nullptr;
    if (!browser || !browser->Objects || !browser->ClassChooser || !browser->ClassChooser->editBox) return {};
    CListBox* list = browser->Objects;
    std::string out = "editor.objects.class=" + browser->ClassChooser->editBox->Text().GetText() +
                      "\neditor.objects.chooser=" + WindowCentre(browser->ClassChooser->editBox) +
                      "\neditor.objects=";
    std::string rows;
    for (CListBoxItem* item = list->FirstItem(); item; item = CListBox::NextItem(item)) {
        CBaseClass* object = browser->ObjectAt(CListBox::RowOf(item));
        out += ObjectText(object) + (item == list->currentItem ? " current" : "") + ";";
        if (const std::string centre = RowCentre(list, item); object && !object->GetName().empty() && !centre.empty())
            rows += "editor.objects.row." + object->GetName() + "=" + centre + "\n";
    }
    out += "\n" + rows + DescribeButtons("editor.objects.button.", browser->Buttons);
    if (const CClipboard* clipboard = CClipboard::Instance())
        out += "editor.clipboard=" + ObjectText(clipboard->GetObject()) + "\n";
    return out;
}

// Where the mode toolbar's mode buttons show, keyed by caption.
std::string DescribeModeButtons() {
    const CEditionInterface* edition = CEditionInterface::Instance();
    CModeToolbar* toolbar = edition ? edition->GetModeToolbar() : nullptr;
    std::string out;
    if (!toolbar) return out;
    for (CButton* button : toolbar->ModeButtons)
        if (button) out += "editor.mode.button." + button->Text().GetText() + "=" + ButtonText(button) + "\n";
    return out;
}

// Where each row of the shown contextual menu is.
std::string DescribePopupRows() {
    const CContextualPopup* popup = CContextualPopup::Instance();
    const CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
    if (!menu || !menu->IsShown() || !menu->GetList()) return {};
    CListBox* list = menu->GetList();
    std::string out;
    for (CListBoxItem* item = list->FirstItem(); item; item = CListBox::NextItem(item))
        if (const std::string centre = RowCentre(list, item); !centre.empty())
            out += "editor.popup.row." + std::to_string(CListBox::RowOf(item)) + "=" + centre + " " + item->text + "\n";
    return out;
}

std::string ClassOf(const CBaseClass* object) { return object ? object->GetClassName() : std::string("none"); }

// A window's class and place in the root window, then its parents' classes.
std::string WindowText(CWindow* window) {
    if (!window) return "none";
    const CIntRect& r = window->GetAbsoluteRect();
    std::string out = window->GetClassName() + "@" + PointText(r.left, r.top) + ":" + PointText(r.right, r.bottom);
    for (CWindow* up = window->GetParent(); up; up = up->GetParent()) out += "<" + up->GetClassName() + ":" + up->GetName();
    return out;
}

// Where the toolkit sends the pointer's input: the focus, hovered and modal windows, the window
// under the pointer, the toolkit's and the platform mouse's captures, and the action mode (with
// whether a link drag is under way).
std::string DescribeInputState() {
    CWindowManager* manager = CWindowManager::Instance();
    if (!manager) return {};
    std::string out = "editor.input=focus=" + ClassOf(manager->GetFocusWindow()) +
                      " hovered=" + ClassOf(manager->GetHoveredWindow()) + " modal=" + ClassOf(manager->GetModalWindow()) +
                      " captured=" + (manager->IsCaptured() ? "1" : "0");
    if (const CPlatformMouse* mouse = CPlatformMouse::Instance())
        out += " under=" + WindowText(manager->FindWindowAt(mouse->PositionX, mouse->PositionY)) +
               " drag=" + (mouse->IsCaptured() ? "1" : "0");
    const CEditionInterface* edition = CEditionInterface::Instance();
    if (const CEditionContext* context = edition ? edition->GetEditionContext() : nullptr) {
        out += " action=" + ClassOf(context->GetActionModeObject());
        if (const auto* link = dynamic_cast<const CActionModeLinkToParent*>(context->GetActionModeObject()))
            out += std::string(" dragging=") + (link->Dragging ? "1" : "0");
    }
    return out + "\n";
}

}  // namespace

std::string DescribeEditorInputPlaces() {
    return DescribePackageBrowser() + DescribeObjectBrowser() + DescribeModeButtons() + DescribePopupRows() +
           DescribeInputState();
}

}  // namespace brisko
