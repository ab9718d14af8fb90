/*
 * Installs the editor into the game: it registers the editor's classes and services, points two
 * level hooks at the wall editors and adds text sections to the game state probe. Two of those
 * sections are built here, one for the workspace, viewport, scene and contextual menu, the other
 * for the track and level editors. Both assemble their text from small helpers that return pieces
 * of key=value lines, which the caller joins. The helpers keep no state of their own; they read
 * live objects through singletons and the object id table at the moment of the call. A missing
 * object shortens the text or is written as a word such as none, so the probe can run before an
 * editor window exists.
 */
#include "EditorWiring.h"

#include "EditorInputProbe.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorcore/CContextualPopup.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/EditorServices.h"
#include "editorproperties/PropertyClasses.h"
#include "editortools/CPopupMenu.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/EditorWindowClasses.h"
#include "shell/CGame.h"
#include "app/CPlatformKeyboard.h"
#include "core/CObjectIdTable.h"
#include "editorwall/CLevelEditor.h"
#include "editorwall/CShapeSelectionDialog.h"
#include "editorwall/CTrackEditorPositionEdition.h"
#include "editorwall/TrackEditorItemDialogs.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CPickupObject.h"
#include "wallgems/CSplineGemManager.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "editorwall/CTrackEditorTimeline.h"
#include "editorwall/EditorWallClasses.h"
#include "editorwall/TrackEditorInfoDialogs.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"
#include "toolkit/CButton.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CSlider.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "wall/CLevelData.h"
#include "wallgame/GameStateProbe.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallShapes.h"
#include "wallobjects/WallTracks.h"

namespace brisko {

namespace {

// Bounds the scene walk in DescribeEditor. The count rises for frames that got an editor.at line,
// so a frame that does not project to the screen is still described without using up the
// allowance.
constexpr int32_t kMaxProbedFrames = 32;

// Labels an object by its name, or by its class when it has none, so that a list entry is not
// blank. The pointer is dereferenced at once, so callers test for null first.
std::string NameOf(const CBaseClass* object) {
    return object->GetName().empty() ? object->GetClassName() : object->GetName();
}

// The rows of a drop-down list, each followed by ';', and the selected row.
std::string ComboRows(const CComboBox* list) {
    std::string out;
    // A list without a drop window gives no rows but still reports its selection, while a null
    // list gives just " selected=-1". Two rows A and B come out as "A;B;" before the selection.
    if (list && list->dropList)
        for (CListBoxItem* item = list->dropList->FirstItem(); item; item = CListBox::NextItem(item))
            out += item->text + ";";
    return out + " selected=" + std::to_string(list ? list->GetSelection() : -1);
}

// The order is left, top, right, bottom without spaces, so a rectangle from 10,20 to 110,40 reads
// "10,20,110,40". Readers of the probe depend on that order.
std::string RectText(const CIntRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Where a drop-down list sits in the root window, and its open list with the row height when shown.
std::string ComboPlace(const std::string& key, const CComboBox* list) {
    // A missing or hidden list adds no line at all, unlike ComboRows, which writes its rows
    // whether or not the list shows. The absence of the .rect key therefore means there is nothing
    // to click.
    if (!list || !list->IsVisible()) return {};
    std::string out = key + ".rect=" + RectText(list->GetAbsoluteRect()) + "\n";
    // The window the pointer finds on the drop button, and the one it hovers.
    if (CWindowManager* manager = CWindowManager::Instance(); manager && list->dropButton) {
        // The hit test uses the middle of the drop button with integer division: edges at 100 and
        // 119 give 109.
        const CIntRect& button = list->dropButton->GetAbsoluteRect();
        const CWindow* hit = manager->FindWindowAt((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        const CWindow* hovered = manager->GetHoveredWindow();
        // The word "button" means the pointer would reach the drop button itself. Another name is
        // the window found there instead, and "none" means no window was found.
        out += key + ".hit=" + (hit == list->dropButton ? std::string("button") : hit ? NameOf(hit) : "none") +
               " hovered=" + (hovered == list->dropButton ? std::string("button") : hovered ? NameOf(hovered) : "none") +
               "\n";
        // A modal window can explain why the button is not the one found, so its place, visibility
        // and parent are written alongside. Without a modal window the line is left out.
        if (const CWindow* modal = manager->GetModalWindow())
            out += key + ".modal=" + NameOf(modal) + " " + RectText(modal->GetAbsoluteRect()) +
                   (modal->IsVisible() ? " shown" : " hidden") +
                   " parent=" + (modal->GetParent() ? NameOf(modal->GetParent()) : std::string("none")) + "\n";
    }
    // The row height goes with the open list's rectangle so that the reader can work out where a
    // given row lies without knowing the list's layout.
    if (list->dropList && list->dropList->IsVisible())
        out += key + ".drop=" + RectText(list->dropList->GetAbsoluteRect()) + " row=" +
               std::to_string(list->dropList->rowHeight) + "\n";
    return out;
}

// The wall records of the track as stored: class, time and offset, category and shape.
std::string DescribeTrackWalls(const CTrackEditorTimeline& timeline) {
    // The key is written even when there is no track or no wall, so an empty value means nothing
    // is stored. A wall at time 12.5 with offset 0 adds its class name, then ":12.500+0.000", then
    // its shape if it has one, then ";".
    std::string out = "editor.track.walls=";
    if (const CWallTrackData* track = timeline.GetWallTrackData())
        for (int32_t i = 0; i < track->GetWallDataCount(); ++i)
            if (const CWallData* wall = track->GetWallDataAt(i)) {
                char times[48];
                std::snprintf(times, sizeof times, ":%.3f+%.3f", static_cast<double>(wall->GetTime()),
                              static_cast<double>(wall->GetTimeOffset()));
                out += wall->GetClassName() + times;
                // Category and shape exist on this kind of wall record; for others the cast gives
                // null and the entry ends after the offset.
                if (const auto* shaped = dynamic_cast<const CShortWallTrackData*>(wall))
                    out += ":" + shaped->GetCategory() + "/" + shaped->GetShapeName();
                out += ";";
            }
    return out + "\n";
}

// Gives the point to click for a window, which must not be null. Halves are cut by integer
// division, so edges at 10 and 25 give 17.
std::string CentreOf(const CWindow* window) {
    const CIntRect& r = window->GetAbsoluteRect();
    return std::to_string((r.left + r.right) / 2) + "," + std::to_string((r.top + r.bottom) / 2);
}

// A null reference becomes "none" so that the colon-separated fields of a record keep their number
// and order.
std::string IdOf(const CBaseClass* object) { return object ? object->GetId() : std::string("none"); }

// The gem, spline gem and bumper records of the level's managers as stored: start time and
// offset, position, look, and a spline's run (count, spacing, gradient, gem scale, animation and
// its scale).
std::string DescribeTrackRecords(const CTrackEditorTimeline& timeline) {
    // Records follow by kind, G for gems, then S for spline gems, then B for bumpers, and within a
    // kind in the order the manager stores them. A null manager or a null record is skipped.
    std::string out = "editor.track.records=";
    // "K:start+offset:x,y:"
    auto timed = [](char kind, float start, float offset, float x, float y) {
        // A gem starting at 12.5 with offset 0.25 at -1,0.5 gives "G:12.500+0.250:-1.000,0.500:".
        // The closing colon is there because gems and splines append further fields.
        char text[96];
        std::snprintf(text, sizeof text, "%c:%.3f+%.3f:%.3f,%.3f:", kind, static_cast<double>(start),
                      static_cast<double>(offset), static_cast<double>(x), static_cast<double>(y));
        return std::string(text);
    };
    if (const CPickupManager* gems = timeline.GetPickupManager())
        for (int32_t i = 0; i < gems->GetPickupsDataCount(); ++i)
            if (const CPickupData* gem = gems->GetPickupsDataAt(i))
                out += timed('G', gem->GetStartTime(), gem->GetTimeOffset(), gem->GetPositionX(), gem->GetPositionY()) +
                       IdOf(gem->GetPickupVisual()) + ";";
    if (const CSplineGemManager* splines = timeline.GetSplineGemManager())
        for (int32_t i = 0; i < splines->GetSplineGemsDataCount(); ++i)
            if (const CSplineGemData* spline = splines->GetSplineGemsDataAt(i)) {
                const CVector3 scale = spline->GetAnimationScale();
                char run[128];
                // Five gems 0.1 apart with the gradient on and all scales at 1 give
                // "5:0.100:1:1.000:1.000,1.000,1.000:". The last three numbers are the animation
                // scale's x, y and z.
                std::snprintf(run, sizeof run, "%d:%.3f:%d:%.3f:%.3f,%.3f,%.3f:", spline->GetGemCount(),
                              static_cast<double>(spline->GetTimeBetweenTwoGems()), spline->GetColorGradient() ? 1 : 0,
                              static_cast<double>(spline->GetGemScale()), static_cast<double>(scale.x),
                              static_cast<double>(scale.y), static_cast<double>(scale.z));
                // The position is the spline's start point. The run text already ends with a
                // colon, so the visual's id follows directly, then the animation's id.
                out += timed('S', spline->GetStartTime(), spline->GetTimeOffset(), spline->GetStartPositionX(),
                             spline->GetStartPositionY()) +
                       run + IdOf(spline->GetPickupVisual()) + ":" + IdOf(spline->GetSplineGemAnimation()) + ";";
            }
    // Bumper records carry no look here, so the entry ends with the colon from the shared prefix
    // and then the semicolon, as in ":;".
    if (const CBumperManager* bumpers = timeline.GetBumperManager())
        for (int32_t i = 0; i < bumpers->GetBumpersDataCount(); ++i)
            if (const CBumperData* bumper = bumpers->GetBumpersDataAt(i))
                out += timed('B', bumper->GetStartTime(), bumper->GetTimeOffset(), bumper->GetPositionX(), bumper->GetPositionY()) + ";";
    return out + "\n";
}

// A null or hidden box gives an empty string rather than a line with no value, so the key appears
// just when the box can be clicked. The centre comes first and the text runs to the end of the
// line.
std::string EditText(const std::string& key, const CEdit* edit) {
    return edit && edit->IsVisible() ? key + "=" + CentreOf(edit) + " text=" + edit->Text().GetText() + "\n" : std::string();
}

// The shown item dialog (gem, spline gem or bumper) and the shape list: the item-type list, the
// add button, the position fields, the look list, the spline's gem count; the shape categories
// and the shapes listed with their places; the walls the level has built.
std::string DescribeItemDialogs(const CTrackEditor& editor) {
    std::string out = ComboPlace("editor.track.typelist", editor.GetItemTypeSelector());
    if (editor.GetItemTypeSelector()) out += "editor.track.types=" + ComboRows(editor.GetItemTypeSelector()) + "\n";
    // The three dialogs write the same editor.item keys, so the keys do not tell which dialog is
    // open, and two shown together would repeat them. An empty slot or a dialog of another kind
    // fails the cast and is skipped.
    for (int32_t slot : {CTrackEditor::DIALOG_Gem, CTrackEditor::DIALOG_SplineGem, CTrackEditor::DIALOG_Bumper}) {
        auto* dialog = dynamic_cast<CTrackEditorItemDialog*>(editor.GetDialog(slot));
        if (!dialog || !dialog->IsVisible()) continue;
        // The panel is tested as well as the button, so a button marked visible inside a hidden
        // panel is not offered as a place to click.
        if (dialog->AddButton && dialog->AddButton->IsVisible() && dialog->AddPanel && dialog->AddPanel->IsVisible())
            out += "editor.item.add=" + CentreOf(dialog->AddButton) + "\n";
        // Each coordinate box is still tested by EditText, so one can be missing while the other
        // is listed.
        if (dialog->EditPanel && dialog->EditPanel->IsVisible() && dialog->PositionPanel) {
            out += EditText("editor.item.x", dialog->PositionPanel->XField);
            out += EditText("editor.item.y", dialog->PositionPanel->YField);
        }
        // The look list belongs to the concrete dialog class, not to the shared base, which is why
        // the dialog is cast again here and once more for splines. The rows are written even when
        // ComboPlace adds nothing.
        if (auto* gem = dynamic_cast<CTrackEditorGemEditionDialog*>(dialog); gem && gem->EditPanel && gem->EditPanel->IsVisible())
            out += ComboPlace("editor.item.visuallist", gem->VisualList) + "editor.item.visuals=" + ComboRows(gem->VisualList) + "\n";
        if (auto* spline = dynamic_cast<CTrackEditorSplineGemEditionDialog*>(dialog);
            spline && spline->EditPanel && spline->EditPanel->IsVisible()) {
            out += ComboPlace("editor.item.visuallist", spline->VisualList) + "editor.item.visuals=" + ComboRows(spline->VisualList) + "\n";
            // The number of gems belongs to the spline dialog alone among the fields read here;
            // the other dialogs leave this key out.
            out += EditText("editor.item.gemcount", spline->GemCountEdit);
        }
    }
    if (auto* shapes = dynamic_cast<CShapeSelectionDialog*>(editor.GetDialog(CTrackEditor::DIALOG_ShapeList));
        shapes && shapes->IsVisible()) {
        out += ComboPlace("editor.shapes.categorylist", shapes->CategoryList);
        out += "editor.shapes.categories=" + ComboRows(shapes->CategoryList) + "\n";
        out += "editor.shapes.rendered=" + std::to_string(shapes->GetRenderedThumbnails()) + "\n";
        out += "editor.shapes.rows=";
        // Taking the address works because GetAbsoluteRect hands back a reference. A null pointer
        // stands for a dialog without a list view, in which case the rows are named but get no
        // places.
        const CIntRect* view = shapes->ShapeView ? &shapes->ShapeView->GetAbsoluteRect() : nullptr;
        // Rows without a label are passed over, so the position of an entry in this text need not
        // equal its row number. The selected value at the end is the dialog's own number.
        for (const CShapeSelectionDialog::Row& row : shapes->GetRows())
            if (row.label) {
                const CIntRect& r = row.label->GetAbsoluteRect();
                // A row's place is given when its middle lies more than two pixels inside the
                // view: with the view from 100 to 300, y must be 103 to 297. Rows scrolled out or
                // cut at the edge keep their name without "@". The x is 20 pixels in from the
                // label's left edge.
                const int32_t y = (r.top + r.bottom) / 2;
                // The mark after the text tells whether the row has an image ("+") or not ("-").
                out += row.label->Text().GetText() + (row.image ? "+" : "-");
                // Where a click reaches it, when it shows inside the list.
                if (view && y > view->top + 2 && y < view->bottom - 2) out += "@" + std::to_string(r.left + 20) + "," + std::to_string(y);
                out += ";";
            }
        out += " selected=" + std::to_string(shapes->GetSelectedRow()) + "\n";
        if (view) out += "editor.shapes.view=" + RectText(*view) + " dialog=" + RectText(shapes->GetAbsoluteRect()) + "\n";
        // Written even when the row lies outside the view, unlike the places above, so a reader
        // can compare it with the view's rectangle.
        if (!shapes->GetRows().empty() && shapes->GetRows().front().label)
            out += "editor.shapes.firstrow=" + RectText(shapes->GetRows().front().label->GetAbsoluteRect()) + "\n";
    }
    // Counts the walls present in the edited level, which can be compared with the stored records
    // from DescribeTrackWalls.
    if (const CLevelCommon* level = editor.EditedLevel())
        out += "editor.level.walls=" + std::to_string(level->GetWalls().size()) + "\n";
    return out;
}

// The beat data dialog: its time offset box (centre when shown, text and the tempo it bounds the
// offset with), its colour swatch, the colour popup's red field when the popup shows, and
// whether the keyboard holds Shift (which resets the colour as the popup closes).
std::string DescribeBeatDataDialog(const CTrackEditor& editor) {
    CWindow* dialog = editor.GetDialog(CTrackEditor::DIALOG_BeatData);
    // The kind test must stay ahead of the static_cast below, which checks nothing itself. With
    // another dialog in the slot, or none, the whole section is empty.
    if (!dialog || !dialog->IsKindOf(CTrackEditorBeatDataDialog::kClassName)) return {};
    const auto* data = static_cast<CTrackEditorBeatDataDialog*>(dialog);
    std::string out;
    // A missing box is reported as "hidden" in so many words, whereas a missing swatch below just
    // drops its line.
    if (CEdit* box = data->TimeOffsetEdit; box && box->IsVisible()) {
        char tempo[32];
        std::snprintf(tempo, sizeof tempo, "%.3f", static_cast<double>(data->GetBeatsPerMinute()));
        out += "editor.track.offset=" + CentreOf(box) + " bpm=" + tempo + " text=" + box->Text().GetText() + "\n";
    } else {
        out += "editor.track.offset=hidden\n";
    }
    if (data->Swatch && data->Swatch->IsVisible()) out += "editor.track.swatch=" + CentreOf(data->Swatch) + "\n";
    const CColorPopup* popup = data->GetPopup();
    // The popup counts as shown when it has a parent window, not by its visible flag. The red
    // field is needed too, since its centre is the value written.
    out += "editor.track.popup=" +
           (popup && popup->GetParent() && popup->redEdit ? "shown red=" + CentreOf(popup->redEdit) : std::string("hidden")) +
           "\n";
    if (const CPlatformKeyboard* keyboard = CPlatformKeyboard::Get())
        out += "editor.shift=" + std::string(keyboard->IsKeyDown(CTrackEditorBeatDataDialog::kKeyShift) ? "1" : "0") + "\n";
    return out;
}

// The wall editors' lines: the track editor's beats and section marks, the level data it shows
// and the counts of its items; the level editor's board and level lists.
std::string DescribeWallEditors() {
    std::string out;
    const CObjectIdTable& ids = CObjectIdTable::Global();
    CBaseClass* track = ids.FindObject("ID_TRACK_EDITOR");
    // The id table returns a base class pointer, so the kind is confirmed before the casts that
    // follow. If no such object is registered, the track lines are left out and the function goes
    // on to the shapes and the level editor.
    if (track && track->IsKindOf(CTrackEditor::kClassName)) {
        const CTrackEditorTimeline* timeline = static_cast<CTrackEditor*>(track)->GetTimeline();
        const CWindow* window = static_cast<CWindow*>(track);
        out += "editor.track.shown=" + std::string(window->IsVisible() ? "1" : "0") + " parent=" +
               (window->GetParent() ? window->GetParent()->GetClassName() : std::string("none")) + "\n";
        out += "editor.track.rect=" + RectText(window->GetAbsoluteRect()) + "\n";
        // Its parents up to the top, the root window marked.
        const CWindowManager* manager = CWindowManager::Instance();
        out += "editor.track.parents=";
        // Goes from the nearest parent outwards, giving for example "A;B(root);". A chain without
        // the "(root)" mark shows that the editor is not attached to the root window, provided
        // there is a window manager.
        for (const CWindow* up = window->GetParent(); up; up = up->GetParent())
            out += NameOf(up) + (manager && manager->GetRootWindow() == up ? "(root)" : "") + ";";
        out += "\n";
        if (timeline) {
            // The "pending" mark warns that a rebuild has been requested and not yet done, so the
            // beats read below may not reflect the latest change to the records.
            out += "editor.track.beats=" + std::to_string(timeline->GetBeatCount()) +
                   (timeline->IsVisible() ? " shown" : " hidden") + (timeline->IsRebuildPending() ? " pending" : "") +
                   "\n";
            out += "editor.track.timeline=" + RectText(timeline->GetAbsoluteRect()) + "\n";
            out += "editor.track.leveldata=" +
                   std::string(timeline->GetLevelData() ? timeline->GetLevelData()->GetId() : "none") + "\n";
            out += "editor.track.colors=";
            if (const CTrackEditorTimelineBeatColors* colors = timeline->GetBeatColors())
                for (int32_t i = 0; i < colors->GetBeatColorCount(); ++i)
                    if (const CTrackEditorTimelineBeatColor* mark = colors->GetBeatColorAt(i)) {
                        // Channels are scaled by 255 and rounded to the nearest whole number,
                        // halves away from zero: 0.5 becomes 127.5 and is written as 128.
                        const CColor c = mark->GetBeatBackgroundColor();
                        out += std::to_string(mark->GetBeatIndex()) + ":" + std::to_string(std::lround(c.r * 255)) +
                               "," + std::to_string(std::lround(c.g * 255)) + "," +
                               std::to_string(std::lround(c.b * 255)) + ";";
                    }
            out += "\n";
            // Walls, gems, spline gems and bumpers placed on beats.
            int32_t items[5] = {};
            // The item type is the index into the counters, so the range test keeps an unexpected
            // value from writing outside the array. Slot 0 stays unused because empty beats are
            // not counted. A type added after bumpers needs a larger array, a wider test and
            // another number on the items line.
            for (const CTrackEditorBeatButton* beat : timeline->GetBeats())
                if (beat && beat->GetItemType() > TRACK_EDITOR_ITEM_TYPE_None &&
                    beat->GetItemType() <= TRACK_EDITOR_ITEM_TYPE_Bumper)
                    ++items[beat->GetItemType()];
            // Each beat's item type, the selected beat and where the beats' area lies.
            out += "editor.track.beatitems=";
            // One number per beat without separators, so character n belongs to beat n as long as
            // types stay single digits. Beats of types 0, 1, 0 and 2 read "0102"; a null beat is
            // written as 0 to keep the places aligned.
            for (const CTrackEditorBeatButton* beat : timeline->GetBeats())
                out += std::to_string(beat ? static_cast<int32_t>(beat->GetItemType()) : 0);
            // The leading line break closes the beatitems line, which the loop above leaves open.
            out += "\neditor.track.selected=" + std::to_string(timeline->GetSelectedBeatIndex()) + "\n";
            if (timeline->area) {
                CIntRect client;
                timeline->area->GetClientRect(client);
                out += "editor.track.area=" + RectText(client) + "\n";
                if (CWindowManager* windows = CWindowManager::Instance()) {
                    // Tests a point just inside the area's top left corner: for an area starting
                    // at 200,400 it is 230,410. Comparing the window found there with the focused
                    // one shows where a click and a key press would go.
                    const CWindow* hit = windows->FindWindowAt(client.left + 30, client.top + 10);
                    const CWindow* focus = windows->GetFocusWindow();
                    out += "editor.track.hit=" + std::string(hit ? NameOf(hit) : "none") +
                           " focus=" + (focus ? NameOf(focus) : std::string("none")) + "\n";
                }
            }
            // These helpers take references, so they are called inside the timeline test; without
            // a timeline the dialogs are not described either.
            out += DescribeTrackWalls(*timeline) + DescribeBeatDataDialog(*static_cast<CTrackEditor*>(track));
            out += DescribeTrackRecords(*timeline) + DescribeItemDialogs(*static_cast<CTrackEditor*>(track));
            // Slot order follows the item types: walls, gems, spline gems, bumpers.
            out += "editor.track.items=" + std::to_string(items[1]) + "," + std::to_string(items[2]) + "," +
                   std::to_string(items[3]) + "," + std::to_string(items[4]) + "\n";
        }
    }
    // The shapes the walls asked for: the mesh file each names (relative to the data folder) and
    // whether its mesh loaded ("+") or not ("-").
    if (const CWallShapeManager* shapes = CWallShapeManager::Get()) {
        // This part does not depend on the track editor, so shapes are listed during play too
        // whenever the shape manager exists.
        out += "wall.shapes=";
        for (const CWallShapeData* shape : shapes->GetShapes()) {
            // Loading has two stages: the shape may have an asset whose mesh is still absent. The
            // plus sign needs both, so a file name with a minus sign points at a mesh that cannot
            // be drawn yet.
            const CMeshAsset* mesh = shape ? shape->GetMeshAsset() : nullptr;
            if (shape)
                out += shape->GetFilename().GetRelativePath() + (mesh && mesh->GetMesh() ? "+" : "-") + ";";
        }
        out += "\n";
    }
    CBaseClass* level = ids.FindObject(CLevelEditor::kLevelEditorId);
    if (level && level->IsKindOf(CLevelEditor::kClassName)) {
        const auto* editor = static_cast<CLevelEditor*>(level);
        // Rows and selections are written even while the lists are hidden; their places follow
        // just for lists that show.
        out += "editor.level.boards=" + ComboRows(editor->BoardList) + "\n";
        out += "editor.level.levels=" + ComboRows(editor->LevelList) + "\n";
        out += ComboPlace("editor.level.boardlist", editor->BoardList);
        out += ComboPlace("editor.level.levellist", editor->LevelList);
    }
    return out;
}

// The editor's lines of the test probe: the workspace's windows in opening order (hidden ones
// marked), the scene graph browser's selected rows, the main viewport's place in the root window
// (and whether it fills it and is the game's), the root window, the scene's named frames' parents and
// world places and where they show, game or edit
// mode, the edition mode and selection, and whether the contextual menu shows.
std::string DescribeEditor() {
    std::string out;
    if (const CDesktopManager* desktop = CDesktopManager::Instance()) {
        out += "editor.windows=";
        for (const CWindow* window : desktop->GetOpenWindows())
            out += window->GetClassName() + (window->IsVisible() ? "" : "(hidden)") + ",";
        out += "\n";
        if (CSceneGraphBrowser* browser = desktop->GetSceneGraphBrowser(); browser && browser->Tree) {
            out += "editor.browser.selected=";
            // Walks the rows of the tree as a flat list, so several selected rows come out in
            // their displayed order.
            for (CListBoxItem* item = browser->Tree->FirstItem(); item; item = CListBox::NextItem(item))
                if (item->selected) out += item->text + ";";
            out += "\n";
        }
        // The asset browser's package and type choosers.
        if (const CAssetBrowser* assets = desktop->GetAssetBrowser()) {
            out += "editor.assets.packages=" + ComboRows(assets->PackageChooser) + "\neditor.assets.types=" +
                   ComboRows(assets->TypeChooser) + "\n";
            out += ComboPlace("editor.assets.packagelist", assets->PackageChooser) +
                   ComboPlace("editor.assets.typelist", assets->TypeChooser);
        }
    }
    CEditionInterface* edition = CEditionInterface::Instance();
    // Without an edition interface the window is null and the viewport, root, game and frame lines
    // are all skipped together.
    if (CViewportWindow* window = edition ? edition->GetMainViewportWindow() : nullptr) {
        const CIntRect& r = window->GetAbsoluteRect();
        out += "editor.viewport=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom) +
               (window->IsMaximised() ? " maximised" : "") + "\n";
        if (const CWindowManager* manager = CWindowManager::Instance(); manager && manager->GetRootWindow())
            out += "editor.root=" + NameOf(manager->GetRootWindow()) + "\neditor.root.rect=" +
                   RectText(manager->GetRootWindow()->GetAbsoluteRect()) + "\n";
        // "main" means the game uses this very viewport window, "other" a different one, and
        // "none" that it has no window.
        if (const CGame* game = edition->GetGame())
            out += "editor.game.viewport=" +
                   std::string(!game->GetViewportWindow() ? "none" : game->GetViewportWindow() == window ? "main" : "other") +
                   "\n";
        // Where the named frames of the edited scene show, in the root window's pixels.
        CSceneGraph* graph = edition->GetSceneGraph();
        int32_t listed = 0;
        // Depth-first walk with its own stack instead of recursion. A null root is pushed as it is
        // and dropped by the null test in the loop, so a missing scene needs no separate case.
        std::vector<CSceneNode*> pending{graph ? graph->GetRoot() : nullptr};
        while (!pending.empty() && listed < kMaxProbedFrames) {
            CSceneNode* node = pending.back();
            pending.pop_back();
            if (!node) continue;
            // Children go on the stack last to first so that they come off first to last: for A
            // and B, A and all below it are visited before B. This happens before the filters
            // below, so children of unnamed or skipped nodes are still reached.
            for (int32_t i = node->GetChildCount(); i-- > 0;) pending.push_back(node->GetChildAt(i));
            auto* frame = dynamic_cast<CSceneFrame*>(node);
            // The name forms the key, so an unnamed frame cannot be listed. Nodes that have a pick
            // master are left out as well.
            if (!frame || node->GetName().empty() || node->GetPickMaster()) continue;
            // Its parent and where it stands in the world.
            const CVector3 p = frame->GetWorldMatrix().GetTranslation();
            char place[96];
            std::snprintf(place, sizeof place, "@%.2f,%.2f,%.2f\n", p.x, p.y, p.z);
            out += "editor.frame." + node->GetName() + "=" +
                   (node->GetParent() ? NameOf(node->GetParent()) : std::string("none")) + place;
            float x = 0, y = 0;
            // A point that cannot be projected keeps its world place from the line above but gets
            // no screen place and does not count towards the limit.
            if (!window->WorldToScreen(p, x, y)) continue;
            // Then whether the viewport shows there or another window lies over it.
            CWindowManager* windows = CWindowManager::Instance();
            // The projected point is rounded to whole pixels, so 199.6 tests 200. "covered" also
            // results when the point falls outside the viewport, since the window found there is
            // then a different one or none.
            const bool shown = windows && windows->FindWindowAt(static_cast<int32_t>(std::lround(x)),
                                                                static_cast<int32_t>(std::lround(y))) == window;
            out += "editor.at." + node->GetName() + "=" + std::to_string(std::lround(x)) + "," +
                   std::to_string(std::lround(y)) + (shown ? " shown" : " covered") + "\n";
            ++listed;
        }
    }
    if (CEditionContext* context = edition ? edition->GetEditionContext() : nullptr) {
        out += "editor.ingame=" + std::string(edition->GetIsInGameMode() ? "1" : "0") + "\n";
        out += "editor.mode=" + std::to_string(context->GetMode()) + "\n";
        out += "editor.selection=";
        for (const CSceneNode* node : context->Selection()) out += NameOf(node) + ",";
        out += "\n";
        // Emptiness is tested before front(), which must not be called on an empty container. Just
        // the first selected node is placed, and only if it is a frame.
        if (auto* frame = context->Selection().empty() ? nullptr
                                                             : dynamic_cast<CSceneFrame*>(context->Selection().front())) {
            const CVector3 p = frame->GetWorldMatrix().GetTranslation();
            char text[96];
            std::snprintf(text, sizeof text, "editor.selected.position=%.2f,%.2f,%.2f\n", p.x, p.y, p.z);
            out += text;
        }
    }
    if (const CContextualPopup* popup = CContextualPopup::Instance()) {
        const CPopupMenu* menu = popup->GetMenu();
        // The popup object can exist without a menu; that reads as hidden with 0 items.
        out += "editor.popup=" + std::string(menu && menu->IsShown() ? "shown" : "hidden") +
               " first=" + std::to_string(popup->GetFirstClassItem()) + " items=" +
               std::to_string(menu ? menu->GetItemCount() : 0) + "\n";
        if (menu && menu->IsShown()) {
            const CIntRect& r = menu->GetList()->GetAbsoluteRect();
            out += "editor.popup.rect=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                   std::to_string(r.right) + "," + std::to_string(r.bottom) + "\n";
        }
    }
    return out;
}

}  // namespace

// Classes are registered first, then the services are installed, then hooks and probe sections are
// handed over. The hook below and the two sections built here look up their editor objects when
// called, so no editor window has to exist at this point.
void InstallEditor() {
    RegisterEditorCoreClasses();
    RegisterEditorBrowserClasses();
    RegisterEditorPropertyClasses();
    RegisterEditorWindowClasses();
    RegisterEditorWallClasses();
    InstallEditorServices();
    // A level started while the level editor window exists begins where that window says.
    GetLevelHooks().editorStartTime = &CLevelEditor::StartTimeForLevel;
    // Records a level action changed (bumpers made gems) show on the track editor's beats.
    GetLevelHooks().recordsChanged = [] {
        // The editor is looked up on each call instead of being captured, so the hook does nothing
        // when the window is absent and holds no pointer that could go stale. It requests a
        // rebuild of the beats and leaves the work to the timeline.
        CBaseClass* track = CObjectIdTable::Global().FindObject("ID_TRACK_EDITOR");
        if (track && track->IsKindOf(CTrackEditor::kClassName))
            if (CTrackEditorTimeline* timeline = static_cast<CTrackEditor*>(track)->GetTimeline()) timeline->RequestRebuild();
    };
    // The sections are passed as plain functions and produce their text when the probe calls them,
    // so later output reflects the state at that moment.
    AddGameStateProbeSection(&DescribeEditor);
    AddGameStateProbeSection(&DescribeWallEditors);
    AddGameStateProbeSection(&DescribeEditorInputPlaces);
}

}  // namespace brisko
