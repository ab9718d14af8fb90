#include "EditorInputProbe.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/CAsset.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/CClipboard.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/CObjectBrowser.h"
#include "editorbrowsers/CPackageBrowser.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "editorbrowsers/CSceneGraphFilterBar.h"
#include "editorbrowsers/CSceneGraphFilterCollection.h"
#include "editorcore/CActionModeBuildMesh.h"
#include "editorcore/CActionModeLinkToParent.h"
#include "editorcore/CContextualPopup.h"
#include "editortools/CPopupMenu.h"
#include "editorwindows/CBuildingBlockEditor.h"
#include "editorwindows/CDesktopManager.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "toolkit/CButton.h"
#include "app/CPlatformMouse.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CModeToolbar.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowTitleFrame.h"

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
        // A row's object by its name, or by its class when it has none.
        if (const std::string centre = RowCentre(list, item); object && !centre.empty())
            rows += "editor.objects.row." + (object->GetName().empty() ? object->GetClassName() : object->GetName()) +
                    "=" + centre + "\n";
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
    // Each button's centre, then "inside" when the whole button lies inside the program's window.
    const CWindowManager* manager = CWindowManager::Instance();
    const CIntRect window = manager && manager->GetRootWindow() ? manager->GetRootWindow()->GetAbsoluteRect() : CIntRect{};
    auto line = [&](CButton* button) {
        if (!button) return;
        const CIntRect& r = button->GetAbsoluteRect();
        const bool inside = r.left >= window.left && r.right <= window.right && r.top >= window.top && r.bottom <= window.bottom;
        out += "editor.mode.button." + button->Text().GetText() + "=" + ButtonText(button) + (inside ? " inside" : " outside") + "\n";
    };
    for (CButton* button : toolbar->ModeButtons) line(button);
    for (CButton* button : toolbar->GenericButtons) line(button);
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

std::string VectorText(const CVector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6f,%.6f,%.6f", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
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
        // The build-mesh mode's preview under the pointer: where it stands, or none.
        if (const auto* build = dynamic_cast<const CActionModeBuildMesh*>(context->GetActionModeObject())) {
            auto* preview = dynamic_cast<CSceneFrame*>(build->GetPreview());
            out += " preview=" + (preview ? VectorText(preview->GetWorldMatrix().GetTranslation()) : std::string("none"));
        }
    }
    return out + "\n";
}


// Where the close button of each open workspace window shows, keyed by the window's class.
std::string DescribeCloseButtons() {
    const CDesktopManager* desktop = CDesktopManager::Instance();
    if (!desktop) return {};
    std::string out;
    for (CWindow* window : desktop->GetOpenWindows())
        if (auto* frame = dynamic_cast<CWindowTitleFrame*>(window->GetDecorator());
            frame && frame->GetCloseButton() && window->IsVisible())
            out += "editor.close." + window->GetClassName() + "=" + ButtonText(frame->GetCloseButton()) + "\n";
    return out;
}

// Each titled panel on the desktop (the workspace's windows, the level and track editors): where a
// click on its caption raises it and whether it is the window found there ("top") or not ("under"),
// its rectangle, its maximise and close buttons and a point of its background that shows, then
// each button inside it with its place and reach: "hit" (a click there reaches it), "covered"
// (another window is found there), "off" (outside the program's window or the panel's client area)
// or "scrolled" (clipped by a list or view inside the panel). Also the desktop's part that the mode toolbar and the status panel leave free.
void CollectPanels(CWindow* window, std::vector<CWindow*>& panels) {
    for (CWindow* child : window->GetChildren()) {
        if (!child->IsVisible()) continue;
        if (child->GetDecoratorType() == DECORATOR_TitleFrame) panels.push_back(child);
        else CollectPanels(child, panels);
    }
}

void DescribePanelButtons(CWindowManager* manager, CWindow* panel, CWindow* window, const CIntRect& client,
                          std::string& out) {
    for (CWindow* child : window->GetChildren()) {
        if (!child->IsVisible() || (window == panel && child->IsNonClient())) continue;
        if (auto* button = dynamic_cast<CButton*>(child)) {
            const CIntRect& r = button->GetAbsoluteRect();
            const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            const CIntRect& root = manager->GetRootWindow()->GetAbsoluteRect();
            std::string reach;
            if (!root.Contains(x, y) || !client.Contains(x, y)) reach = "off";
            for (CWindow* up = button->GetParent(); reach.empty() && up && up != panel; up = up->GetParent())
                if (!up->GetAbsoluteRect().Contains(x, y)) reach = "scrolled";
            if (reach.empty()) {
                CWindow* hit = manager->FindWindowAt(x, y);
                while (hit && hit != button) hit = hit->GetParent();
                reach = hit ? "hit" : "covered";
            }
            const std::string& text = button->Text().GetText();
            const std::string label = text.empty() ? button->GetClassName() : text;
            out += label + "@" + PointText(x, y) + " " + reach + ";";
        }
        DescribePanelButtons(manager, panel, child, client, out);
    }
}

std::string DescribePanels() {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* root = manager ? manager->GetRootWindow() : nullptr;
    CEditionInterface* edition = CEditionInterface::Instance();
    if (!root || !edition) return {};
    const CIntRect free = edition->FreeDesktopArea();
    std::string out = "editor.free=" + PointText(free.left, free.top) + "," + PointText(free.right, free.bottom) +
                      "\neditor.panels=";
    std::vector<CWindow*> panels;
    CollectPanels(root, panels);
    for (CWindow* panel : panels) out += panel->Text().GetText() + ";";
    out += "\n";
    for (CWindow* panel : panels) {
        const CIntRect& r = panel->GetAbsoluteRect();
        const int32_t tx = r.left + std::min(60, r.Width() / 3), ty = r.top + 9;
        const std::string key = "editor.panel." + panel->Text().GetText();
        out += key + "=" + PointText(r.left, r.top) + "," + PointText(r.right, r.bottom) +
               " title=" + PointText(tx, ty) + (manager->FindWindowAt(tx, ty) == panel ? " top" : " under");
        if (auto* frame = dynamic_cast<CWindowTitleFrame*>(panel->GetDecorator()); frame && frame->GetSecondButton())
            out += " max=" + ButtonText(frame->GetSecondButton()) + " close=" + ButtonText(frame->GetCloseButton());
        CIntRect client;
        panel->GetClientRect(client);
        // A point of its own background that shows, where a click brings it up.
        std::string grab;
        for (int32_t y = client.top + 2; grab.empty() && y < client.bottom; y += 6)
            for (int32_t x = client.left + 2; grab.empty() && x < client.right; x += 10)
                if (manager->FindWindowAt(x, y) == panel) grab = PointText(x, y);
        out += " grab=" + (grab.empty() ? std::string("none") : grab);
        out += "\n" + key + ".buttons=";
        DescribePanelButtons(manager, panel, panel, client, out);
        out += "\n";
    }
    return out;
}

// An item's text without the node's address.
std::string ItemLabel(const CListBoxItem* item) {
    const size_t address = item->text.rfind(" (0x");
    return address == std::string::npos ? item->text : item->text.substr(0, address);
}

std::string ToggleText(CButton* toggle) { return ButtonText(toggle) + (toggle && toggle->down ? " down" : " up"); }

// The scene graph browser's tree: every item depth-first with its hidden and greyed marks, the
// rows as drawn (flat sorted or as a tree), and where the filter bar's toggles show, the
// categories keyed by label.
std::string DescribeSceneGraphTree() {
    const CDesktopManager* desktop = CDesktopManager::Instance();
    CSceneGraphBrowser* browser = desktop ? desktop->GetSceneGraphBrowser() : nullptr;
    if (!browser || !browser->Tree || !browser->FilterBar) return {};
    CListBox* tree = browser->Tree;
    tree->RebuildIfDirty();
    std::string out = "editor.tree.items=";
    for (CListBoxItem* item = tree->FirstItem(); item; item = CListBox::NextItem(item))
        out += ItemLabel(item) + (item->visible ? "" : " hidden") + (item->dimmed ? " greyed" : "") + ";";
    out += "\neditor.tree.rows=";
    for (const CListBoxItem* row : tree->Rows()) out += ItemLabel(row) + ";";
    out += std::string("\neditor.tree.flat=") + (tree->flat ? "1" : "0") + "\n";
    CSceneGraphFilterBar* bar = browser->FilterBar;
    out += "editor.tree.toggle.hidden=" + ToggleText(bar->FilterHiddenToggle) + "\neditor.tree.toggle.sort=" +
           ToggleText(bar->SortToggle) + "\n";
    for (size_t i = 0; i < bar->CategoryToggles.size() && i < bar->Categories.size(); ++i)
        if (bar->Categories[i])
            out += "editor.tree.toggle." + bar->Categories[i]->GetName() + "=" + ToggleText(bar->CategoryToggles[i]) +
                   "\n";
    return out;
}

// The asset browser's entries (class and name of each asset, the selected one marked) and
// where their captions in view show, its buttons, its open batch dialog, and the objects of the package
// it lists.
std::string DescribeAssetBrowser() {
    const CDesktopManager* desktop = CDesktopManager::Instance();
    CAssetBrowser* browser = desktop ? desktop->GetAssetBrowser() : nullptr;
    if (!browser) return {};
    std::string out = "editor.assets.entries=", captions;
    for (size_t i = 0; i < browser->Entries.size(); ++i) {
        CAsset* asset = browser->AssetOf(static_cast<int32_t>(i));
        out += ObjectText(asset) + (static_cast<int32_t>(i) == browser->SelectedEntry ? " selected" : "") + ";";
        // Captions scrolled out of the list's view are left out.
        const CWindow* list = browser->AssetList;
        if (CWindow* caption = browser->Entries[i].Caption; asset && caption && caption->IsVisible() && list) {
            const CIntRect& r = caption->GetAbsoluteRect();
            const CIntRect& view = list->GetAbsoluteRect();
            const int32_t y = (r.top + r.bottom) / 2;
            if (y > view.top && y < view.bottom)
                captions += "editor.assets.entry." + asset->GetName() + "=" + WindowCentre(caption) + "\n";
        }
    }
    out += "\n" + captions + DescribeButtons("editor.assets.button.", browser->Buttons) +
           DescribeFileDialog(browser->FileDialog);
    if (CPackage* package = browser->GetCurrentPackage()) {
        out += "editor.assets.package=" + package->GetName() + "\neditor.assets.objects=";
        for (int32_t i = 0; i < package->GetObjectCount() && i < kMaxProbedObjects; ++i)
            if (CBaseClass* object = package->GetObjectAt(i)) out += ObjectText(object) + ";";
        out += "\n";
    }
    return out;
}

// The main viewport's camera (eye, its right, up and forward axes, field of view, aspect, near
// and far planes), its client rectangle in the root window, and its grid's world place and Y
// axis: what a pick ray through a pixel is made of.
std::string DescribeViewportCamera() {
    const CEditionInterface* edition = CEditionInterface::Instance();
    CViewportWindow* window = edition ? edition->GetMainViewportWindow() : nullptr;
    CViewport* viewport = window ? window->GetViewport() : nullptr;
    CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
    if (!camera) return {};
    const CMatrix& m = camera->GetCameraMatrix();
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " fov=%.7f aspect=%.7f near=%.7f far=%.7f",
                  static_cast<double>(camera->GetFOV()), static_cast<double>(camera->GetAspect()),
                  static_cast<double>(camera->GetNearPlane()), static_cast<double>(camera->GetFarPlane()));
    CIntRect client;
    window->GetClientRect(client);
    std::string out = "editor.camera=eye=" + VectorText(m.GetTranslation()) + " right=" + VectorText(m.GetAxis(0)) +
                      " up=" + VectorText(m.GetAxis(1)) + " forward=" + VectorText(m.GetAxis(2)) + numbers +
                      "\neditor.viewport.client=" + PointText(client.left, client.top) + "," +
                      PointText(client.right, client.bottom) + "\n";
    if (CBaseClass* slot = viewport->GetEditorGrid(); slot && slot->IsKindOf("CSceneFrame")) {
        const CMatrix& world = static_cast<CSceneFrame*>(slot)->GetWorldMatrix();
        out += "editor.grid=" + VectorText(world.GetTranslation()) + " normal=" + VectorText(world.GetAxis(1)) + "\n";
    }
    return out;
}

// The building-block editor's grid level box: where it shows and its text.
std::string DescribeGridLevel() {
    const CDesktopManager* desktop = CDesktopManager::Instance();
    if (!desktop) return {};
    for (CWindow* window : desktop->GetOpenWindows())
        if (auto* editor = dynamic_cast<CBuildingBlockEditor*>(window); editor && editor->LevelEdit)
            return "editor.gridlevel=" + WindowCentre(editor->LevelEdit) + " " + editor->LevelEdit->Text().GetText() +
                   "\n";
    return {};
}
}  // namespace

std::string DescribeEditorInputPlaces() {
    return DescribePackageBrowser() + DescribeObjectBrowser() + DescribeModeButtons() + DescribePopupRows() +
           DescribeInputState() + DescribeCloseButtons() + DescribeSceneGraphTree() + DescribeAssetBrowser() +
           DescribeViewportCamera() + DescribeGridLevel() + DescribePanels();
}

}  // namespace brisko
