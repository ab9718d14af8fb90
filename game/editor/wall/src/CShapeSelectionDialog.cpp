/*
 * Shows the mesh files of a chosen category folder as rows of thumbnail and name, and reports the
 * clicked one. The categories are the subfolders of the shape folder; choosing one clears the old
 * rows and builds a mesh, picture, label and texture for each file. Thumbnails are read from PNG
 * files beside the meshes and rendered through the preview window when they cannot be loaded.
 * Labels carry their row index and route clicks and arrow keys back to the dialog. m_selected is
 * an index into m_rows, or -1 for none, so the two have to change together.
 */
#include "editorwall/CShapeSelectionDialog.h"

#include "TrackItems.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/CDirectoryBrowsing.h"
#include "core/CFilename.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "meshloading/CMeshAsset.h"
#include "platform/os/Files.h"
#include "render/CTexture.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CLabel.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CSlider.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

const CColor kRowBackground{0.0f, 0.0f, 0.5f, 1.0f};
const CColor kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const CColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int32_t kThumbnailWidth = 64;
constexpr int32_t kThumbnailHeight = 32;

// Directories first, ascending byte order of the names, no "." or "..".
void ListFolder(CDirectoryBrowsing& lister, const std::string& folder, const std::string& filter) {
    lister.SetDirectoriesFirst(true);
    lister.SetDescending(false);
    lister.SetSortKey(CDirectoryBrowsing::kByName);
    lister.SetKeepCurrentDirectory(false);
    lister.SetKeepParentDirectory(false);
    lister.Browse(folder, filter);
}

// An empty file counts as a failure, so a zero-length thumbnail is rendered again like a missing
// one.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CShapeSelectionDialog, CTrackEditorWindow, false)

void CShapeSelectionDialog::RegisterProperties(CClassInfo* ci) {
    using C = CShapeSelectionDialog;
    RegisterValueProperty<int32_t, C>(ci, "BorderSize", &C::GetBorderSize, &C::SetBorderSize, &C::SetBorderSize, 0);
}

CShapeSelectionDialog::CShapeSelectionDialog() { BRISKO_CONSTRUCT_CLASS(); }
CShapeSelectionDialog::~CShapeSelectionDialog() { m_preview.Reset(); }

// The cast to IShapeList comes before the conversion to void*, since the interface's part of the
// object may lie at another address than the object itself. Callers must cast the result back to
// IShapeList.
void* CShapeSelectionDialog::QueryInterface(const std::string& interfaceName) {
    if (interfaceName == kShapeListInterface) return static_cast<IShapeList*>(this);
    return CTrackEditorWindow::QueryInterface(interfaceName);
}

// Wraps a handler without arguments to fit m_chosen, dropping the row and mesh. An empty handler
// must not be wrapped: m_chosen would then look set and OnRowClicked would call through to
// nothing.
void CShapeSelectionDialog::SetShapeChosenHandler(const CDelegate<void()>& handler) {
    m_chosen.Reset();
    if (handler.IsEmpty()) return;
    m_chosen.BindFunction([handler](int32_t, CMeshAsset*) { handler(); });
}

// The border can be set before Initialize; the layout is redone only once the view exists.
void CShapeSelectionDialog::SetBorderSize(int32_t size) {
    m_borderSize = size;
    if (ShapeView) OnResize(Width(), Height());
}

Result CShapeSelectionDialog::Initialize() {
    if (Failed(CTrackEditorWindow::Initialize())) return kGenericFailure;
    CategoryLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    CategoryLabel->Initialize();
    CategoryLabel->SetText(kCategoryText);
    AddChild(CategoryLabel, false);
    CategoryList = static_cast<CComboBox*>(CComboBox::CreateInstance());
    CategoryList->Initialize();
    CategoryList->maxVisibleRows = 12;
    CategoryList->onSelectionChanged.Bind(this, &CShapeSelectionDialog::OnCategoryChosen);
    AddChild(CategoryList, false);
    FillCategories();
    ShapeView = static_cast<CScrollView*>(CScrollView::CreateInstance());
    if (const CWindowShared* shared = CWindowShared::Instance()) ShapeView->SetBackgroundColor(shared->panelBackground);
    ShapeView->SetFillBackground(true);
    ShapeView->Initialize();
    ShapeView->SetDecoratorType(DECORATOR_SunkenThin);
    ShapeView->SetContentSize(225, 5, true);
    AddChild(ShapeView, false);
    return kOk;
}

Result CShapeSelectionDialog::Uninitialize() {
    // The rows go before ShapeView, because their pictures and labels were added to it as content.
    ClearRows();
    ReleaseWindow(CategoryLabel);
    ReleaseWindow(CategoryList);
    ReleaseWindow(ShapeView);
    m_preview.Reset();
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

void CShapeSelectionDialog::OnResize(int32_t width, int32_t height) {
    // A resize may come before Initialize has made all three widgets.
    if (!CategoryLabel || !CategoryList || !ShapeView) return;
    // With border 4, text width 50, line height 12 and a 300 by 400 window, the list starts at x
    // 59 and is 237 wide, ending at 296. The view starts at y 26 and is 370 high, ending at 396.
    // Both stop one border short of the edge.
    const int32_t b = m_borderSize;
    const int32_t tw = CategoryLabel->Text().GetFirstLineWidth();
    const int32_t lh = CategoryLabel->Text().LineHeight();
    CategoryLabel->SetPosition(b, b);
    CategoryLabel->SetSize(tw + 5, lh + 5);
    CategoryList->SetPosition(b + tw + 5, b);
    CategoryList->SetSize(width - 2 * b - tw - 5, lh + 5);
    ShapeView->SetPosition(b, lh + b + 10);
    ShapeView->SetSize(width - 2 * b, height - 2 * b - lh - 10);
}

// Adds the folder names without selecting one, so no meshes are loaded until a category is chosen.
void CShapeSelectionDialog::FillCategories() {
    CDirectoryBrowsing lister;
    ListFolder(lister, CFilename::GetDataDirectory() + kShapeFolder, "*");
    for (const CDirectoryBrowsing::Entry& entry : lister.GetEntries())
        if (entry.IsDirectory()) CategoryList->AddItem(-1, entry.name, 0);
    lister.Clear();
}

void CShapeSelectionDialog::ClearRows() {
    std::vector<Row> rows;
    // The rows are swapped out and the selection reset first, so nothing called during the
    // teardown can find a half-released row.
    rows.swap(m_rows);
    m_selected = -1;
    for (Row& row : rows) {
        if (row.label) row.label->Uninitialize();
        if (row.mesh) row.mesh->Uninitialize();
        // The picture is taken down before the texture it shows.
        if (row.thumbnail) row.thumbnail->Uninitialize();
        if (row.image) row.image->Uninitialize();
    }
}

// Returns the cached image if it loads, otherwise renders the mesh, writes the file and loads
// that. Null means the row goes without an image; the mesh itself stays selectable.
CTexture* CShapeSelectionDialog::LoadThumbnail(CMeshAsset* mesh, const std::string& pngPath) {
    const std::string native = os::DataPathToNative(pngPath);
    // Used twice, before and after rendering. A texture that fails to initialise is uninitialised
    // here and reported as null, which sends the first call on to rendering.
    auto load = [&]() -> CTexture* {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(native, bytes)) return nullptr;
        auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
        texture->SetMemoryImage(std::move(bytes));
        if (Failed(texture->Initialize())) {
            texture->Uninitialize();
            return nullptr;
        }
        return texture;
    };
    if (CTexture* texture = load()) return texture;
    // Missing or unreadable (a cut-off file): rendered again, written beside the mesh in one
    // step so that an interrupted write leaves no partial thumbnail behind.
    CTrackEditorMesh* preview = GetPreview();
    if (!preview) {
        Warn(("Shape thumbnail " + pngPath + " cannot be rendered without a mesh preview.").c_str());
        return nullptr;
    }
    preview->SetMesh(mesh);
    const std::string temporary = native + ".tmp";
    // Counts attempts, including those that fail below.
    ++m_rendered;
    // The rename is tried only if rendering succeeded, as || stops at the first failure. Either
    // failure ends with the temporary file removed.
    if (Failed(preview->RenderToFile(temporary, kThumbnailWidth, kThumbnailHeight)) ||
        std::rename(temporary.c_str(), native.c_str()) != 0) {
        std::remove(temporary.c_str());
        Warn(("Shape thumbnail " + pngPath + " could not be written.").c_str());
        return nullptr;
    }
    // The mesh is told of its preview file only once a new one has been written, under its own
    // name with the extension changed.
    CFilename previewName = mesh->GetAssetFilename();
    ReplaceExtension(previewName, "png");
    mesh->SetPreviewFilename(previewName);
    return load();
}

void CShapeSelectionDialog::OnCategoryChosen() {
    // Comes before the checks, so the old rows go even when no category is selected.
    ClearRows();
    if (!CategoryList || !ShapeView || CategoryList->GetSelection() < 0) return;
    const std::string category = CategoryList->dropList ? CategoryList->dropList->GetItemText(CategoryList->GetSelection())
                                                        : std::string();
    const std::string folder = std::string(kShapeFolder) + category + "\\";
    CDirectoryBrowsing lister;
    ListFolder(lister, CFilename::GetDataDirectory() + folder, "3DO");
    int32_t y = 2;
    for (const CDirectoryBrowsing::Entry& entry : lister.GetEntries()) {
        // The last four characters are cut off as the extension below, so shorter names are
        // skipped. "cube.3DO" gives the label "cube" and the thumbnail "cube.png".
        if (entry.IsDirectory() || entry.name.size() < 4) continue;
        // Taken before the push at the end of the loop, so the label's index is the row's place in
        // m_rows.
        const int32_t index = static_cast<int32_t>(m_rows.size());
        Row row;
        row.mesh = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        row.mesh->SetGenerateTangentSpace(false);
        row.mesh->StoreAssetFilename(MakeFilename(folder + entry.name, kFolderData));
        // The mesh must be initialised before LoadThumbnail, which may have to render it.
        row.mesh->Initialize();
        row.thumbnail = static_cast<CPicture*>(CPicture::CreateInstance());
        row.thumbnail->Initialize();
        row.thumbnail->SetSize(kThumbnailWidth, kThumbnailHeight);
        // The handler captures the picture pointer, not the row: row is a local that is copied
        // into m_rows and gone after this pass.
        CPicture* picture = row.thumbnail;
        row.thumbnail->onClick.BindFunction([this, picture] { OnThumbnailClicked(picture); });
        ShapeView->AddContent(row.thumbnail);
        row.label = static_cast<CTrackEditorLabel*>(CTrackEditorLabel::CreateInstance());
        row.label->SetBackgroundColor(kRowBackground);
        row.label->SetIndex(index);
        CDelegate<void(int32_t)> click;
        click.Bind(this, &CShapeSelectionDialog::OnRowClicked);
        row.label->SetClickHandler(click);
        CDelegate<void()> next, previous;
        next.Bind(this, &CShapeSelectionDialog::SelectNext);
        previous.Bind(this, &CShapeSelectionDialog::SelectPrevious);
        row.label->SetNextHandler(next);
        row.label->SetPreviousHandler(previous);
        row.label->Initialize();
        row.label->SetText(entry.name.substr(0, entry.name.size() - 4));
        // The label starts at x 74, so this width leaves 10 free at the right of the dialog.
        row.label->SetSize(Width() - 84, 32);
        row.label->SetFillBackground(false);
        row.label->Text().textColor = kBlack;
        ShapeView->AddContent(row.label);
        row.thumbnail->SetPosition(5, y);
        row.label->SetPosition(74, y);
        // A row is 32 high with a gap of 2, so rows start at 2, 36, 70. After three rows y is 104
        // and the content height becomes 109.
        y += 34;
        const std::string png = CFilename::GetDataDirectory() + folder + entry.name.substr(0, entry.name.size() - 3) + "png";
        row.image = LoadThumbnail(row.mesh, png);
        row.thumbnail->SetTexture(row.image);
        m_rows.push_back(row);
    }
    ShapeView->SetContentSize(225, y + 5, true);
    lister.Clear();
    m_selected = -1;
    // The view scrolls by places in the root window.
    if (!m_rows.empty()) ShapeView->EnsureVisible(m_rows.front().label->GetAbsoluteRect());
}

// The row must be valid, as it is not checked here; Select and ClearSelection see to that.
void CShapeSelectionDialog::Highlight(int32_t row, bool on) {
    CTrackEditorLabel* label = m_rows[static_cast<size_t>(row)].label;
    label->SetFillBackground(on);
    label->Text().textColor = on ? kWhite : kBlack;
}

// A row of -1 clears the selection, and rows out of range are ignored. The old row loses its
// highlight before m_selected changes, because its index is needed for that.
void CShapeSelectionDialog::Select(int32_t row) {
    if (row == m_selected) return;
    if (row < -1 || row >= static_cast<int32_t>(m_rows.size())) return;
    if (m_selected != -1) Highlight(m_selected, false);
    m_selected = row;
    if (row == -1) return;
    // The rectangle is widened by 5 on each side so that the row is not scrolled hard against the
    // edge of the view.
    CIntRect r = m_rows[static_cast<size_t>(row)].label->GetAbsoluteRect();
    r.left -= 5;
    r.top -= 5;
    r.right += 5;
    r.bottom += 5;
    ShapeView->EnsureVisible(r);
    Highlight(row, true);
}

void CShapeSelectionDialog::SelectPrevious() {
    // Testing for above 0 covers both the first row and no selection, so the selection does not
    // wrap round.
    if (m_selected > 0) Select(m_selected - 1);
}

void CShapeSelectionDialog::SelectNext() {
    if (m_selected != -1 && m_selected + 1 < static_cast<int32_t>(m_rows.size())) Select(m_selected + 1);
}

// The chosen handler is called even if the row was already selected. Arrow keys and thumbnail
// clicks go through Select alone and do not call it.
void CShapeSelectionDialog::OnRowClicked(int32_t row) {
    Select(row);
    if (!m_chosen.IsEmpty() && row >= 0 && row < static_cast<int32_t>(m_rows.size()))
        m_chosen(row, m_rows[static_cast<size_t>(row)].mesh);
}

void CShapeSelectionDialog::OnThumbnailClicked(CWindow* sender) {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].thumbnail == sender) {
            Select(static_cast<int32_t>(i));
            return;
        }
}

void CShapeSelectionDialog::ClearSelection() {
    if (m_selected != -1) Highlight(m_selected, false);
    m_selected = -1;
}

// Leaves both strings untouched when nothing is selected. The name is the label's text, without
// the extension, which is the form SelectShape compares with.
void CShapeSelectionDialog::GetSelectedShape(std::string& category, std::string& shapeName) const {
    if (m_selected == -1 || !CategoryList || !CategoryList->dropList) return;
    category = CategoryList->dropList->GetItemText(CategoryList->GetSelection());
    shapeName = m_rows[static_cast<size_t>(m_selected)].label->Text().GetText();
}

// The mesh belongs to its row and is uninitialised by ClearRows, so the pointer should not be kept
// past the next category choice.
CMeshAsset* CShapeSelectionDialog::GetSelectedMeshAsset() const {
    return m_selected == -1 ? nullptr : m_rows[static_cast<size_t>(m_selected)].mesh;
}

void CShapeSelectionDialog::SelectShape(const std::string& category, const std::string& shapeName) {
    if (!CategoryList || !CategoryList->dropList) return;
    const int32_t current = CategoryList->GetSelection();
    // The category is changed only if it differs, which spares reloading its meshes.
    if (current < 0 || CategoryList->dropList->GetItemText(current) != category) {
        int32_t found = -1;
        for (int32_t i = 0; i < CategoryList->dropList->RowCount(); ++i)
            if (CategoryList->dropList->GetItemText(i) == category) {
                found = i;
                break;
            }
        if (found == -1) {
            // An unknown category clears the selection but keeps the rows that are shown.
            ClearSelection();
            return;
        }
        // The loop below searches the rows of the new category, so this selection has to run
        // OnCategoryChosen before it returns.
        CategoryList->SetSelection(found, true);
    }
    // The first match is selected without calling the chosen handler. If no name matches, the
    // selection stays as it is, which is none right after a category change.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].label->Text().GetText() == shapeName) {
            Select(static_cast<int32_t>(i));
            return;
        }
}

}  // namespace brisko
