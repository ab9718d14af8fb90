/*
 * Checks the reader mainly by round trips: a fixture is written to bytes in a chosen version and
 * form, read back into a fresh reader and compared field by field. Other tests edit or cut those
 * bytes and expect an error code, or write text by hand to probe the parser. Disk reads and the
 * OBJ export run in a temporary folder that is removed afterwards. Animation files go through the
 * same steps with their own writer and read call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MeshFileWriter.h"
#include "brisko_mesh_testing/MeshFixtures.h"
#include "MeshShapes.h"
#include "core/ResultCodes.h"

namespace brisko {
namespace {

using tools::MeshFileOptions;
using tools::WriteAnimationFile;
using tools::WriteMeshFile;

struct Form {
    int32_t version;
    bool binary;
};

class EveryVersion : public ::testing::TestWithParam<Form> {};

// One source mesh is written in versions 1 to 6, and the expectations say what survives. Names and
// material flags need version 2, the alpha of colours version 4 (older files read back 1), the
// second colours version 5 and morph data version 6. Changing the format means moving these
// thresholds too.
TEST_P(EveryVersion, RoundTripKeepsWhatTheVersionHolds) {
    const Form form = GetParam();
    const CMeshFileReader src = test::MakeRichMesh();
    MeshFileOptions opt;
    opt.version = form.version;
    opt.binary = form.binary;
    CMeshFileReader r;
    ASSERT_EQ(test::ReadBytes(r, WriteMeshFile(src, opt), form.binary), kOk) << r.GetErrorText();
    const int32_t v = form.version;
    EXPECT_EQ(r.GetVersion(), v);

    ASSERT_EQ(r.materials.size(), 2u);
    EXPECT_EQ(r.materials[0].MaterialID, 7);
    EXPECT_EQ(r.materials[0].TextureFilename, "Samples\\Models\\Hero\\Hero.png");
    EXPECT_EQ(r.materials[0].Diffuse.y, 0.25f);
    EXPECT_EQ(r.materials[0].Name, v > 1 ? "Skin" : "");
    EXPECT_EQ(r.materials[0].IsTwoSided, v > 1);
    EXPECT_EQ(r.materials[1].HasTransparency, v > 1);

    ASSERT_EQ(r.positions.size(), 6u);
    EXPECT_EQ(r.positions[5].y, 12.5f);
    EXPECT_EQ(r.positions[5].z, -7.5f);
    EXPECT_EQ(r.meshTransform.Translation.z, 3.0f);
    ASSERT_EQ(r.texCoords.size(), 3u);
    EXPECT_EQ(r.texCoords[1].v, 0.25f);
    ASSERT_EQ(r.normals.size(), 2u);
    ASSERT_EQ(r.colors.size(), 2u);
    EXPECT_EQ(r.colors[0].a, v >= 4 ? 0.5f : 1.0f);
    EXPECT_EQ(r.colors2.size(), v > 4 ? 3u : 0u);

    ASSERT_EQ(r.faces.size(), 3u);
    EXPECT_EQ(r.faces[1].VertexID[2], 3);
    // Face 1 has vertices 2 1 3. Two normals and two colours give 2 % 2 = 0 for the first corner
    // and 1 % 2 = 1 for the second, while the second colour of corner 2 is entry 2.
    EXPECT_EQ(r.faces[1].NormalID[0], 0);
    EXPECT_EQ(r.faces[1].ColorID[1], 1);
    EXPECT_EQ(r.faces[1].Color2ID[2], v > 4 ? 2 : -1);
    EXPECT_EQ(r.faces[1].MaterialID, 3);
    EXPECT_EQ(r.faces[1].materialIndex, 1);

    ASSERT_EQ(r.skinVertices.size(), 6u);
    ASSERT_EQ(r.skinVertices[3].size(), 2u);
    EXPECT_EQ(r.skinVertices[3][1].BoneID, 20);
    EXPECT_EQ(r.skinVertices[3][1].Weight, 0.25f);
    ASSERT_EQ(r.skinBones.size(), 2u);
    EXPECT_EQ(r.skinBones[1].Name, "Arm");
    EXPECT_EQ(r.skinBones[1].ParentID, -1);
    EXPECT_EQ(r.skinBones[1].Scale.z, 2.0f);
    ASSERT_EQ(r.bones.size(), 2u);
    EXPECT_EQ(r.bones[1].ParentID, 10);
    // Exact equality holds in text form only if enough digits are written to get the same float
    // back.
    EXPECT_EQ(r.bones[1].Rotation.w, 0.70710677f);

    if (v > 5) {
        EXPECT_EQ(r.meshMorphedVertices, (std::vector<int32_t>{1, 4}));
        ASSERT_EQ(r.morphTargets.size(), 2u);
        EXPECT_EQ(r.morphTargets[0].Name, "Smile");
        ASSERT_EQ(r.morphTargets[0].vertices.size(), 2u);
        EXPECT_EQ(r.morphTargets[0].vertices[1].VertexIndex, 4);
        EXPECT_EQ(r.morphTargets[0].vertices[1].MorphedPosition.z, -6.5f);
        EXPECT_TRUE(r.morphTargets[1].vertices.empty());
    } else {
        EXPECT_TRUE(r.morphTargets.empty());
        EXPECT_TRUE(r.meshMorphedVertices.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(MeshFiles, EveryVersion,
                         ::testing::Values(Form{1, false}, Form{2, false}, Form{3, false}, Form{4, false},
                                           Form{5, false}, Form{6, false}, Form{1, true}, Form{2, true},
                                           Form{3, true}, Form{4, true}, Form{5, true}, Form{6, true}),
                         [](const auto& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores, so the form becomes a name such as BinaryV3.
                             return std::string(info.param.binary ? "Binary" : "Text") + "V" +
                                    std::to_string(info.param.version);
                         });

// Old versions write the texture and normal ids of every face even when those lists are
// empty; from version 3 on they are absent.
TEST(MeshFileReader, FaceIdsOfEmptyListsFollowTheVersion) {
    // The lists are cleared after the faces are built, so the faces still carry ids. Face 1 is 0 3
    // 2, so its second corner has texture id 3: version 2 must return that 3 and version 3 must
    // return -1. Clearing before the build would give -1 in both cases and prove nothing.
    for (int32_t v : {2, 3}) {
        CMeshFileReader src = test::MakeGridMesh(2);
        src.texCoords.clear();
        src.normals.clear();
        MeshFileOptions opt;
        opt.version = v;
        std::string text = WriteMeshFile(src, opt);
        EXPECT_EQ(text.find("TexCoordID") != std::string::npos, v < 3) << v;
        CMeshFileReader r;
        ASSERT_EQ(test::ReadBytes(r, text, false), kOk);
        EXPECT_EQ(r.faces.size(), 2u);
        // Old versions keep the ids as stored; newer ones leave them unset.
        EXPECT_EQ(r.faces[1].TexCoordID[1], v < 3 ? src.faces[1].TexCoordID[1] : -1);
    }
}

// Covers what the text parser has to tolerate: a comment line, leading blanks, a misspelt key, a
// colon in place of the equals sign, an exponent and a plus sign. Version 1.2 must come back as
// 102, and -2e1 as -20.
TEST(MeshFileReader, TextVersionAndLooseKeys) {
    const char* text =
        "@ comment line\n"
        "FileType = \"3DO\"\n Version = 1.2\n"
        "Materialz : 0\nVertexCount = 1\nTexCoordCount = 0\nNormalCount = 0\nColorCount = 0\n"
        "Color2Count = 0\nFaceCount = 0\nSkinVertexCount = 0\nSkinBoneCount = 0\nBoneCount = 0\n"
        "MorphTargetCount = 0\nMeshMorphedVertexCount = 0\n"
        "MeshTransform = { Translation = 0 0 0 Rotation = 0 0 0 1 Scale = 1 1 1 }\n"
        "Vertices = { 0 = 1.5 -2e1 +3 }\n";
    CMeshFileReader r;
    ASSERT_EQ(test::ReadBytes(r, text, false), kOk) << r.GetErrorText();
    EXPECT_EQ(r.GetVersion(), 102);
    ASSERT_EQ(r.positions.size(), 1u);
    EXPECT_EQ(r.positions[0].y, -20.0f);
}

// A face naming an unlisted material makes the reader add one with default values. Only MaterialID
// is changed in the source, so the expected index 2 has to come from the id. Repeats in the
// morphed list are dropped and first appearances keep their order: 4 1 4 1 becomes 4 1.
TEST(MeshFileReader, UnknownFaceMaterialAndRepeatedMorphedVertices) {
    CMeshFileReader src = test::MakeRichMesh();
    src.faces[2].MaterialID = 42;
    src.meshMorphedVertices = {4, 1, 4, 1};
    CMeshFileReader r;
    ASSERT_EQ(test::ReadBytes(r, WriteMeshFile(src, {}), false), kOk);
    ASSERT_EQ(r.materials.size(), 3u);
    EXPECT_EQ(r.materials[2].MaterialID, 42);
    EXPECT_EQ(r.materials[2].Specular.x, 0.9f);
    EXPECT_EQ(r.faces[2].materialIndex, 2);
    EXPECT_EQ(r.meshMorphedVertices, (std::vector<int32_t>{4, 1}));
}

// Malformed files fail the read and leave nothing behind.
TEST(MeshFileReader, MalformedFilesFail) {
    const std::string good = WriteMeshFile(test::MakeRichMesh(), {});
    // Works on a copy and changes the first match, so the cases stay independent. If the pattern
    // is not found, the expectation prints it, which points to a change in the written text and
    // not in the reader.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // Each edit breaks one rule by a small step where it can: vertex id 6 is the first beyond six
    // positions, normal id 2 the first beyond two normals, and 7 skin vertices are one more than
    // the positions. The patterns rely on the exact numbers of the rich mesh, so changing that
    // fixture can break them.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"negative count", replace("VertexCount = 6", "VertexCount = -6")},
        {"count beyond the file", replace("VertexCount = 6", "VertexCount = 600000")},
        {"vertex id outside", replace("VertexID = 3 4 5", "VertexID = 3 4 6")},
        {"normal id outside", replace("NormalID = 0 1 0", "NormalID = 0 1 2")},
        {"entry number above 65535", replace("0 = 0 0 -0", "65536 = 0 0 -0")},
        {"bad normal", replace("0 = 0 0 1", "0 = 0 x 1")},
        {"morphed vertex outside", replace("MeshMorphedVertices = { 1 4", "MeshMorphedVertices = { 1 9")},
        {"more skin vertices", replace("SkinVertexCount = 6", "SkinVertexCount = 7")},
        {"bad bool", replace("IsTwoSided = true", "IsTwoSided = yes")},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        CMeshFileReader r;
        EXPECT_EQ(test::ReadBytes(r, c.text, false), kErrIncorrectData) << c.name;
        EXPECT_TRUE(r.positions.empty() && r.faces.empty() && r.materials.empty()) << c.name;
        EXPECT_FALSE(r.GetErrorText().empty()) << c.name;
    }
    CMeshFileReader r;
    // Bad normals have a message of their own, so the text is compared and not just the error
    // code.
    EXPECT_EQ(test::ReadBytes(r, replace("0 = 0 0 1", "0 = 0 x 1"), false), kErrIncorrectData);
    EXPECT_EQ(r.GetErrorText(), "Mesh has undefined Normals. Check topology or weld vertices.");
}

TEST(MeshFileReader, BinaryMalformedFails) {
    MeshFileOptions opt;
    opt.binary = true;
    const std::string good = WriteMeshFile(test::MakeRichMesh(), opt);
    // The cuts fall in the first bytes, in the middle and just before the end, so even one lost
    // byte must fail the read.
    for (size_t cut : {size_t{1}, size_t{10}, good.size() / 3, good.size() - 1}) {
        CMeshFileReader r;
        EXPECT_EQ(test::ReadBytes(r, good.substr(0, cut), true), kErrIncorrectData) << cut;
    }
    // Strings are scrambled by default and may be stored plainly too.
    CMeshFileReader scrambled;
    ASSERT_EQ(test::ReadBytes(scrambled, good, true), kOk);
    EXPECT_EQ(scrambled.materials[1].Name, "Cloth");
    EXPECT_EQ(good.find("Cloth"), std::string::npos);
    opt.scrambleStrings = false;
    const std::string plainBytes = WriteMeshFile(test::MakeRichMesh(), opt);
    EXPECT_NE(plainBytes.find("Cloth"), std::string::npos);
    // The reader is not told how strings are stored; it has to find that out from the bytes.
    CMeshFileReader plain;
    ASSERT_EQ(test::ReadBytes(plain, plainBytes, true), kOk);
    EXPECT_EQ(plain.materials[1].Name, "Cloth");
}

// Must be created inside a running test, because current_test_info() is null elsewhere. The test
// name in the path keeps tests apart, and the destructor deletes the folder with its contents even
// when an ASSERT returns early.
class TempDir {
public:
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("brisko_mesh_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// Binary mode keeps line ends as they were written, which an exact comparison needs. A file that
// cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(MeshFileReader, ReadsFilesFromDiskInBothForms) {
    TempDir dir;
    for (bool binary : {false, true}) {
        MeshFileOptions opt;
        opt.binary = binary;
        std::string file = dir.File(binary ? "b.3DO" : "t.3DO");
        ASSERT_TRUE(tools::SaveFile(file, WriteMeshFile(tools::MakeCube(), opt)));
        CMeshFileReader r;
        // Read gets nothing but the path, and both files have the same extension, so the form must
        // be recognised from the content.
        ASSERT_EQ(r.Read(file), kOk) << binary << r.GetErrorText();
        EXPECT_EQ(r.positions.size(), 8u);
        EXPECT_EQ(r.faces.size(), 12u);
    }
    CMeshFileReader r;
    EXPECT_EQ(r.Read(dir.File("missing.3DO")), kErrOpenFile);
    EXPECT_EQ(r.ReadAnimation(dir.File("missing.ANM")), kErrOpenFile);
}

TEST(MeshFileReader, ObjExportOfACubeIsExact) {
    TempDir dir;
    CMeshFileReader cube = tools::MakeCube();
    ASSERT_EQ(cube.ExportObj(dir.File("cube.obj")), kOk);
    // Corners are position/texture/normal, counted from 1. The first face, 1 7 5, uses three
    // positions with x = -1 and normal 1, which is (-1, 0, 0). Numbers have six decimals, and
    // changes in spacing, line order or corner order also fail the comparison.
    const std::string expected =
        "# Exported OBJ file\n\n"
        "v -1.000000 -1.000000 -1.000000\nv 1.000000 -1.000000 -1.000000\n"
        "v -1.000000 1.000000 -1.000000\nv 1.000000 1.000000 -1.000000\n"
        "v -1.000000 -1.000000 1.000000\nv 1.000000 -1.000000 1.000000\n"
        "v -1.000000 1.000000 1.000000\nv 1.000000 1.000000 1.000000\n\n"
        "vt 0.000000 1.000000\nvt 1.000000 1.000000\nvt 1.000000 2.000000\nvt 0.000000 2.000000\n\n"
        "vn -1.000000 0.000000 0.000000\nvn 1.000000 0.000000 0.000000\nvn 0.000000 -1.000000 0.000000\n"
        "vn 0.000000 1.000000 0.000000\nvn 0.000000 0.000000 -1.000000\nvn 0.000000 0.000000 1.000000\n\n"
        "f 1/1/1 7/3/1 5/2/1\nf 1/1/1 3/4/1 7/3/1\n"
        "f 2/1/2 8/3/2 4/2/2\nf 2/1/2 6/4/2 8/3/2\n"
        "f 1/1/3 6/3/3 2/2/3\nf 1/1/3 5/4/3 6/3/3\n"
        "f 3/1/4 8/3/4 7/2/4\nf 3/1/4 4/4/4 8/3/4\n"
        "f 1/1/5 4/3/5 3/2/5\nf 1/1/5 2/4/5 4/3/5\n"
        "f 5/1/6 8/3/6 6/2/6\nf 5/1/6 7/4/6 8/3/6\n";
    EXPECT_EQ(Slurp(dir.File("cube.obj")), expected);

    // Without texture coordinates the texture index of every corner is 0.
    CMeshFileReader noTex = tools::MakeCube();
    noTex.texCoords.clear();
    CMeshFileReader r;
    // Clearing the list leaves the old ids in the faces. Writing and reading once more in the
    // default version turns them into -1 before the export.
    ASSERT_EQ(test::ReadBytes(r, WriteMeshFile(noTex, {}), false), kOk);
    ASSERT_EQ(r.ExportObj(dir.File("notex.obj")), kOk);
    EXPECT_NE(Slurp(dir.File("notex.obj")).find("\nf 1/0/1 7/0/1 5/0/1\n"), std::string::npos);
    // The export does not create folders, so a path into one that does not exist fails on opening.
    EXPECT_EQ(r.ExportObj(dir.File("no/such/folder/x.obj")), kErrOpenFile);
}

// The first bone has its key at time 1 before the one at time 0, so a reader that sorted by time
// would fail here. The bone without keys must still be there.
TEST(AnimationFileReader, ReadsKeysInFileOrder) {
    for (bool binary : {false, true}) {
        MeshFileOptions opt;
        opt.binary = binary;
        CMeshFileReader r;
        ASSERT_EQ(test::ReadAnimationBytes(r, WriteAnimationFile(test::MakeAnimation(), opt), binary), kOk);
        ASSERT_EQ(r.meshTransformKeys.size(), 3u);
        EXPECT_EQ(r.meshTransformKeys[2].Time, 1.0f);
        EXPECT_EQ(r.meshTransformKeys[2].Rotation.y, 0.6f);
        ASSERT_EQ(r.bones.size(), 2u);
        EXPECT_EQ(r.bones[0].Name, "Hip");
        EXPECT_EQ(r.bones[0].ParentID, -1);
        ASSERT_EQ(r.bones[0].keys.size(), 2u);
        EXPECT_EQ(r.bones[0].keys[0].Time, 1.0f);
        EXPECT_EQ(r.bones[0].keys[1].Time, 0.0f);
        EXPECT_EQ(r.bones[0].keys[1].Translation.y, 1.0f);
        EXPECT_TRUE(r.bones[1].keys.empty());
    }
}

// A reader that already holds bones gives each its keys by id and skips unknown ones.
TEST(AnimationFileReader, BonesAlreadyHeldTakeKeysById) {
    tools::MeshFileOptions opt;
    opt.binary = true;
    const std::string bytes = WriteAnimationFile(test::MakeAnimation(), opt);
    CMeshFileReader r;
    // The bones are added in the reverse of the file's order. Matching by position would hand the
    // keys of Hip to Knee.
    r.AddBone(9, -1, "Knee");
    r.AddBone(4, -1, "Hip");
    ASSERT_EQ(test::ReadAnimationBytes(r, bytes, true), kOk);
    ASSERT_EQ(r.bones.size(), 2u);
    EXPECT_EQ(r.bones[1].Name, "Hip");
    EXPECT_EQ(r.bones[1].keys.size(), 2u);
    EXPECT_TRUE(r.bones[0].keys.empty());
    CMeshFileReader other;
    other.AddBone(77, -1, "Elsewhere");
    // Keys for an id that is not held are passed over without an error, and no bone is added for
    // them.
    ASSERT_EQ(test::ReadAnimationBytes(other, bytes, true), kOk);
    EXPECT_EQ(other.bones.size(), 1u);
    EXPECT_TRUE(other.bones[0].keys.empty());
    for (size_t cut : {size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
        CMeshFileReader partial;
        EXPECT_EQ(test::ReadAnimationBytes(partial, bytes.substr(0, cut), true), kErrIncorrectData) << cut;
    }
}

// Both bones have id 4 and two keys. Keys go to the first bone with a matching id, so it ends up
// with 2 + 2 = 4 and the second with none. A file without bones or keys is valid and not an error.
TEST(AnimationFileReader, DuplicateIdsAndEmptyFiles) {
    CMeshFileReader src = test::MakeAnimation();
    src.bones[1].ID = 4;
    src.bones[1].keys = src.bones[0].keys;
    CMeshFileReader r;
    ASSERT_EQ(test::ReadAnimationBytes(r, WriteAnimationFile(src, {}), false), kOk);
    ASSERT_EQ(r.bones.size(), 2u);
    EXPECT_EQ(r.bones[0].keys.size(), 4u);
    EXPECT_TRUE(r.bones[1].keys.empty());

    CMeshFileReader none;
    CMeshFileReader empty;
    ASSERT_EQ(test::ReadAnimationBytes(none, WriteAnimationFile(empty, {}), false), kOk);
    EXPECT_TRUE(none.bones.empty() && none.meshTransformKeys.empty());

    std::string text = WriteAnimationFile(test::MakeAnimation(), {});
    CMeshFileReader cut;
    EXPECT_EQ(test::ReadAnimationBytes(cut, text.substr(0, text.size() - 40), false), kErrIncorrectData);
    std::string negative = text;
    // 13 is the length of "BoneCount = 2". The same reader is used again after its failed read, so
    // one failure must not upset the next call.
    negative.replace(negative.find("BoneCount = 2"), 13, "BoneCount = -2");
    EXPECT_EQ(test::ReadAnimationBytes(cut, negative, false), kErrIncorrectData);
}

}  // namespace
}  // namespace brisko
