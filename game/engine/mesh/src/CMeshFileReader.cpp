/*
 * Turns a mesh or animation stream into the reader's public lists. Parse copies the stream into
 * memory and runs a Parser over it, which reads strictly forward and fills the lists through its
 * reference to the reader, so a section can rely only on those before it. Bad keeps the reason of
 * a failure, and Parse hands it to Fail, which empties the reader and stores the text. A mesh read
 * starts from a cleared reader, while an animation read adds to what is held. The rest writes the
 * OBJ copy and looks up or appends list entries by id.
 */
#include "mesh/CMeshFileReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/CFileSystem.h"
#include "core/CMemoryStream.h"
#include "core/CStreamHelper.h"
#include "core/FilePaths.h"

namespace brisko {

// The token level of both file kinds: keys, blocks, elements and list entries in the text
// or binary form. Token failures stick in the helper; the reader checks it where a value
// is about to be used as a count or an index, and once at the end.
class CMeshFileReader::Parser {
public:
    // streamSize is the length of the whole stream, not of what is left to read, so Count's test
    // against it is only an upper bound.
    Parser(CMeshFileReader& owner, IDataStream& stream, size_t streamSize)
        : r(owner), h(&stream), bin(stream.IsBinary()), size(streamSize) {}

    bool Ok() const { return !h.HasError(); }

    // The name is read and dropped, so fields are matched by position alone. The calls must follow
    // the file's field order exactly; in the binary form, which has no keys, one missing or extra
    // value read shifts all that follow.
    void Key() {
        if (bin) return;
        std::string id;
        char c;
        h.ReadIdentifier(id);
        h.ReadChar(c);
    }
    // The binary form marks the start of a block with a 16-bit number and has nothing at its end,
    // which is why Close reads only in the text form.
    void BlockOpen() {
        if (bin) {
            uint16_t ignored;
            h.ReadUInt16(ignored);
            return;
        }
        Key();
        char c;
        h.ReadChar(c);
    }
    void Close() {
        if (bin) return;
        char c;
        h.ReadChar(c);
    }
    // Unlike a block, an element leaves no trace in the binary form. The index in the text form is
    // dropped; the loops keep their own count.
    void ElementOpen() {
        if (bin) return;
        std::string id;
        uint16_t index;
        char c;
        h.ReadIdentifier(id);
        h.ReadUInt16(index);
        h.ReadChar(c);
        h.ReadChar(c);
    }
    void Entry() {
        if (bin) return;
        uint16_t index;
        char c;
        h.ReadUInt16(index);
        h.ReadChar(c);
    }
    void F3(MeshFloat3& v) { h.ReadFloat(v.x); h.ReadFloat(v.y); h.ReadFloat(v.z); }
    void Q4(MeshQuat& q) { h.ReadFloat(q.x); h.ReadFloat(q.y); h.ReadFloat(q.z); h.ReadFloat(q.w); }
    void I3(int32_t v[3]) { h.ReadInt32(v[0]); h.ReadInt32(v[1]); h.ReadInt32(v[2]); }
    int32_t KeyInt() { int32_t v = 0; Key(); h.ReadInt32(v); return v; }

    // A count read from the file: every entry takes at least four bytes in either form, so
    // a larger count cannot be honest and is refused before anything is reserved.
    bool Count(int32_t& n, const char* what) {
        Key();
        n = 0;
        h.ReadInt32(n);
        if (!Ok()) return Bad(std::string("unreadable ") + what);
        // In a stream of 1000 bytes a count of 250 passes and 251 is refused, as 251 * 4 = 1004.
        // The sign is tested before the cast to size_t, and the kMaxCount test keeps the product
        // small.
        if (n < 0 || n > kMaxCount || static_cast<size_t>(n) * 4 > size)
            return Bad(std::string("count out of range: ") + what);
        return true;
    }
    bool Bad(const std::string& why) {
        // Only the first reason is kept. The return value is false so that callers can leave with
        // "return Bad(...)".
        if (error.empty()) error = why;
        return false;
    }

    void Header() {
        char marker;
        if (bin) h.ReadChar(marker);
        std::string type;
        Key();
        h.ReadString(type);
        Key();
        uint8_t major = 0, minor = 0;
        h.ReadUInt8(major);
        // The text form has a separator between the two numbers; in the binary form they are
        // adjacent bytes.
        if (!bin) {
            char c;
            h.ReadChar(c);
        }
        h.ReadUInt8(minor);
        // 0 and 5 give 5, 1 and 0 give 100. The version tests in the parser compare with numbers
        // up to 5, so a file with a major number of 1 or more passes all the "newer than" tests.
        version = major * 100 + minor;
    }

    // Stops at the first token failure. A half-read key may still be appended then, but the
    // failure ends in Fail, which empties the lists.
    void Keys(std::vector<AnimKey>& out, int32_t count) {
        for (int32_t i = 0; i < count && Ok(); ++i) {
            AnimKey k;
            ElementOpen();
            Key();
            h.ReadFloat(k.Time);
            Key();
            F3(k.Translation);
            Key();
            Q4(k.Rotation);
            Key();
            F3(k.Scale);
            Close();
            out.push_back(k);
        }
    }

    // The counts of a mesh file's sections, in file order; the later versions add some.
    struct MeshCounts {
        int32_t material = 0, vertex = 0, tex = 0, normal = 0, color = 0, color2 = 0, face = 0;
        int32_t skinVertex = 0, skinBone = 0, bone = 0, morph = 0, morphed = 0;
    };

    bool Mesh();
    bool Animation();

    // The sections of a mesh file, in file order; false stops the reading (the error is set).
    bool Counts(MeshCounts& n);
    void Reserve(const MeshCounts& n);
    void Transform();
    void Materials(int32_t count);
    bool VertexLists(const MeshCounts& n);
    bool Faces(const MeshCounts& n);
    bool SkinVertices(int32_t count);
    void Bones(std::vector<FileBone>& out, int32_t count, bool withParent);
    bool MorphedVertices(int32_t count);
    bool MorphTargets(int32_t count);

    // A block of count entries, each read by one(); no block at all for an empty list.
    template <typename ReadOne>
    void List(int32_t count, ReadOne&& one) {
        if (count <= 0) return;
        BlockOpen();
        for (int32_t i = 0; i < count && Ok(); ++i) {
            Entry();
            one();
        }
        Close();
    }
    void Color(std::vector<MeshColor>& out);
    bool VertexIndex(int32_t v) const { return v >= 0 && static_cast<size_t>(v) < r.positions.size(); }

    CMeshFileReader& r;
    CStreamHelper h;
    bool bin;
    size_t size;
    int32_t version = 0;
    std::string error;
};

// The order is the file's and also a dependency: faces look up materials and index the vertex
// lists, and both morph sections index the positions. Materials and Bones return nothing; a token
// failure in them sticks in the helper, makes the later loops stop at once and is reported by the
// last check at the latest.
bool CMeshFileReader::Parser::Mesh() {
    Header();
    if (!Ok()) return Bad("unreadable header");
    MeshCounts n;
    if (!Counts(n)) return false;
    Reserve(n);
    Transform();
    Materials(n.material);
    if (!VertexLists(n)) return false;
    if (!Faces(n)) return false;
    if (!SkinVertices(n.skinVertex)) return false;
    Bones(r.skinBones, n.skinBone, false);
    Bones(r.bones, n.bone, true);
    if (!MorphedVertices(n.morphed)) return false;
    if (!MorphTargets(n.morph)) return false;
    if (!Ok()) return Bad("malformed or truncated content");
    return true;
}

bool CMeshFileReader::Parser::Counts(MeshCounts& n) {
    if (!Count(n.material, "MaterialCount") || !Count(n.vertex, "VertexCount") || !Count(n.tex, "TexCoordCount") ||
        !Count(n.normal, "NormalCount") || !Count(n.color, "ColorCount"))
        return false;
    // Older files lack this count altogether, so reading it would swallow FaceCount. n.color2 then
    // keeps its 0, and the later sections skip the second colours.
    if (version > 4 && !Count(n.color2, "Color2Count")) return false;
    if (!Count(n.face, "FaceCount") || !Count(n.skinVertex, "SkinVertexCount") ||
        !Count(n.skinBone, "SkinBoneCount") || !Count(n.bone, "BoneCount"))
        return false;
    if (version > 5 && (!Count(n.morph, "MorphTargetCount") || !Count(n.morphed, "MeshMorphedVertexCount")))
        return false;
    // Skin vertex n belongs to file vertex n.
    if (n.skinVertex > n.vertex) return Bad("more skin vertices than vertices");
    return true;
}

// Count has tied each number to the stream size, which bounds the memory taken here. A FileFace is
// 21 four-byte integers, so the face list can reserve up to 84 / 4 = 21 times the size of the
// stream.
void CMeshFileReader::Parser::Reserve(const MeshCounts& n) {
    r.materials.reserve(n.material);
    r.positions.reserve(n.vertex);
    r.texCoords.reserve(n.tex);
    r.normals.reserve(n.normal);
    r.colors.reserve(n.color);
    r.colors2.reserve(n.color2);
    r.faces.reserve(n.face);
    r.skinVertices.reserve(n.skinVertex);
    r.skinBones.reserve(n.skinBone);
    r.bones.reserve(n.bone);
    r.morphTargets.reserve(n.morph);
}

void CMeshFileReader::Parser::Transform() {
    BlockOpen();
    Key();
    F3(r.meshTransform.Translation);
    Key();
    Q4(r.meshTransform.Rotation);
    Key();
    F3(r.meshTransform.Scale);
    Close();
}

void CMeshFileReader::Parser::Materials(int32_t count) {
    if (count <= 0) return;
    BlockOpen();
    for (int32_t i = 0; i < count && Ok(); ++i) {
        ElementOpen();
        int32_t id = KeyInt();
        // The reference holds only until the next AddMaterial, which may move the vector, so it is
        // taken anew for each entry. AddMaterial does not look for the id first: of two entries
        // with the same id both stay in the list, and FindMaterialById returns the earlier one.
        FileMaterial& m = r.materials[r.AddMaterial(id)];
        // Version 1 and older have neither the name nor the two flags; the defaults of
        // FileMaterial stand in for them.
        if (version > 1) {
            Key();
            h.ReadString(m.Name);
        }
        Key();
        F3(m.Diffuse);
        Key();
        F3(m.Ambient);
        Key();
        F3(m.Specular);
        Key();
        F3(m.Emissive);
        Key();
        h.ReadString(m.TextureFilename);
        if (version > 1) {
            Key();
            h.ReadBool(m.HasTransparency);
            Key();
            h.ReadBool(m.IsTwoSided);
        }
        Close();
    }
    Close();
}

bool CMeshFileReader::Parser::VertexLists(const MeshCounts& n) {
    List(n.vertex, [&] {
        MeshFloat3 p;
        F3(p);
        r.positions.push_back(p);
    });
    List(n.tex, [&] {
        MeshFloat2 t;
        h.ReadFloat(t.u);
        h.ReadFloat(t.v);
        r.texCoords.push_back(t);
    });
    bool undefinedNormals = false;
    List(n.normal, [&] {
        MeshFloat3 normal;
        F3(normal);
        // List does not call this after an earlier failure, so the flag means that a token inside
        // the normals block could not be read. Such a failure gets its own message instead of the
        // general one below.
        if (!Ok()) undefinedNormals = true;
        r.normals.push_back(normal);
    });
    if (undefinedNormals) return Bad("Mesh has undefined Normals. Check topology or weld vertices.");
    List(n.color, [&] { Color(r.colors); });
    List(n.color2, [&] { Color(r.colors2); });
    if (!Ok()) return Bad("truncated vertex lists");
    return true;
}

void CMeshFileReader::Parser::Color(std::vector<MeshColor>& out) {
    MeshColor c;
    h.ReadFloat(c.r);
    h.ReadFloat(c.g);
    h.ReadFloat(c.b);
    // Before version 4 a colour has three numbers, and the alpha keeps its default of 1.
    if (version >= 4) h.ReadFloat(c.a);
    out.push_back(c);
}

bool CMeshFileReader::Parser::Faces(const MeshCounts& n) {
    if (n.face <= 0) return true;
    BlockOpen();
    for (int32_t i = 0; i < n.face && Ok(); ++i) {
        FileFace f;
        ElementOpen();
        Key();
        I3(f.VertexID);
        // Before version 3 the texture and normal ids are present even when their lists are empty,
        // so they must be read to reach the next field. From version 3 on they are there only if
        // the list has entries. Colour ids depend on the count in all versions.
        if (n.tex > 0 || version < 3) {
            Key();
            I3(f.TexCoordID);
        }
        if (n.normal > 0 || version < 3) {
            Key();
            I3(f.NormalID);
        }
        if (n.color > 0) {
            Key();
            I3(f.ColorID);
        }
        if (n.color2 > 0) {
            Key();
            I3(f.Color2ID);
        }
        f.MaterialID = KeyInt();
        Close();
        // Leaves before the range check, so that a token failure is not reported as a bad index;
        // the final check in Mesh reports it.
        if (!Ok()) break;
        // Ids count from zero: with four positions 0 to 3 pass, while 4 and the default -1 fail.
        // Later code may index with these ids unchecked.
        auto inRange = [](const int32_t ids[3], size_t size) {
            for (int c = 0; c < 3; ++c)
                if (ids[c] < 0 || static_cast<size_t>(ids[c]) >= size) return false;
            return true;
        };
        // Ids into an empty list are never used; ids into a filled one must hit it.
        if (!inRange(f.VertexID, r.positions.size()) ||
            (!r.texCoords.empty() && !inRange(f.TexCoordID, r.texCoords.size())) ||
            (!r.normals.empty() && !inRange(f.NormalID, r.normals.size())) ||
            (!r.colors.empty() && !inRange(f.ColorID, r.colors.size())) ||
            (!r.colors2.empty() && !inRange(f.Color2ID, r.colors2.size())))
            return Bad("face " + std::to_string(i) + " indexes outside its lists");
        int32_t m = r.FindMaterialById(f.MaterialID);
        // A face may name a material the file does not define. With the ids 10 and 20 in the list,
        // a face with 30 appends a default material at index 2, and the next face with 30 finds it
        // there. So materialIndex is valid for each face stored.
        f.materialIndex = m >= 0 ? m : r.AddMaterial(f.MaterialID);
        r.faces.push_back(f);
    }
    Close();
    return true;
}

// A vertex without influences still gets an empty entry, because the position in skinVertices is
// the file vertex number. BoneID stays an id as read: the skin bones come later in the file, so it
// cannot be resolved here.
bool CMeshFileReader::Parser::SkinVertices(int32_t count) {
    if (count <= 0) return true;
    BlockOpen();
    for (int32_t i = 0; i < count && Ok(); ++i) {
        ElementOpen();
        int32_t n;
        if (!Count(n, "BoneInfluenceCount")) return false;
        std::vector<FileInfluence> influences;
        influences.reserve(n);
        for (int32_t k = 0; k < n && Ok(); ++k) {
            FileInfluence in;
            ElementOpen();
            in.BoneID = KeyInt();
            Key();
            h.ReadFloat(in.Weight);
            Close();
            influences.push_back(in);
        }
        Close();
        r.skinVertices.push_back(std::move(influences));
    }
    Close();
    return true;
}

// Serves both bone lists. Skin bones have no parent field in the file, so withParent must be false
// for them or the next value would be taken for it; their ParentID stays -1.
void CMeshFileReader::Parser::Bones(std::vector<FileBone>& out, int32_t count, bool withParent) {
    if (count <= 0) return;
    BlockOpen();
    for (int32_t i = 0; i < count && Ok(); ++i) {
        FileBone b;
        ElementOpen();
        b.ID = KeyInt();
        if (withParent) b.ParentID = KeyInt();
        Key();
        h.ReadString(b.Name);
        Key();
        F3(b.Translation);
        Key();
        Q4(b.Rotation);
        Key();
        F3(b.Scale);
        Close();
        out.push_back(std::move(b));
    }
    Close();
}

bool CMeshFileReader::Parser::MorphedVertices(int32_t count) {
    if (count <= 0) return true;
    // The flags make the duplicate test constant in time, where AddMeshMorphedVertex searches the
    // list on each call. The ids 5, 2, 5 leave 5, 2. The range check has to come before seen is
    // indexed.
    std::vector<bool> seen(r.positions.size(), false);
    BlockOpen();
    for (int32_t i = 0; i < count && Ok(); ++i) {
        int32_t v = -1;
        h.ReadInt32(v);
        if (!Ok()) break;
        if (!VertexIndex(v)) return Bad("morphed vertex outside the vertex list");
        // Each vertex once, in first-seen order.
        if (!seen[v]) r.meshMorphedVertices.push_back(v);
        seen[v] = true;
    }
    Close();
    return true;
}

bool CMeshFileReader::Parser::MorphTargets(int32_t count) {
    if (count <= 0) return true;
    BlockOpen();
    for (int32_t i = 0; i < count && Ok(); ++i) {
        ElementOpen();
        Key();
        std::string name;
        h.ReadString(name);
        r.AddMorphTarget(name);
        Key();
        uint32_t n = 0;
        h.ReadUInt32(n);
        if (!Ok()) break;
        // This count is read as unsigned and so does not go through Count, but it gets the same
        // limits.
        if (n > static_cast<uint32_t>(kMaxCount) || static_cast<size_t>(n) * 4 > size)
            return Bad("count out of range: MorphedVertexCount");
        Key();
        // The opening of the vertex list is spelled out because the binary form has no 16-bit
        // number here, as BlockOpen would expect. The list is opened and closed even when n is 0.
        if (!bin) {
            char c;
            h.ReadChar(c);
        }
        for (uint32_t k = 0; k < n && Ok(); ++k) {
            int32_t v = KeyInt();
            MeshFloat3 p;
            Key();
            F3(p);
            if (!Ok()) break;
            if (!VertexIndex(v)) return Bad("morphed vertex outside the vertex list");
            // The last target is the one added at the top of this pass.
            r.AddMorphedVertex(static_cast<int32_t>(r.morphTargets.size()) - 1, p, v);
        }
        Close();   // the vertex list
        Close();   // the element
    }
    Close();
    return true;
}

bool CMeshFileReader::Parser::Animation() {
    Header();
    int32_t boneCount;
    if (!Ok()) return Bad("unreadable header");
    if (!Count(boneCount, "BoneCount")) return false;
    // The block with the mesh transform's keys is read even when it holds none, unlike the bone
    // block, which is there only for a count above 0. Its keys are appended to those already held.
    BlockOpen();
    int32_t n;
    if (!Count(n, "AnimKeyCount")) return false;
    r.meshTransformKeys.reserve(n);
    Keys(r.meshTransformKeys, n);
    Close();
    if (boneCount > 0) {
        // Decided once before the loop: AddBone makes the list non-empty, so a test inside the
        // loop would add the first bone only.
        bool fresh = r.bones.empty();
        BlockOpen();
        for (int32_t i = 0; i < boneCount && Ok(); ++i) {
            ElementOpen();
            int32_t id = KeyInt();
            std::string name;
            Key();
            h.ReadString(name);
            if (!Count(n, "AnimKeyCount")) return false;
            if (fresh) r.AddBone(id, -1, name);
            std::vector<AnimKey> keys;
            keys.reserve(n);
            // The keys are read even if no bone will take them, since the stream has to move past
            // them. With bones 1 and 2 held and a file for 2 and 3, bone 2 gains its keys and
            // those for 3 are dropped.
            Keys(keys, n);
            Close();
            // Keys join the first bone with the id; a reader that already held bones skips
            // the ones that match none.
            int32_t b = r.FindBoneIndex(id);
            if (b >= 0) r.bones[b].keys.insert(r.bones[b].keys.end(), keys.begin(), keys.end());
        }
        Close();
    }
    if (!Ok()) return Bad("malformed or truncated content");
    return true;
}

// Resets the whole object, including splitBySkinning and the two limits, not just the lists. Since
// ReadStream calls this first, such settings must be made after a mesh is read.
void CMeshFileReader::Clear() {
    *this = CMeshFileReader();
}

Result CMeshFileReader::Fail(const std::string& why) {
    // The clearing comes first because it wipes m_errorText too. For the same reason why must not
    // refer to that member. A failed animation read also drops the mesh and bones held before it.
    Clear();
    m_errorText = why;
    return kErrIncorrectData;
}

namespace {

// Brings the whole file into memory so the token reader runs over a plain block.
std::unique_ptr<CMemoryStream> InMemory(IDataStream& stream, Result& result) {
    auto memory = std::make_unique<CMemoryStream>();
    void* data = nullptr;
    size_t size = 0;
    result = stream.ReadAll(data, size);
    if (Failed(result)) return nullptr;
    // Own the bytes in a malloc'd block whatever the source stream handed out.
    void* copy = std::malloc(size ? size : 1);
    // At least one byte is requested, as malloc(0) may return null; null therefore means that
    // memory ran out, even for an empty stream. The source's own block goes back through FreeData
    // on this path and on the normal one.
    if (!copy) {
        stream.FreeData(data);
        result = kErrNotEnoughMemory;
        return nullptr;
    }
    if (size) std::memcpy(copy, data, size);
    stream.FreeData(data);
    memory->Attach(copy, size, stream.IsBinary(), true);
    return memory;
}

}  // namespace

Result CMeshFileReader::Parse(IDataStream& stream, bool animation) {
    Result res = kOk;
    auto memory = InMemory(stream, res);
    if (!memory) return Fail("cannot read the stream");
    int64_t size = 0;
    memory->GetSize(size);
    // The parser works on the memory stream without owning it; memory is declared first and so
    // outlives it.
    Parser p(*this, *memory, static_cast<size_t>(size));
    bool ok = animation ? p.Animation() : p.Mesh();
    int32_t version = p.version;
    if (!ok) return Fail(p.error);
    m_version = version;
    return kOk;
}

Result CMeshFileReader::ReadStream(IDataStream& stream) {
    Clear();
    return Parse(stream, false);
}

// Used on a fresh reader; bones already held take the file's keys by id.
Result CMeshFileReader::ReadAnimationStream(IDataStream& stream) { return Parse(stream, true); }

Result CMeshFileReader::OpenAndRun(const std::string& fileName, bool animation) {
    CFilename name = MakeFilename(fileName, !fileName.empty() && fileName[0] == '/' ? kFolderAbsolute : kFolderData);
    CFileSystem* fs = CFileSystem::Get();
    if (!fs->FileExists(name)) {
        // A missing mesh file leaves an empty reader, but a missing animation file leaves the held
        // mesh, bones and keys untouched. Only malformed animation content clears them.
        if (!animation) Clear();
        return kErrOpenFile;
    }
    auto stream = fs->OpenFile(name, CFileSystem::kModeDetect);
    if (!stream) {
        if (!animation) Clear();
        return kErrOpenFile;
    }
    return animation ? ReadAnimationStream(*stream) : ReadStream(*stream);
}

Result CMeshFileReader::Read(const std::string& fileName) { return OpenAndRun(fileName, false); }
Result CMeshFileReader::ReadAnimation(const std::string& fileName) { return OpenAndRun(fileName, true); }

// Writes positions, texture coordinates, normals and faces, the faces in file order and not by
// faceOrder. OBJ counts from 1, so a face whose ids are all 0, 1, 2 becomes "f 1/1/1 2/2/2 3/3/3".
Result CMeshFileReader::ExportObj(const std::string& fileName) const {
    FILE* f = std::fopen(fileName.c_str(), "w");
    if (!f) return kErrOpenFile;
    std::fputs("# Exported OBJ file\n\n", f);
    for (const auto& p : positions) std::fprintf(f, "v %f %f %f\n", p.x, p.y, p.z);
    if (!positions.empty()) std::fputs("\n", f);
    // v + 1, not 1 - v: what existing exports hold.
    for (const auto& t : texCoords) std::fprintf(f, "vt %f %f\n", t.u, t.v + 1.0f);
    if (!texCoords.empty()) std::fputs("\n", f);
    for (const auto& n : normals) std::fprintf(f, "vn %f %f %f\n", n.x, n.y, n.z);
    if (!normals.empty()) std::fputs("\n", f);
    for (const auto& face : faces) {
        std::fputs("f", f);
        for (int c = 0; c < 3; ++c)
            std::fprintf(f, " %d/%d/%d", face.VertexID[c] + 1, face.TexCoordID[c] + 1, face.NormalID[c] + 1);
        std::fputs("\n", f);
    }
    // ferror has to be asked while the file is still open. fclose writes out what is buffered and
    // can be the first to fail, and it stands first in the condition so that the file is closed
    // even after an earlier error.
    bool ok = !std::ferror(f);
    if (std::fclose(f) != 0 || !ok) return kErrWriteFile;
    return kOk;
}

int32_t CMeshFileReader::FindMaterialById(int32_t id) const {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].MaterialID == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t CMeshFileReader::AddMaterial(int32_t id) {
    FileMaterial m;
    m.MaterialID = id;
    materials.push_back(std::move(m));
    return static_cast<int32_t>(materials.size()) - 1;
}

// A linear search that returns the first match, so a later bone with the same id cannot be reached
// by id.
static int32_t FindById(const std::vector<FileBone>& list, int32_t id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].ID == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t CMeshFileReader::FindSkinBoneIndex(int32_t id) const { return FindById(skinBones, id); }
int32_t CMeshFileReader::FindBoneIndex(int32_t id) const { return FindById(bones, id); }

void CMeshFileReader::AddSkinBone(int32_t id, const std::string& name) {
    FileBone b;
    b.ID = id;
    b.Name = name;
    skinBones.push_back(std::move(b));
}

void CMeshFileReader::AddBone(int32_t id, int32_t parentId, const std::string& name) {
    FileBone b;
    b.ID = id;
    b.ParentID = parentId;
    b.Name = name;
    bones.push_back(std::move(b));
}

void CMeshFileReader::AddMorphTarget(const std::string& name) {
    FileMorphTarget t;
    t.Name = name;
    morphTargets.push_back(std::move(t));
}

// Neither index is checked here: target must exist already, and the parser tests vertexIndex
// against the positions before it calls this.
void CMeshFileReader::AddMorphedVertex(int32_t target, const MeshFloat3& position, int32_t vertexIndex) {
    morphTargets[target].vertices.push_back({position, vertexIndex});
}

void CMeshFileReader::AddMeshMorphedVertex(int32_t vertexIndex) {
    for (int32_t v : meshMorphedVertices)
        if (v == vertexIndex) return;
    meshMorphedVertices.push_back(vertexIndex);
}

}  // namespace brisko
