/*
 * Serialises a CMeshFileReader as a mesh or animation file, in text or binary, with one sequence
 * of calls serving both forms. Out hides the difference: in text it writes names, braces and
 * indentation, while in binary it drops them and leaves bare values, so there the order of calls
 * is the layout. MeshSections adds the rules on which fields a version has and which empty lists
 * are skipped. Counts are written ahead of the data they describe, and the whole file is gathered
 * in one string that SaveFile can put on disk.
 */
#include "MeshFileWriter.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/CStreamHelper.h"

namespace brisko::tools {
namespace {

// Keeps a reference to the options, which must outlive it. Each BlockOpen or ElementOpen needs one
// Close: a surplus Close in text would take depth below zero, and Indent would then ask for an
// enormous run of spaces.
class Out {
public:
    Out(const MeshFileOptions& o) : opt(o), bin(o.binary) {
        // Binary output starts with a zero byte, while text starts with the newline from the
        // header's first Key.
        if (bin) s.push_back('\0');
    }

    void Indent() { s.append(static_cast<size_t>(depth) * 2, ' '); }
    void Key(const char* name) {
        if (bin) return;
        s.push_back('\n');
        Indent();
        s += name;
        s += " =";
    }
    void BlockOpen(const char* name) {
        if (bin) {
            // A binary block is marked by two zero bytes in place of its name, and Close adds
            // nothing to match them.
            Raw(uint16_t{0});
            return;
        }
        Key(name);
        s += " {";
        ++depth;
    }
    void Close() {
        if (bin) return;
        --depth;
        s.push_back('\n');
        Indent();
        s.push_back('}');
    }
    void ElementOpen(const char* name, int32_t index) {
        if (bin) return;
        s.push_back('\n');
        Indent();
        s += name;
        // The printed index wraps at 16 bits, so element 65536 is labelled 0 again. Binary has no
        // labels at all and depends on the counts.
        s += " " + std::to_string(index & 0xFFFF) + " = {";
        ++depth;
    }
    void Entry(int32_t index) {
        if (bin) return;
        s.push_back('\n');
        Indent();
        s += std::to_string(index & 0xFFFF) + " =";
    }
    template <typename T>
    void Raw(T v) {
        // The argument's type sets the number of bytes written, in the machine's own byte order,
        // so callers must pass the exact width they mean.
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        s.append(b, sizeof(T));
    }
    void I(int32_t v) {
        if (bin) Raw(v);
        else s += " " + std::to_string(v);
    }
    void U(uint32_t v) {
        if (bin) Raw(v);
        else s += " " + std::to_string(v);
    }
    void F(float v) {
        if (bin) {
            Raw(v);
            return;
        }
        char buf[32];
        // Nine significant digits are enough to read back the same float; 0.45f comes out as
        // 0.449999988.
        std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(v));
        s += buf;
    }
    void B(bool v) {
        if (bin) s.push_back(v ? 1 : 0);
        else s += v ? " true" : " false";
    }
    void Str(const std::string& v) {
        if (!bin) {
            s += " \"" + v + "\"";
            return;
        }
        int16_t n = static_cast<int16_t>(v.size());
        // The sign of the length tells the two forms apart: a scrambled string of 5 characters is
        // stored with length -5, a plain one with 5. An empty string has no sign to carry and goes
        // out as a plain 0.
        if (opt.scrambleStrings && !v.empty()) {
            std::vector<char> buf(v.size() + 1);
            CStreamHelper::ScrambleString(buf.data(), v.data(), v.size());
            // Negating n promotes it to int; without the cast Raw would write four bytes instead
            // of two.
            Raw(static_cast<int16_t>(-n));
            s.append(buf.data(), v.size());
        } else {
            Raw(n);
            s += v;
        }
    }
    void F3(const MeshFloat3& v) { F(v.x); F(v.y); F(v.z); }
    void Q4(const MeshQuat& q) { F(q.x); F(q.y); F(q.z); F(q.w); }
    void I3(const int32_t v[3]) { I(v[0]); I(v[1]); I(v[2]); }
    void KeyI(const char* name, int32_t v) { Key(name); I(v); }

    void Header(const char* type) {
        Key("FileType");
        Str(type);
        Key("Version");
        // The version number holds the major part in its hundreds: 6 is written as 0.6 and 105 as
        // 1.5.
        uint8_t major = static_cast<uint8_t>(opt.version / 100), minor = static_cast<uint8_t>(opt.version % 100);
        if (bin) {
            s.push_back(static_cast<char>(major));
            s.push_back(static_cast<char>(minor));
        } else {
            s += " " + std::to_string(major) + "." + std::to_string(minor);
        }
    }
    // Writes no count of its own, so the caller puts AnimKeyCount directly before it.
    void Keys(const std::vector<AnimKey>& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            ElementOpen("AnimKey", static_cast<int32_t>(i));
            Key("Time");
            F(keys[i].Time);
            Key("Translation");
            F3(keys[i].Translation);
            Key("Rotation");
            Q4(keys[i].Rotation);
            Key("Scale");
            F3(keys[i].Scale);
            Close();
        }
    }

    const MeshFileOptions& opt;
    bool bin;
    int depth = 0;
    std::string s;
};

int32_t Size(size_t n) { return static_cast<int32_t>(n); }

// The sections of a mesh file, each written by one function, in file order.
class MeshSections {
public:
    // Treating colors2 as empty up to version 4 drops its list and the faces' Color2ID together,
    // even when the mesh has such colours.
    MeshSections(Out& out, const CMeshFileReader& mesh)
        : o(out), m(mesh), v(out.opt.version), colors2(v > 4 ? mesh.colors2.size() : 0), morph(v > 5) {}

    // These totals are the only list lengths in the binary form, apart from the influences of each
    // vertex and the vertices of each morph target, so they must match what the later sections
    // write. A list with count 0 gets no block.
    void Counts() {
        o.KeyI("MaterialCount", Size(m.materials.size()));
        o.KeyI("VertexCount", Size(m.positions.size()));
        o.KeyI("TexCoordCount", Size(m.texCoords.size()));
        o.KeyI("NormalCount", Size(m.normals.size()));
        o.KeyI("ColorCount", Size(m.colors.size()));
        if (v > 4) o.KeyI("Color2Count", Size(colors2));
        o.KeyI("FaceCount", Size(m.faces.size()));
        o.KeyI("SkinVertexCount", Size(m.skinVertices.size()));
        o.KeyI("SkinBoneCount", Size(m.skinBones.size()));
        o.KeyI("BoneCount", Size(m.bones.size()));
        if (morph) {
            o.KeyI("MorphTargetCount", Size(m.morphTargets.size()));
            o.KeyI("MeshMorphedVertexCount", Size(m.meshMorphedVertices.size()));
        }
    }
    void Transform() {
        o.BlockOpen("MeshTransform");
        o.Key("Translation");
        o.F3(m.meshTransform.Translation);
        o.Key("Rotation");
        o.Q4(m.meshTransform.Rotation);
        o.Key("Scale");
        o.F3(m.meshTransform.Scale);
        o.Close();
    }
    void Materials() {
        if (m.materials.empty()) return;
        o.BlockOpen("Materials");
        for (size_t i = 0; i < m.materials.size(); ++i) {
            const auto& mat = m.materials[i];
            o.ElementOpen("Material", Size(i));
            o.KeyI("MaterialID", mat.MaterialID);
            // Version 1 has neither the name nor the two flags further down.
            if (v > 1) {
                o.Key("Name");
                o.Str(mat.Name);
            }
            o.Key("Diffuse");
            o.F3(mat.Diffuse);
            o.Key("Ambient");
            o.F3(mat.Ambient);
            o.Key("Specular");
            o.F3(mat.Specular);
            o.Key("Emissive");
            o.F3(mat.Emissive);
            o.Key("TextureFilename");
            o.Str(mat.TextureFilename);
            if (v > 1) {
                o.Key("HasTransparency");
                o.B(mat.HasTransparency);
                o.Key("IsTwoSided");
                o.B(mat.IsTwoSided);
            }
            o.Close();
        }
        o.Close();
    }
    void VertexLists() {
        List("Vertices", m.positions.size(), [&](size_t i) { o.F3(m.positions[i]); });
        List("TexCoords", m.texCoords.size(), [&](size_t i) {
            o.F(m.texCoords[i].u);
            o.F(m.texCoords[i].v);
        });
        List("Normals", m.normals.size(), [&](size_t i) { o.F3(m.normals[i]); });
        List("Colors", m.colors.size(), [&](size_t i) { Color(m.colors[i]); });
        List("Colors2", colors2, [&](size_t i) { Color(m.colors2[i]); });
    }
    void Faces() {
        if (m.faces.empty()) return;
        o.BlockOpen("Faces");
        for (size_t i = 0; i < m.faces.size(); ++i) {
            const auto& f = m.faces[i];
            o.ElementOpen("Face", Size(i));
            o.Key("VertexID");
            o.I3(f.VertexID);
            // Ids for an absent list are left out from version 3 on; versions 1 and 2 carry them
            // regardless. Colour ids have no such exception and depend on the list alone.
            if (!m.texCoords.empty() || v < 3) {
                o.Key("TexCoordID");
                o.I3(f.TexCoordID);
            }
            if (!m.normals.empty() || v < 3) {
                o.Key("NormalID");
                o.I3(f.NormalID);
            }
            if (!m.colors.empty()) {
                o.Key("ColorID");
                o.I3(f.ColorID);
            }
            if (colors2) {
                o.Key("Color2ID");
                o.I3(f.Color2ID);
            }
            o.KeyI("MaterialID", f.MaterialID);
            o.Close();
        }
        o.Close();
    }
    void Skinning() {
        if (m.skinVertices.empty()) return;
        o.BlockOpen("Skinning");
        for (size_t i = 0; i < m.skinVertices.size(); ++i) {
            o.ElementOpen("SkinVertex", Size(i));
            // Vertices may differ in their number of influences, so each one states its own before
            // listing them.
            o.KeyI("BoneInfluenceCount", Size(m.skinVertices[i].size()));
            for (size_t k = 0; k < m.skinVertices[i].size(); ++k) {
                o.ElementOpen("Influence", Size(k));
                o.KeyI("BoneID", m.skinVertices[i][k].BoneID);
                o.Key("Weight");
                o.F(m.skinVertices[i][k].Weight);
                o.Close();
            }
            o.Close();
        }
        o.Close();
    }
    // Serves both the skin bones and the bone hierarchy; only the latter asks for ParentID.
    void Bones(const char* block, const char* element, const std::vector<FileBone>& list, bool parent) {
        if (list.empty()) return;
        o.BlockOpen(block);
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& b = list[i];
            o.ElementOpen(element, Size(i));
            o.KeyI("ID", b.ID);
            if (parent) o.KeyI("ParentID", b.ParentID);
            o.Key("Name");
            o.Str(b.Name);
            o.Key("Translation");
            o.F3(b.Translation);
            o.Key("Rotation");
            o.Q4(b.Rotation);
            o.Key("Scale");
            o.F3(b.Scale);
            o.Close();
        }
        o.Close();
    }
    void MorphedVertices() {
        if (!morph || m.meshMorphedVertices.empty()) return;
        o.BlockOpen("MeshMorphedVertices");
        // The indices follow the opening brace on the same line in text, as in "{ 3 7", with no
        // entry labels.
        for (int32_t idx : m.meshMorphedVertices) o.I(idx);
        o.Close();
    }
    void MorphTargets() {
        if (!morph || m.morphTargets.empty()) return;
        o.BlockOpen("MorphTargets");
        for (size_t i = 0; i < m.morphTargets.size(); ++i) {
            const auto& t = m.morphTargets[i];
            o.ElementOpen("MorphTarget", Size(i));
            o.Key("Name");
            o.Str(t.Name);
            o.Key("MorphedVertexCount");
            o.U(static_cast<uint32_t>(t.vertices.size()));
            o.Key("MorphedVertices");
            // Opened by hand because BlockOpen would add its two zero bytes in binary. In text the
            // first Close below ends this list and the second ends the target.
            if (!o.bin) {
                o.s += " {";
                ++o.depth;
            }
            for (const auto& mv : t.vertices) {
                o.KeyI("VertexIndex", mv.VertexIndex);
                o.Key("MorphedPosition");
                o.F3(mv.MorphedPosition);
            }
            o.Close();
            o.Close();
        }
        o.Close();
    }

private:
    // A block of n entries, each written by one(i); no block at all for an empty list.
    template <typename WriteOne>
    void List(const char* name, size_t n, WriteOne&& one) {
        if (n == 0) return;
        o.BlockOpen(name);
        for (size_t i = 0; i < n; ++i) {
            // An entry is a single line such as "0 = 1 0.5 0" and opens no brace, so it takes no
            // Close.
            o.Entry(Size(i));
            one(i);
        }
        o.Close();
    }
    void Color(const MeshColor& c) {
        o.F(c.r);
        o.F(c.g);
        o.F(c.b);
        // Alpha exists from version 4 on; earlier files hold three floats a colour.
        if (v >= 4) o.F(c.a);
    }

    Out& o;
    const CMeshFileReader& m;
    // Must stay declared ahead of colors2 and morph: members are initialised in declaration order,
    // and both read it.
    const int32_t v;
    const size_t colors2;  // none before version 5
    const bool morph;      // version 6 on
};

}  // namespace

// The section order is part of the format, as binary data carries no names to find a section by.
std::string WriteMeshFile(const CMeshFileReader& m, const MeshFileOptions& options) {
    Out o(options);
    MeshSections sections(o, m);
    o.Header("3DO");
    sections.Counts();
    sections.Transform();
    sections.Materials();
    sections.VertexLists();
    sections.Faces();
    sections.Skinning();
    sections.Bones("SkinBones", "SkinBone", m.skinBones, false);
    sections.Bones("Bones", "Bone", m.bones, true);
    sections.MorphedVertices();
    sections.MorphTargets();
    if (!o.bin) o.s.push_back('\n');
    return o.s;
}

std::string WriteAnimationFile(const CMeshFileReader& a, const MeshFileOptions& options) {
    Out o(options);
    o.Header("ANM");
    o.KeyI("BoneCount", Size(a.bones.size()));
    // Written even without any keys, unlike the Bones block, which is left out when there are no
    // bones.
    o.BlockOpen("MeshTransform");
    o.KeyI("AnimKeyCount", Size(a.meshTransformKeys.size()));
    o.Keys(a.meshTransformKeys);
    o.Close();
    if (!a.bones.empty()) {
        o.BlockOpen("Bones");
        for (size_t i = 0; i < a.bones.size(); ++i) {
            const auto& b = a.bones[i];
            o.ElementOpen("Bone", Size(i));
            o.KeyI("ID", b.ID);
            o.Key("Name");
            o.Str(b.Name);
            o.KeyI("AnimKeyCount", Size(b.keys.size()));
            o.Keys(b.keys);
            o.Close();
        }
        o.Close();
    }
    if (!o.bin) o.s.push_back('\n');
    return o.s;
}

bool SaveFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes as they are, with no newline translation on Windows.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that the file is closed even after a short write. Its result counts
    // too, since buffered data may fail to reach the disk only at this point.
    return std::fclose(f) == 0 && ok;
}

CMeshFileReader OneMaterialMesh(const char* material) {
    CMeshFileReader m;
    // Sets unit scale and a single material with id 0, the id the decoration faces refer to.
    m.meshTransform.Scale = {1, 1, 1};
    m.AddMaterial(0);
    m.materials[0].Name = material;
    return m;
}

std::string TextFile(const CMeshFileReader& file, bool animation) {
    const MeshFileOptions options;
    return animation ? WriteAnimationFile(file, options) : WriteMeshFile(file, options);
}

}  // namespace brisko::tools
