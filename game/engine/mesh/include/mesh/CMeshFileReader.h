#pragma once
// Reads ".3DO" mesh files and ".ANM" animation files (text or binary storage syntax) into
// plain lists, prepares them for the vertex buffer and writes an OBJ copy of the geometry.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ResultCodes.h"

namespace brisko {

class IDataStream;
class CStreamHelper;

struct MeshFloat3 { float x = 0, y = 0, z = 0; };
struct MeshFloat2 { float u = 0, v = 0; };
struct MeshQuat { float x = 0, y = 0, z = 0, w = 1; };
struct MeshColor { float r = 0, g = 0, b = 0, a = 1; };

struct FileFace {
    int32_t VertexID[3] = {-1, -1, -1};
    int32_t TexCoordID[3] = {-1, -1, -1};
    int32_t NormalID[3] = {-1, -1, -1};
    int32_t ColorID[3] = {-1, -1, -1};
    int32_t Color2ID[3] = {-1, -1, -1};
    int32_t materialIndex = -1;
    int32_t MaterialID = -1;
    int32_t subsetIndex = -1;
    int32_t uniqueVertex[3] = {-1, -1, -1};
};

struct Subset {
    int32_t first = -1;
    int32_t last = -1;
    std::vector<int32_t> palette;   // skin-bone indices
};

struct FileMaterial {
    std::string Name;
    int32_t MaterialID = 0;
    MeshFloat3 Diffuse{1, 1, 1};
    MeshFloat3 Ambient{1, 1, 1};
    MeshFloat3 Specular{0.9f, 0.9f, 0.9f};
    MeshFloat3 Emissive{0, 0, 0};
    bool IsTwoSided = false;
    bool HasTransparency = false;
    std::string TextureFilename;
    int32_t first = -1;   // positions in the face order
    int32_t last = -1;
    std::vector<Subset> subsets;
};

struct FileInfluence {
    int32_t BoneID = 0;
    float Weight = 0;
};

struct AnimKey {
    float Time = 0;
    MeshFloat3 Translation;
    MeshQuat Rotation;
    MeshFloat3 Scale;
};

struct FileBone {
    int32_t ID = 0;
    int32_t ParentID = -1;
    std::string Name;
    MeshFloat3 Translation;
    MeshQuat Rotation;
    MeshFloat3 Scale;
    std::vector<AnimKey> keys;
};

struct MorphedVertex {
    MeshFloat3 MorphedPosition;
    int32_t VertexIndex = 0;
};

struct FileMorphTarget {
    std::string Name;
    std::vector<MorphedVertex> vertices;
};

struct MeshTransform {
    MeshFloat3 Translation;
    MeshQuat Rotation;
    MeshFloat3 Scale;
};

struct UniqueVertex {
    int32_t VertexID = -1;
    int32_t TexCoordID = -1;
    int32_t NormalID = -1;
    int32_t ColorID = -1;
    int32_t Color2ID = -1;
    int32_t materialIndex = -1;
    int32_t subsetIndex = -1;
    bool operator==(const UniqueVertex&) const = default;
};

class CMeshFileReader {
public:
    // Largest count of any list: keeps a hostile header from reserving gigabytes.
    static constexpr int32_t kMaxCount = 1 << 24;

    // 0; kErrOpenFile when the file is nowhere; kErrIncorrectData when the content is
    // malformed (the lists are then empty).
    Result Read(const std::string& fileName);
    Result ReadStream(IDataStream& stream);
    Result ReadAnimation(const std::string& fileName);
    Result ReadAnimationStream(IDataStream& stream);
    Result ExportObj(const std::string& fileName) const;
    void Clear();
    // Why the last read failed, or empty.
    const std::string& GetErrorText() const { return m_errorText; }
    int32_t GetVersion() const { return m_version; }

    // Geometry preparation, in the order the mesh loader runs them.
    int32_t LimitInfluences();
    void GroupFacesByMaterial();
    void SplitIntoSubsets();
    void BuildUniqueVertices();
    int32_t FindUniqueVertex(const UniqueVertex& key) const;
    int32_t GetSkinData(int32_t unique, float weights[3], int32_t palettePositions[4]) const;
    // The four steps as the mesh loader runs them: skinned meshes (those with skin vertices)
    // split by palettes of 32 bones with at most 4 influences per vertex.
    void PrepareGeometry();

    int32_t FindMaterialById(int32_t id) const;
    int32_t AddMaterial(int32_t id);
    int32_t FindSkinBoneIndex(int32_t id) const;
    int32_t FindBoneIndex(int32_t id) const;
    void AddSkinBone(int32_t id, const std::string& name);
    void AddBone(int32_t id, int32_t parentId, const std::string& name);
    void AddMorphTarget(const std::string& name);
    void AddMorphedVertex(int32_t target, const MeshFloat3& position, int32_t vertexIndex);
    void AddMeshMorphedVertex(int32_t vertexIndex);
    const MeshFloat3& GetVertexPosition(int32_t vertex) const { return positions[vertex]; }
    int32_t GetUseCount(int32_t vertex) const { return static_cast<int32_t>(uses[vertex].size()); }
    int32_t GetUse(int32_t vertex, int32_t k) const { return uses[vertex][k]; }
    void ResizeSkinVertices(int32_t n) { skinVertices.resize(n); }

    std::vector<MeshFloat3> positions;
    std::vector<MeshFloat2> texCoords;
    std::vector<MeshFloat3> normals;
    std::vector<MeshColor> colors;
    std::vector<MeshColor> colors2;
    std::vector<FileFace> faces;
    std::vector<UniqueVertex> uniqueVertices;
    std::vector<FileMaterial> materials;
    std::vector<int32_t> faceOrder;
    std::vector<std::vector<FileInfluence>> skinVertices;
    std::vector<FileBone> skinBones;
    std::vector<FileBone> bones;
    std::vector<FileMorphTarget> morphTargets;
    std::vector<int32_t> meshMorphedVertices;
    MeshTransform meshTransform;
    std::vector<AnimKey> meshTransformKeys;
    std::vector<std::vector<int32_t>> uses;   // per file vertex: its unique vertices

    bool splitBySkinning = false;
    int32_t maxBonesPerSubset = -1;
    int32_t maxInfluencesPerVertex = -1;
    int32_t subsetCount = 0;
    std::string trackName;

private:
    class Parser;
    Result Fail(const std::string& why);
    Result Parse(IDataStream& stream, bool animation);
    Result OpenAndRun(const std::string& fileName, bool animation);

    int32_t m_version = 0;
    std::string m_errorText;
};

}  // namespace brisko
