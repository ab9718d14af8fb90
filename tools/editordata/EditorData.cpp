/*
 * Generates sample pictures, a block list and text packages for the editor, then derives a level
 * selection from the game's own. Package contents are built as live objects: a fill function
 * creates them, gives them Ids and adds them to a package, and SavePackage writes it and tears the
 * package manager down again. Package filenames go through the process-wide data directory, so
 * both writers save that setting, point it at the folder in use and put it back at the end. The
 * classes must be registered before either writer runs, as main does.
 */
#include "EditorData.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "SampleAssets.h"
#include "TextureGen.h"
#include "core/CAsset.h"
#include "core/CFilename.h"
#include "core/CFileStream.h"
#include "core/CLevelSelector.h"
#include "core/CObjectIdTable.h"
#include "core/CPropertyInfo.h"
#include "core/CPackageList.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/CStructuredStorage.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "editorcore/CContextualPopup.h"
#include "editorcore/EditorServices.h"
#include "editorwall/CLevelEditor.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/CTrackEditorTimeline.h"
#include "editorwall/EditorWallClasses.h"
#include "menus/CQuillmoorLevelSelectorEntry.h"
#include "meshloading/MeshLoadingClasses.h"
#include "wall/WallClasses.h"
#include "wallgems/GemObjectClasses.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallObjectClasses.h"
#include "editorproperties/CBookmark.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/CPropertyGraph.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "render/CTextureAsset.h"
#include "render/CTextureCubeAsset.h"

namespace brisko::editordata {

namespace {

// The path constants mix separators: most use backslashes, kBlockList uses slashes. Taking the
// text by value lets it be rewritten in place, so "Samples\Editor\Textures\Sky.png" under "data/"
// becomes "data/Samples/Editor/Textures/Sky.png".
std::filesystem::path Native(const std::string& folder, std::string relative) {
    for (char& c : relative)
        if (c == '\\') c = '/';
    return std::filesystem::path(folder) / relative;
}

// 64 x 64, squares of 8 texels in orange and dark blue.
texgen::Image Checker() {
    // Pixels are appended row by row, as 0xAARRGGBB. The parity of the square's column plus its
    // row picks the colour: texel (0,0) gives 0 and is blue, (8,0) gives 1 and is orange, (8,8)
    // gives 2 and is blue again.
    texgen::Image image{64, 64, {}};
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            image.pixels.push_back(((x / 8) + (y / 8)) % 2 ? 0xFFE08020u : 0xFF203060u);
    return image;
}

// 32 x 32, a sky blue that lightens towards the bottom.
texgen::Image Sky() {
    texgen::Image image{32, 32, {}};
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // Runs from 0 to 124, which keeps each channel within its byte: on the last row red is
            // 0x40 + 124 = 0xBC and green 0x80 + 124 = 0xFC. A 33rd row would give t = 128 and
            // carry green into red.
            const uint32_t t = static_cast<uint32_t>(y * 4);
            image.pixels.push_back(0xFF000000u | ((0x40u + t) << 16) | ((0x80u + t) << 8) | 0xF0u);
        }
    return image;
}

// Records held only by a manager's or a list's array: saved inline, owned by no package, so the
// tool releases them itself once their package is gone.
std::vector<CBaseClass*>& LooseRecords() {
    // One list shared by all packages; it holds records of the package being built and is emptied
    // at the end of each SavePackage.
    static std::vector<CBaseClass*> records;
    return records;
}

// Use this instead of AddNew for an object that must not be added to the package itself. The
// record is listed at once, so SavePackage releases it whether or not the save succeeds.
template <typename T>
T* NewLooseRecord() {
    auto* record = static_cast<T*>(T::CreateInstance());
    LooseRecords().push_back(record);
    return record;
}

// Makes the objects of one package through the object model and saves it in text.
template <typename Fill>
bool SavePackage(const char* name, Fill fill, std::string& error) {
    CPackageManager* manager = CPackageManager::Get();
    CPackage* package = manager->CreatePackage(MakeFilename(name, kFolderData));
    fill(package);
    // The result is kept rather than returned at once, because the teardown below has to run after
    // a failed save too.
    const bool ok = package && !Failed(manager->SavePackage(package));
    CPackageManager::DestroyInstance();
    for (CBaseClass* record : LooseRecords()) record->Uninitialize();
    // Without this the next package's teardown would uninitialise the same records a second time.
    LooseRecords().clear();
    if (!ok) error = std::string("cannot save ") + name;
    return ok;
}

// The graph's settings, each away from its default: a 2 s by 0.5 grid, finer marks, three colours.
void FillGraphData(CPropertyGraphData* data) {
    data->XInterval = 2.0f;
    data->XPrecision = 0.5f;
    data->YInterval = 4.0f;
    data->YPrecision = 0.25f;
    data->WeakGraduationSizePercentage = 0.01f;
    data->StrongGraduationSizePercentage = 0.02f;
    data->AxisColor = CColor(0.75f, 0.75f, 0.75f, 1.0f);
    data->GraduationColor = CColor(0.35f, 0.35f, 0.35f, 1.0f);
    data->GraphColor = {CColor(1, 0.5f, 0, 1), CColor(0, 0.75f, 1, 1), CColor(0.5f, 1, 0.25f, 1)};
    data->UnitColor = CColor(1, 1, 0.75f, 1);
    data->MaxDataCount = 1200;
}

// The link by Id that the object makes when it is initialised, written as the reference a save of
// the running object writes.
void LinkById(CBaseClass* object, const char* property, const char* id) {
    // A property name the object lacks is passed over silently, so a misspelt name shows up only
    // as a link missing from the saved package. The target is named by Id alone and need not be
    // created by this tool, as with ID_SCENE_ROOT_3D.
    if (CPropertyInfo* p = object->FindProperty(property)) CObjectIdTable::Global().GetEntry(id)->AddReference(object, p);
}

// A new object of the class under the Id (none when null), added to the package.
template <typename T>
T* AddNew(CPackage* package, const char* id) {
    // The object is not initialised here, which is why callers write its links with LinkById. It
    // can still be filled in after this returns, since the package is saved later.
    auto* object = static_cast<T*>(T::CreateInstance());
    if (id) object->SetId(id);
    package->AddObject(object);
    return object;
}

// Alpha sits in the top byte but is passed last. For 0xFF60A060 the result is red 96/255, green
// 160/255, blue 96/255 (about 0.38, 0.63, 0.38) and alpha 1.
CColor Argb(uint32_t c) {
    return CColor(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
}

// The section colours and the two windows, which find everything else by Id when they are built.
// The item managers and the gems' looks are the loaded level's and the gem package's, under the
// Ids the level and the timeline link by, so this package defines none of them.
void FillLevelPackage(CPackage* package) {
    auto* colors = AddNew<CTrackEditorTimelineBeatColors>(package, "ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS");
    for (const BeatColorMark& m : kBeatColorMarks) {
        auto* mark = NewLooseRecord<CTrackEditorTimelineBeatColor>();
        mark->SetBeatIndex(m.beat);
        mark->SetBeatBackgroundColor(Argb(m.argb));
        colors->AddBeatColor(mark);
    }
    LinkById(AddNew<CLevelEditor>(package, "ID_LEVEL_EDITOR"), "LevelSelector", CLevelEditor::kLevelSelectorId);
    auto* track = AddNew<CTrackEditor>(package, "ID_TRACK_EDITOR");
    // The pairs deduce to two const char* each whatever the text lengths, so they share one type
    // and can form a single list.
    for (const auto& [property, id] : {std::pair{"LevelData", "ID_LEVEL_DATA"}, std::pair{"LevelBoard", "ID_LEVEL_BOARD"},
                                       std::pair{"Game", "ID_GAME"}})
        LinkById(track, property, id);
}

}  // namespace

void RegisterEditorDataClasses() {
    RegisterCoreClasses();
    RegisterRenderClasses();
    RegisterSceneClasses();
    RegisterEditorCoreClasses();
    RegisterMeshLoadingClasses();
    RegisterWallClasses();
    RegisterWallObjectClasses();
    RegisterLevelClasses();
    RegisterGemObjectClasses();
    RegisterEditorWallClasses();
    // Single classes that the group registrations above are supplemented with. The count is
    // computed from the array, so a new class needs just its entry here.
    static const ClassInfoGetter classes[] = {&CDesktopManager::GetClassInfo, &CPropertyGraphData::GetClassInfo,
                                              &CBookmark::GetClassInfo, &CBookmarksCollection::GetClassInfo,
                                              &CPackageList::GetClassInfo, &CLevelSelector::GetClassInfo,
                                              &CLevelSelectorEntry::GetClassInfo, &CQuillmoorLevelSelectorEntry::GetClassInfo};
    RegisterClassTable(classes, sizeof classes / sizeof classes[0]);
}

// Pictures and the block list are written to native paths first. The early returns all come before
// the data directory is changed, so they have nothing to restore.
bool WriteEditorData(const std::string& dataFolder, std::string& error) {
    const struct {
        const char* path;
        texgen::Image image;
    } pictures[] = {{kCheckerPicture, Checker()}, {kSkyPicture, Sky()}};
    for (const auto& p : pictures)
        if (!texgen::WritePngFile(Native(dataFolder, p.path).string(), p.image, error)) return false;

    // The list file in the storage's text syntax: keys and values through the structured storage.
    {
        const std::filesystem::path path = Native(dataFolder, kBlockList);
        // Takes the error instead of letting it throw. A folder that could not be made is reported
        // through the failing Open below.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        CFileStream stream;
        if (Failed(stream.Open(path.string(), CFileStream::kWrite, false))) {
            error = "cannot write " + path.string();
            return false;
        }
        CStructuredStorage storage(&stream);
        // Each block is a Name key followed by an Extent key with three floats in the order width,
        // height, depth.
        for (const tools::BlockShape& b : tools::kEditorBlocks) {
            storage.BeginKey("Name");
            storage.WriteString(b.name);
            storage.BeginKey("Extent");
            storage.WriteFloat(b.width);
            storage.WriteFloat(b.height);
            storage.WriteFloat(b.depth);
        }
        storage.Helper().NewLine();
        if (Failed(stream.Flush())) {
            error = "cannot write " + path.string();
            return false;
        }
    }

    // From here on there must be no early return: failures travel in ok so that the saved
    // directory is put back.
    const std::string saved = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dataFolder);
    bool ok = SavePackage(
        kDesktopPackage,
        [](CPackage* package) {
            CBaseClass* desktop = CDesktopManager::CreateInstance();
            desktop->SetId("ID_DESKTOP_MANAGER");
            package->AddObject(desktop);
            CBaseClass* popup = CContextualPopup::CreateInstance();
            popup->SetId("ID_CONTEXTUAL_POPUP");
            LinkById(popup, "SceneRoot3D", "ID_SCENE_ROOT_3D");
            package->AddObject(popup);
            auto* graph = static_cast<CPropertyGraphData*>(CPropertyGraphData::CreateInstance());
            // Comes before FillGraphData so that nothing it sets can replace the chosen values.
            graph->Initialize();
            FillGraphData(graph);
            // This Id is also spelt out inside kGraphBookmark's brackets; change the two together.
            graph->SetId(kGraphDataId);
            package->AddObject(graph);
            // The bookmarks before the collection that lists them, so its references read back at once.
            CBookmarksCollection* collection = CBookmarksCollection::GetInstance();
            for (const char* path : {kGraphBookmark, kDesktopBookmark}) {
                auto* bookmark = static_cast<CBookmark*>(CBookmark::CreateInstance());
                bookmark->Initialize();
                bookmark->SetPath(path);
                package->AddObject(bookmark);
                // The bookmark goes both into the package, as an object of its own, and into the
                // collection, which refers to it.
                collection->Add(bookmark);
            }
            package->AddObject(collection);
        },
        error);
    // After a failure the remaining packages are skipped, and error keeps the message of the one
    // that failed. Files already written stay.
    ok = ok && SavePackage(
                   kAssetsPackage,
                   [](CPackage* package) {
                       auto* checker = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
                       checker->SetId("ID_EDITOR_CHECKER_TEXTURE");
                       checker->StoreAssetFilename(MakeFilename(kCheckerPicture, kFolderData));
                       // The name is derived from the stored filename, so the filename has to be
                       // set first.
                       checker->SetName(CAsset::NameForFile(checker->GetAssetFilename()));
                       package->AddObject(checker);
                       auto* sky = static_cast<CTextureCubeAsset*>(CTextureCubeAsset::CreateInstance());
                       sky->SetId("ID_EDITOR_SKY_CUBE");
                       sky->StoreAssetFilename(MakeFilename(kSkyPicture, kFolderData));
                       sky->SetName(CAsset::NameForFile(sky->GetAssetFilename()));
                       package->AddObject(sky);
                   },
                   error);
    ok = ok && SavePackage(kLevelPackage, FillLevelPackage, error);
    CFilename::SetDataDirectory(saved);
    return ok;
}

bool WriteEditorLevelSelection(const std::string& archiveFolder, const std::string& dataFolder, std::string& error) {
    const std::string saved = CFilename::GetDataDirectory();
    // The game's selection is read relative to the archive folder; the directory moves to the data
    // folder before anything is saved.
    CFilename::SetDataDirectory(archiveFolder);
    CPackageManager* manager = CPackageManager::Get();
    CPackage* package = manager->LoadPackageFile(MakeFilename(kGameLevelSelection, kFolderData));
    CBaseClass* found = CObjectIdTable::Global().FindObject("ID_LEVEL_SELECTOR");
    // The Id alone does not prove the type, so the class is checked before the cast. Each step
    // below passes a null on, and a missing link ends in the one test of ok.
    auto* selector = found && found->IsKindOf(CLevelSelector::kClassName) ? static_cast<CLevelSelector*>(found) : nullptr;
    CLevelSelectorEntry* shipped = selector ? selector->GetDefaultLevel() : nullptr;
    const CPackageList* shippedGameplay = shipped ? shipped->GetGameplay() : nullptr;
    // Just one gameplay file is copied, so a default level with none or with two is refused. The
    // class check also makes the later cast to the Quillmoor entry valid.
    bool ok = package && shipped && shipped->IsKindOf(CQuillmoorLevelSelectorEntry::kClassName) && shippedGameplay &&
              shippedGameplay->GetFilenameCount() == 1;
    if (!ok) error = std::string("no default level with one package in ") + kGameLevelSelection;
    if (ok) {
        const std::filesystem::path level = Native(archiveFolder, shippedGameplay->GetFilenameAt(0).GetRelativePath());
        const std::filesystem::path copy = Native(dataFolder, kSampleLevelPackage);
        std::error_code ec;
        std::filesystem::create_directories(copy.parent_path(), ec);
        // Overwriting lets the tool be run again over its own output.
        ok = std::filesystem::copy_file(level, copy, std::filesystem::copy_options::overwrite_existing, ec);
        if (!ok) error = "cannot copy " + level.string() + " to " + copy.string();
    }
    CFilename::SetDataDirectory(dataFolder);
    if (ok) {
        // The sample's entry plays as the game's default one does; the selector's list of entries,
        // and so the game's levels, stays as it is.
        const auto* model = static_cast<const CQuillmoorLevelSelectorEntry*>(shipped);
        // The temporary string lives until the end of this statement, long enough for the call to
        // use its c_str().
        auto* gameplay = AddNew<CPackageList>(package, (std::string(kSampleLevelEntryId) + "_GAMEPLAY").c_str());
        gameplay->SetName(std::string(kSampleLevelEntryName) + " Gameplay");
        gameplay->AddFilename(MakeFilename(kSampleLevelPackage, kFolderData));
        auto* entry = AddNew<CQuillmoorLevelSelectorEntry>(package, kSampleLevelEntryId);
        entry->SetName(kSampleLevelEntryName);
        // These settings are read from the shipped entry, which belongs to the loaded package, so
        // the manager must stay alive until the save is done. Just the name, the Id and the
        // gameplay list differ.
        entry->SetDescription(model->GetDescription());
        entry->SetGameType(model->GetGameType());
        entry->SetLevelDifficulty(model->GetLevelDifficulty());
        entry->SetScene(model->GetScene());
        entry->SetGameplay(gameplay);
        selector->SetDefaultLevel(entry);
        package->SetFilename(MakeFilename(kLevelSelectionPackage, kFolderData));
        // With the new filename and data directory, the whole loaded package and the two added
        // objects go to the loose file, and the game's own file is not the target.
        ok = !Failed(manager->SavePackage(package));
        if (!ok) error = std::string("cannot save ") + kLevelSelectionPackage;
    }
    // Every pointer obtained above ends its use here; just ok and the error text are needed
    // afterwards.
    CPackageManager::DestroyInstance();
    CFilename::SetDataDirectory(saved);
    return ok;
}

}  // namespace brisko::editordata
