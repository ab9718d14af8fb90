// Mesh assets over generated mesh files: loading from disk and archives, reloads, failures,
// OBJ export and the asset's life in a saved package.
#include <cmath>
#include <fstream>
#include <sstream>

#include "ArchiveWriter.h"
#include "MeshFileWriter.h"
#include "MeshShapes.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CPackage.h"
#include "core/CPackageDecoder.h"
#include "core/CPackageManager.h"
#include "meshloading/CMeshAsset.h"
#include "mesh/CMeshFileReader.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/CAssetLoaderContext.h"
#include "sceneobjects/CMesh.h"
#include "render/CRenderer.h"
#include "render/CVertexDeclaration.h"

namespace brisko::test {
namespace {

// Serializes a generated mesh in either form of the format, so that a test can run the same shape
// through both reading paths.
std::string MeshBytes(const CMeshFileReader& mesh, bool binary) {
    tools::MeshFileOptions opt;
    opt.binary = binary;
    return tools::WriteMeshFile(mesh, opt);
}

// Counts packages by scanning the registry of live objects, not by asking the package manager. The
// private package of a mesh asset is unknown to the manager, so only this count shows whether one
// was leaked. Empty registry slots are skipped.
int32_t LivePackages() {
    int32_t n = 0;
    const CObjectRefArray& live = CObjectRegistry::Get()->GetLiveObjects();
    for (size_t i = 0; i < live.Count(); ++i)
        if (live[i] && live[i]->IsKindOf("CPackage")) ++n;
    return n;
}

class MeshAssetTest : public RenderFixture {
protected:
    // The classes are registered before any asset is created, and the recording device is in place
    // before the renderer initializes on it. Log verbosity 2 is the level at which a failed mesh
    // load is reported, which the tests on Warnings() depend on.
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterMeshLoadingClasses();
        UseRecordingDevice();
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        CAssetLoaderContext::Get()->SetLogVerbosity(2);
        CPackageManager::Get();
    }
    // The package manager goes first, while the renderer is still up, because its packages may
    // hold assets with loaded meshes.
    void TearDown() override {
        CPackageManager::DestroyInstance();
        m_renderer->Uninitialize();
        CFileSystem::DestroyInstance();
        // The decoder handed over by the archive test is a member of this fixture, so the static
        // pointer must be cleared before the fixture is destroyed.
        CFileSystem::SetDecoder(nullptr);
        CAssetLoaderContext::Get()->SetLogVerbosity(0);
        RenderFixture::TearDown();
    }
    // The caller has to uninitialize the asset, unless it adds it to a package, whose unloading
    // then releases it.
    static CMeshAsset* NewAsset() {
        auto* a = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        EXPECT_EQ(a->Initialize(), kOk);
        return a;
    }
    // Reads in binary mode so that comparisons are byte for byte. A missing file gives an empty
    // string, so two missing files would compare equal; check that the file exists before relying
    // on a match.
    std::string ReadText(const std::string& relative) const {
        std::ifstream in(m_dir + relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool OnDisk(const std::string& relative) const { return std::filesystem::exists(m_dir + relative); }

    CRenderer* m_renderer = nullptr;
    CPackageDecoder m_decoder{0x5D2C47E9u, 0x8C3E91A7u};
};

TEST_F(MeshAssetTest, RegisteredUnderTheAssetWithItsProperties) {
    CClassInfo* ci = CObjectRegistry::Get()->FindClass("CMeshAsset");
    ASSERT_NE(ci, nullptr);
    EXPECT_NE(CObjectRegistry::Get()->FindClass("CMesh"), nullptr);   // the class its Mesh refers to
    ASSERT_NE(ci->GetParent(), nullptr);
    EXPECT_EQ(ci->GetParent()->GetClassName(), "CAsset");
    // Parent and singleton flag as the program's class list has them (the order of registration
    // depends on which tables this test registers first).
    for (const std::string& problem : CheckRegisteredClasses(false)) {
        if (problem.find("out of order") == std::string::npos) {
            // A search limited to position 0 returns 0 only if the text starts with the prefix, so
            // this fails for problems of CMeshAsset and lets those of other classes pass.
            EXPECT_NE(problem.rfind("CMeshAsset:", 0), 0u) << problem;
        }
    }
    size_t count = 0;
    const ClassInfoGetter* table = MeshLoadingClassTable(count);
    ASSERT_EQ(count, 1u);
    // The table holds getters, and calling one must give the very object found in the registry by
    // name.
    EXPECT_EQ(table[0](), ci);

    CMeshAsset* a = NewAsset();
    // IsKindOf returns the object itself on a match, not a bool, so the pointer is compared.
    EXPECT_EQ(a->IsKindOf("CAsset"), a);
    EXPECT_EQ(a->IsKindOf("CMeshAsset"), a);
    std::vector<CPropertyInfo*> props;
    a->GetProperties(props);
    std::vector<std::string> names;
    for (CPropertyInfo* p : props) names.push_back(p->GetName());
    const std::vector<std::string> tail{"AssetFilename", "PreviewFilename", "Reload",     "Scale",
                                        "GenerateTangentSpace", "Skinning", "Mesh", "ExportToObj"};
    // Guards the iterator arithmetic below, which steps back eight names from the end. Properties
    // listed ahead of these eight are left open.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(tail.size()), names.end()), tail);

    struct Case {
        const char* name;
        bool saved;
        const char* text;   // the value of a fresh asset
    };
    for (const Case& c : {Case{"Scale", true, "1"}, Case{"GenerateTangentSpace", true, "true"},
                          Case{"Skinning", true, "PreferSoftware"}, Case{"Mesh", false, nullptr},
                          Case{"ExportToObj", false, "false"}}) {
        CPropertyInfo* p = *std::find_if(props.begin(), props.end(), [&](CPropertyInfo* q) { return q->GetName() == c.name; });
        EXPECT_EQ(p->IsSaved(), c.saved) << c.name;
        // Mesh is an object reference and has no text to compare, so its row checks the saved flag
        // alone.
        if (!c.text) continue;
        std::string text;
        p->ToString(a, text);
        EXPECT_EQ(text, c.text) << c.name;
    }
    CPropertyInfo* scale = ci->FindProperty("Scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->GetMinimum(), 0.0f);
    EXPECT_EQ(scale->GetMaximum(), 100.0f);
    EXPECT_EQ(scale->GetStep(), 1.0f);

    // The enumeration's values by their names (the prefix is left out of the text form).
    CPropertyInfo* skinning = ci->FindProperty("Skinning");
    struct Value {
        const char* name;
        EMeshSkinningStrategy value;
    };
    // PreferSoftware is also the default, so it stands last: by then the value is PreferHardware
    // and every row makes a real change.
    for (const Value& v : {Value{"ForceHardware", MESH_SKINNING_STATEGY_ForceHardware},
                           Value{"PreferHardware", MESH_SKINNING_STATEGY_PreferHardware},
                           Value{"PreferSoftware", MESH_SKINNING_STATEGY_PreferSoftware}}) {
        skinning->FromString(a, v.name);
        EXPECT_EQ(a->GetSkinning(), v.value) << v.name;
    }
    a->Uninitialize();
}

TEST_F(MeshAssetTest, FileNameLoadsTheMeshIntoAPackageOfItsOwn) {
    for (bool binary : {false, true}) {
        WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeCube(), binary));
        CMeshAsset* a = NewAsset();
        // Both settings come before the file name because setting the name loads at once with the
        // values of that moment.
        a->SetGenerateTangentSpace(false);
        a->SetScale(2.0f);
        // Taken before the load, so that the asset's own package shows up as exactly one more.
        const int32_t packagesBefore = LivePackages();
        a->SetAssetFilename(Name("Models\\Hero.3DO"));

        // The asset takes its name from the file, without folder and extension.
        EXPECT_EQ(a->GetName(), "Hero");
        CMesh* mesh = a->GetMesh();
        ASSERT_NE(mesh, nullptr) << binary;
        EXPECT_EQ(a->GetLoadedObject(), mesh);
        // The cube has 8 corners but 6 sides with their own normals, so 6 * 4 = 24 distinct
        // vertices remain.
        EXPECT_EQ(mesh->GetVertexCount(), 24);
        // The corners lie at plus or minus 1; doubled by the scale, the farthest is at sqrt(4 + 4
        // + 4) = sqrt(12).
        EXPECT_FLOAT_EQ(mesh->GetLocalBoundingSphere().radius, std::sqrt(12.0f));
        // Position with w takes 16 bytes, the normal 12 and the texture coordinates 8, which makes
        // 36 without tangents.
        EXPECT_EQ(mesh->GetVertexDeclaration()->GetStride(), 16 + 12 + 8);
        EXPECT_EQ(a->GetPreviewFilename().GetRelativePath(), "Models\\Hero.png");
        EXPECT_TRUE(a->GetPreviewFilename().IsRelative());

        // The mesh lives in a package that belongs to the asset alone: it contains the mesh and
        // counts as live, yet the manager has no index for it.
        CPackage* own = a->GetMeshPackage();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(mesh->GetPackage(), own);
        EXPECT_NE(own->IndexOf(mesh), -1);
        EXPECT_EQ(CPackageManager::Get()->IndexOfPackage(own), -1);
        EXPECT_EQ(LivePackages(), packagesBefore + 1);

        // Releasing the asset releases the package and the mesh with it.
        CObjectRef meshWatch(mesh), packageWatch(own);
        a->Uninitialize();
        EXPECT_EQ(meshWatch.Get(), nullptr);
        EXPECT_EQ(packageWatch.Get(), nullptr);
        EXPECT_EQ(LivePackages(), packagesBefore);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(MeshAssetTest, AbsoluteFileNameLoadsFromThatPath) {
    WriteFile("Elsewhere/Rock.3DO", MeshBytes(tools::MakeCube(), true));
    CMeshAsset* a = NewAsset();
    a->SetGenerateTangentSpace(false);
    // Spelled as data paths are, with backslashes below the folder.
    const std::string path = m_dir + "Elsewhere\\Rock.3DO";
    a->SetAssetFilename(MakeFilename(path, kFolderAbsolute));
    EXPECT_EQ(a->GetName(), "Rock");
    ASSERT_NE(a->GetMesh(), nullptr);
    EXPECT_EQ(a->GetMesh()->GetVertexCount(), 24);
    // The preview name is derived from the asset's file name and keeps its absolute kind; only the
    // extension changes, from 3DO to png.
    EXPECT_FALSE(a->GetPreviewFilename().IsRelative());
    EXPECT_EQ(a->GetPreviewFilename().GetFullPath(), m_dir + "Elsewhere\\Rock.png");
    a->Uninitialize();
}

TEST_F(MeshAssetTest, TangentSpaceFlagReachesTheLoader) {
    WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeCube(), false));
    CMeshAsset* a = NewAsset();
    a->SetAssetFilename(Name("Models\\Hero.3DO"));
    ASSERT_NE(a->GetMesh(), nullptr);
    // The flag is left at its default of true, which adds a tangent and a binormal of 12 bytes
    // each: 36 + 24 = 60.
    EXPECT_EQ(a->GetMesh()->GetVertexDeclaration()->GetStride(), 16 + 12 + 8 + 12 + 12);
    // With the default scale of 1 the corners stay at distance sqrt(1 + 1 + 1).
    EXPECT_FLOAT_EQ(a->GetMesh()->GetLocalBoundingSphere().radius, std::sqrt(3.0f));
    a->Uninitialize();
}

TEST_F(MeshAssetTest, ReloadReplacesTheMeshAndKeepsOnePackage) {
    WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeCube(), false));
    CMeshAsset* a = NewAsset();
    a->SetAssetFilename(Name("Models\\Hero.3DO"));
    // This count already includes the asset's own package, so it has to be the same after any
    // number of reloads.
    const int32_t packages = LivePackages();
    CObjectRef firstMesh(a->GetMesh()), firstPackage(a->GetMeshPackage());

    // The file changed on disk: the reload action reads it again.
    WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeSphere(4, 6), true));
    CClassInfo* ci = CObjectRegistry::Get()->FindClass("CMeshAsset");
    // Runs the reload through the property's action, the way in for code that knows the asset only
    // by its properties.
    ci->FindProperty("Reload")->GetActionAccessor()->Invoke(a);
    EXPECT_EQ(firstMesh.Get(), nullptr);
    EXPECT_EQ(firstPackage.Get(), nullptr);
    ASSERT_NE(a->GetMesh(), nullptr);
    // The cube had 24 vertices, so any other count shows that the new file was read and no old
    // data was reused.
    EXPECT_NE(a->GetMesh()->GetVertexCount(), 24);
    // A second reload, of an unchanged file this time, must not pile up packages either.
    ASSERT_EQ(a->Reload(), kOk);
    EXPECT_EQ(LivePackages(), packages);
    // Fetched only after the reloads, because each of them replaces the package and would leave an
    // earlier pointer dangling.
    CPackage* own = a->GetMeshPackage();
    int32_t meshes = 0;
    for (int32_t i = 0; i < own->GetObjectCount(); ++i)
        if (own->GetObjectAt(i)->IsKindOf("CMesh")) ++meshes;
    EXPECT_EQ(meshes, 1);
    a->Uninitialize();
}

TEST_F(MeshAssetTest, EmptyFileNameReleasesTheMeshAndLoadsNothing) {
    WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeCube(), false));
    CMeshAsset* a = NewAsset();
    a->SetAssetFilename(Name("Models\\Hero.3DO"));
    CObjectRef oldMesh(a->GetMesh());
    ASSERT_NE(oldMesh.Get(), nullptr);
    // Counted with the mesh loaded; clearing the name must bring it down by one.
    const int32_t packages = LivePackages();
    a->SetAssetFilename(CFilename());
    EXPECT_EQ(a->GetName(), "");
    EXPECT_EQ(oldMesh.Get(), nullptr);
    EXPECT_EQ(a->GetMesh(), nullptr);
    EXPECT_EQ(a->GetMeshPackage(), nullptr);
    EXPECT_EQ(LivePackages(), packages - 1);
    // Having no file name is a valid state, so a reload reports success and logs nothing, unlike a
    // reload of a file that cannot be read.
    EXPECT_EQ(a->Reload(), kOk);
    EXPECT_TRUE(Warnings().empty());
    a->Uninitialize();
}

TEST_F(MeshAssetTest, UnreadableFileKeepsNoMeshAndThePreviousPreview) {
    WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeCube(), false));
    std::string truncated = MeshBytes(tools::MakeCube(), true);
    // Half of a binary file starts out valid and then breaks off in the middle of its data.
    truncated.resize(truncated.size() / 2);
    WriteFile("Models/Half.3DO", truncated);
    WriteFile("Models/Junk.3DO", std::string("not a mesh file\n"));
    // Skinned without a skeleton: read, but refused by the loader.
    CMeshFileReader skinned = tools::MakeCube();
    // Gives every position a skin vertex while the file still lists no bones, so reading succeeds
    // and matching the skin to a skeleton cannot.
    skinned.ResizeSkinVertices(static_cast<int32_t>(skinned.positions.size()));
    WriteFile("Models/Boneless.3DO", MeshBytes(skinned, false));

    struct Case {
        const char* file;
        int32_t verbosity;
        bool warned;
    };
    // The rows at verbosity 2 and 3 expect the warning and those at 1 and 0 expect silence, which
    // puts the threshold at 2. Missing and Junk appear on both sides of it.
    for (const Case& c : {Case{"Models\\Missing.3DO", 2, true}, Case{"Models\\Half.3DO", 2, true},
                          Case{"Models\\Junk.3DO", 3, true}, Case{"Models\\Boneless.3DO", 2, true},
                          Case{"Models\\Missing.3DO", 1, false}, Case{"Models\\Junk.3DO", 0, false}}) {
        CMeshAsset* a = NewAsset();
        a->SetAssetFilename(Name("Models\\Hero.3DO"));
        ASSERT_NE(a->GetMesh(), nullptr);
        CObjectRef oldMesh(a->GetMesh());
        // Set after the good load, and followed by clearing the warnings, so that only the failing
        // attempts below are judged.
        CAssetLoaderContext::Get()->SetLogVerbosity(c.verbosity);
        Warnings().clear();

        const CFilename name = Name(c.file);
        a->SetAssetFilename(name);
        // The old mesh is released although no new one replaces it, so the asset never shows a
        // mesh that does not belong to its file name. The preview name changes only after a
        // successful load and therefore still points to Hero.
        EXPECT_EQ(a->GetMesh(), nullptr) << c.file;
        EXPECT_EQ(oldMesh.Get(), nullptr) << c.file;
        EXPECT_EQ(a->GetPreviewFilename().GetRelativePath(), "Models\\Hero.png") << c.file;
        // The asset keeps the bad name after the failure, so a reload tries that file again and
        // fails again.
        EXPECT_EQ(a->Reload(), kGenericFailure) << c.file;
        const std::string mine = "Warning could not load mesh asset " + name.GetFullPath();
        // Two attempts (the name change and the reload), one warning of the asset's own each.
        EXPECT_EQ(std::count(Warnings().begin(), Warnings().end(), mine), c.warned ? 2 : 0) << c.file;
        // Below the threshold the loader's own messages have to stay away too, not just the one
        // from the asset.
        if (!c.warned) {
            EXPECT_TRUE(Warnings().empty()) << c.file;
        }
        a->Uninitialize();
        // Back to the fixture's level, so the next row loads Hero under the usual conditions.
        CAssetLoaderContext::Get()->SetLogVerbosity(2);
    }
}

TEST_F(MeshAssetTest, ArchiveCopyIsLoadedBeforeTheDisk) {
    // The archive is built with this same decoder, so the file system must know it before the
    // archive is mounted.
    CFileSystem::SetDecoder(&m_decoder);
    const std::string packed = MeshBytes(tools::MakeSphere(4, 6), true);
    WriteFile("Data.pak", tools::BuildArchive({{"Models/Hero.3DO", std::vector<uint8_t>(packed.begin(), packed.end())}},
                                              &m_decoder));
    // Same name as the packed sphere but another shape, so the vertex count tells which copy was
    // read.
    WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeCube(), false));
    WriteFile("Models/Loose.3DO", MeshBytes(tools::MakeCube(), true));
    // The archive entry is spelled with a forward slash and asked for with a backslash below; both
    // have to reach the same file.
    ASSERT_EQ(CFileSystem::Get()->MountPackedStorage(Name("Data.pak")), kOk);

    CMeshFileReader sphere = tools::MakeSphere(4, 6);
    // Works out the unique vertices, giving the expected count for the sphere without a hard-coded
    // number.
    sphere.PrepareGeometry();
    struct Case {
        const char* file;
        int32_t vertices;
    };
    // Hero exists in both places and must come from the archive. Loose is only on disk and shows
    // that a mounted archive does not hide other files.
    for (const Case& c : {Case{"Models\\Hero.3DO", static_cast<int32_t>(sphere.uniqueVertices.size())},
                          Case{"Models\\Loose.3DO", 24}}) {
        CMeshAsset* a = NewAsset();
        a->SetGenerateTangentSpace(false);
        a->SetAssetFilename(Name(c.file));
        ASSERT_NE(a->GetMesh(), nullptr) << c.file;
        EXPECT_EQ(a->GetMesh()->GetVertexCount(), c.vertices) << c.file;
        a->Uninitialize();
    }
    // If the sphere also had 24 vertices, the Hero row could not tell the two copies apart.
    ASSERT_NE(sphere.uniqueVertices.size(), 24u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(MeshAssetTest, ExportToObjWritesBesideTheFileAndFallsBack) {
    const CMeshFileReader cube = tools::MakeCube();
    WriteFile("Models/Hero.3DO", MeshBytes(cube, true));
    // The reference is written straight from the generated cube, while the asset's export has to
    // pass through the binary file first.
    ASSERT_EQ(cube.ExportObj(m_dir + "expected.obj"), kOk);

    CMeshAsset* a = NewAsset();
    a->SetAssetFilename(Name("Models\\Hero.3DO"));
    // The flag is set through its property text, and only a change to true sets off an export.
    CPropertyInfo* exportFlag = CObjectRegistry::Get()->FindClass("CMeshAsset")->FindProperty("ExportToObj");
    exportFlag->FromString(a, "false");
    EXPECT_FALSE(OnDisk("Models/Hero.obj"));
    exportFlag->FromString(a, "true");
    // The flag acts as a trigger: it falls back to false once the export is done, so it can be set
    // again.
    EXPECT_FALSE(a->GetExportToObj());
    // Checked before the contents, since a missing file would read as empty text.
    ASSERT_TRUE(OnDisk("Models/Hero.obj")) << a->GetAssetFilename().GetFullPath();
    EXPECT_EQ(ReadText("Models/Hero.obj"), ReadText("expected.obj"));

    // A file that cannot be read still gives an OBJ file: the header over empty lists.
    a->StoreAssetFilename(Name("Models\\Gone.3DO"));
    // The export reads the file named by the asset and not the mesh loaded earlier, so the missing
    // file yields no vertices or faces.
    a->SetExportToObj(true);
    EXPECT_EQ(ReadText("Models/Gone.obj"), "# Exported OBJ file\n\n");
    EXPECT_FALSE(a->GetExportToObj());

    // Without a file name nothing is written.
    a->StoreAssetFilename(CFilename());
    a->SetExportToObj(true);
    // Changing the extension of an empty name would give a bare ".obj" in the working directory,
    // which is why this path is checked without the test folder in front.
    EXPECT_FALSE(std::filesystem::exists(".obj"));
    a->Uninitialize();
}

TEST_F(MeshAssetTest, SavedInAPackageAndLoadedBackWithItsMesh) {
    WriteFile("Models/Hero.3DO", MeshBytes(tools::MakeCube(), false));
    CPackageManager* pm = CPackageManager::Get();
    CPackage* p = pm->CreatePackage(Name("Assets.pkg"));
    CMeshAsset* a = NewAsset();
    // From here on the package is responsible for the asset, so this test uninitializes nothing
    // itself.
    p->AddObject(a);
    a->SetScale(3.0f);
    a->SetGenerateTangentSpace(false);
    a->SetSkinning(MESH_SKINNING_STATEGY_ForceHardware);
    a->SetAssetFilename(Name("Models\\Hero.3DO"));
    ASSERT_NE(a->GetMesh(), nullptr);
    ASSERT_EQ(pm->SavePackage(p), kOk);

    const std::string text = ReadText("Assets.pkg");
    // A file name below the data folder is saved with a leading "$\", and the enumeration by its
    // name without the prefix.
    for (const char* expected : {"CMeshAsset", "AssetFilename = \"$\\Models\\Hero.3DO\"", "Skinning = ForceHardware",
                                 "Scale = 3", "GenerateTangentSpace = false"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Neither the unsaved properties nor the objects of the mesh may reach the file. The tab and
    // space around Mesh and the line break after CMesh keep these patterns from matching
    // CMeshAsset.
    for (const char* absent : {"ExportToObj", "\tMesh ", "CMesh\n", "CVertexDeclaration"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;

    CObjectRef oldMesh(a->GetMesh());
    // Unloading the package releases the asset, and that in turn releases its private package with
    // the mesh.
    pm->UnloadPackageAt(pm->IndexOfPackage(p));
    EXPECT_EQ(oldMesh.Get(), nullptr);

    CPackage* back = pm->LoadPackageFile(Name("Assets.pkg"));
    // The single object is the asset; its mesh was built again from the mesh file.
    ASSERT_EQ(back->GetObjectCount(), 1);
    auto* b = static_cast<CMeshAsset*>(back->GetObjectAt(0)->IsKindOf("CMeshAsset"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), "Hero");
    EXPECT_EQ(b->GetScale(), 3.0f);
    EXPECT_FALSE(b->GetGenerateTangentSpace());
    EXPECT_EQ(b->GetSkinning(), MESH_SKINNING_STATEGY_ForceHardware);
    EXPECT_EQ(b->GetAssetFilename(), Name("Models\\Hero.3DO"));
    ASSERT_NE(b->GetMesh(), nullptr);
    // The saved scale of 3 took effect, 3 * sqrt(3) or about 5.196, although AssetFilename stands
    // before Scale in the property list. Loading must not build the mesh with the default
    // settings.
    EXPECT_FLOAT_EQ(b->GetMesh()->GetLocalBoundingSphere().radius, 3.0f * std::sqrt(3.0f));
    EXPECT_EQ(b->GetMesh()->GetVertexDeclaration()->GetStride(), 16 + 12 + 8);
    EXPECT_EQ(b->GetPreviewFilename().GetRelativePath(), "Models\\Hero.png");
    // The mesh's objects stay out of the loaded package.
    EXPECT_NE(b->GetMesh()->GetPackage(), back);

    // Saved again, the package is the same file.
    ASSERT_EQ(pm->SavePackage(back), kOk);
    // Saving what was loaded has to give the same bytes, so loading may not change, add or reorder
    // anything that is saved.
    EXPECT_EQ(ReadText("Assets.pkg"), text);

    CObjectRef loadedMesh(b->GetMesh());
    pm->UnloadPackageAt(pm->IndexOfPackage(back));
    EXPECT_EQ(loadedMesh.Get(), nullptr);
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace brisko::test
