/*
 * Turns the lists of a mesh reader into a CMesh with vertex and index buffers, parts, and optional
 * skeleton, skin and morph data, and creates instances that draw it. BuildMesh prepares the reader
 * first, because the unique vertices, face order, subsets and uses that the helpers read come from
 * that step. The vertex layout is settled next and shared by the declaration and the writer, then
 * the locked buffers are filled. Parts, shader slots and palettes are matched by position alone,
 * so the loops over materials and subsets must keep the same order.
 */
#include "meshloading/MeshLoading.h"

#include <cmath>
#include <cstring>

#include "core/CBoundingSphere.h"
#include "core/CMatrix.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/ReportingHooks.h"
#include "mesh/CMeshFileReader.h"
#include "render/CAssetLoaderContext.h"
#include "render/CIndexBuffer.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshMorphingInfo.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"

namespace brisko {
namespace {

// Through the warning hook, only when the asset loader is verbose.
void LoadWarning(const std::string& text) {
    if (CAssetLoaderContext::GetVerbosity() > 1) Warn(text.c_str());
}

// Lets the builders run without a package; the object is then created and linked to the mesh but
// listed nowhere.
void Add(CPackage* package, CBaseClass* object) {
    if (package) package->AddObject(object);
}

CVector3 Scaled(const MeshFloat3& v, const CVector3& s) { return {v.x * s.x, v.y * s.y, v.z * s.z}; }
// For normals, which must not take the import scale that Scaled applies to positions.
CVector3 Vec(const MeshFloat3& v) { return {v.x, v.y, v.z}; }

// Rotation, then translation (times the import scale).
CMatrix RotationTranslation(const MeshQuat& rotation, const MeshFloat3& translation, const CVector3& importScale) {
    CMatrix m;
    m.SetRotationQuaternion(rotation.x, rotation.y, rotation.z, rotation.w);
    m.AddTranslation(Scaled(translation, importScale));
    return m;
}

CMatrix ScaleMatrix(const MeshFloat3& scale) {
    CMatrix s;
    s.SetScale(scale.x, scale.y, scale.z);
    return s;
}

// Rotation, translation (times the import scale), then the scale matrix on the right.
CMatrix BoneMatrix(const FileBone& b, const CVector3& importScale) {
    // AttachSkeleton and AttachSkinning both use this, so a bone's bind matrix and the matrix
    // inverted for its skin offset follow the same convention.
    return RotationTranslation(b.Rotation, b.Translation, importScale) * ScaleMatrix(b.Scale);
}

// Layout of one vertex: byte offsets of the present elements, -1 for the absent ones.
struct Layout {
    // MakeDeclaration fills this in. With normals and texture coordinates alone the offsets are 0,
    // 16 and 28 and the stride is 36; tangent space adds offsets 36 and 48 and makes the stride
    // 60.
    int32_t position = 0, normal = -1, texCoord = -1, tangent = -1, binormal = -1;
    int32_t color = -1, color2 = -1, blendIndices = -1, blendWeights = -1;
    int32_t stride = 0, count = 0;
};

// Ids that a face uses must hit their lists; skinned meshes need their skeleton.
bool Consistent(const CMeshFileReader& r, std::string& why) {
    // Bones without influences pass: such a mesh gets a skeleton but no skinning info.
    if (!r.skinVertices.empty() && r.bones.empty()) {
        why = "skinned without bones";
        return false;
    }
    return true;
}

// Tangent space needs texture coordinates: without them it is dropped with a warning that
// names the mesh and the package it comes from.
bool TangentSpacePossible(const CMeshFileReader& r, const std::string& fileName, CPackage* package) {
    if (!r.texCoords.empty()) return true;
    std::string suffix;
    // A package without a file name says nothing to the user, so the package being loaded at the
    // moment is named instead, if there is one.
    if (package && !package->GetFilename().GetFullPath().empty()) {
        suffix = " in package " + package->GetFilename().GetFullPath();
    } else if (CPackageManager* pm = CPackageManager::Instance()) {
        CPackage* loading = pm->GetCurrentPackage();
        if (loading && !loading->GetFilename().GetFullPath().empty())
            suffix = " in package " + loading->GetFilename().GetFullPath();
    }
    LoadWarning("Your mesh " + fileName + suffix + " must have texture coordinates to compute tangent space.");
    return false;
}

// The present elements in declaration order; fills the layout's offsets, stride and count.
CVertexDeclaration* MakeDeclaration(const CMeshFileReader& r, bool tangentSpace, bool skinned, Layout& L) {
    // The row order fixes the byte order within a vertex. Each row points at its field in the
    // layout, and its byte size must match its type (16 for Float4, 12 for Float3, 8 for Float2),
    // or the elements after it would be read from the wrong place.
    struct Element {
        int32_t* offset;
        int32_t type, usage, index, bytes;
        bool present;
    } elements[] = {
        {&L.position, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0, 16, true},
        {&L.normal, VERTEX_TYPE_Float3, VERTEX_USAGE_Normal, 0, 12, !r.normals.empty()},
        {&L.texCoord, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord, 0, 8, !r.texCoords.empty()},
        {&L.tangent, VERTEX_TYPE_Float3, VERTEX_USAGE_Tangent, 0, 12, tangentSpace},
        {&L.binormal, VERTEX_TYPE_Float3, VERTEX_USAGE_Binormal, 0, 12, tangentSpace},
        {&L.color, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 0, 16, !r.colors.empty()},
        {&L.color2, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 1, 16, !r.colors2.empty()},
        {&L.blendIndices, VERTEX_TYPE_Float4, VERTEX_USAGE_BlendIndices, 0, 16, skinned},
        {&L.blendWeights, VERTEX_TYPE_Float3, VERTEX_USAGE_BlendWeight, 0, 12, skinned},
    };
    // Two passes over the table: the declaration wants its element count before the elements, and
    // the count is known only after this loop.
    for (const Element& e : elements) {
        if (!e.present) continue;
        *e.offset = L.stride;
        L.stride += e.bytes;
        ++L.count;
    }
    auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    decl->SetElementCount(L.count);
    int32_t slot = 0;
    for (const Element& e : elements)
        if (e.present)
            decl->SetElement(slot++, static_cast<uint16_t>(*e.offset), e.type, e.usage, static_cast<uint8_t>(e.index));
    decl->SetStride(L.stride);
    decl->Initialize();
    return decl;
}

// The scale matrix on the left, then rotation and translation (times the import scale).
CMatrix MeshTransformMatrix(const MeshTransform& t, const CVector3& importScale) {
    // The scale stands on the other side than in BoneMatrix. Matrix products do not commute, so
    // the two helpers cannot replace each other when rotation meets uneven scale.
    return ScaleMatrix(t.Scale) * RotationTranslation(t.Rotation, t.Translation, importScale);
}

// Writes elements of vertices into the locked vertex bytes; nothing without bytes or for an
// element the layout does not hold.
struct VertexWriter {
    uint8_t* bytes;
    const Layout& L;
    // n counts floats of 4 bytes. With a stride of 36, the normal of vertex 2 goes to byte 2 * 36
    // + 16 = 88. Absent elements have offset -1 and are skipped here, so callers need not test the
    // layout.
    void Put(int32_t vertex, int32_t offset, const float* values, int n) const {
        if (bytes && offset >= 0) std::memcpy(bytes + static_cast<size_t>(vertex) * L.stride + offset, values, 4 * n);
    }
};

// Every element of every unique vertex; tangent and binormal start at zero.
void WriteVertices(CMeshFileReader& r, const VertexWriter& out, const CVector3& importScale, bool skinned) {
    const Layout& L = out.L;
    for (int32_t u = 0; u < static_cast<int32_t>(r.uniqueVertices.size()); ++u) {
        const UniqueVertex& uv = r.uniqueVertices[u];
        const MeshFloat3& p = r.positions[uv.VertexID];
        // The position element is a Float4, so a fourth component of 1 completes it.
        const float pos[4] = {p.x * importScale.x, p.y * importScale.y, p.z * importScale.z, 1.0f};
        out.Put(u, L.position, pos, 4);
        if (skinned) {
            float w[3];
            int32_t pal[4];
            // The indices refer to the palette of this vertex's own subset, not to the skeleton.
            // They are stored as floats because the declaration gives blend indices as Float4; the
            // weights take three floats.
            r.GetSkinData(u, w, pal);
            const float idx[4] = {float(pal[0]), float(pal[1]), float(pal[2]), float(pal[3])};
            out.Put(u, L.blendWeights, w, 3);
            out.Put(u, L.blendIndices, idx, 4);
        }
        // A negative id means the corner has no such attribute, and the test keeps it from
        // indexing the list.
        if (uv.TexCoordID >= 0) out.Put(u, L.texCoord, &r.texCoords[uv.TexCoordID].u, 2);
        if (uv.NormalID >= 0) out.Put(u, L.normal, &r.normals[uv.NormalID].x, 3);
        if (uv.ColorID >= 0) out.Put(u, L.color, &r.colors[uv.ColorID].r, 4);
        if (uv.Color2ID >= 0) out.Put(u, L.color2, &r.colors2[uv.Color2ID].r, 4);
        // BuildMesh overwrites these once the tangent space is computed; without tangent space
        // both offsets are -1 and nothing is written.
        const float zero[3] = {0, 0, 0};
        out.Put(u, L.tangent, zero, 3);
        out.Put(u, L.binormal, zero, 3);
    }
}

// Three indices a face in the mesh's face order; the files wind the other way.
void WriteIndices(const CMeshFileReader& r, uint32_t* indices) {
    // Following faceOrder puts the faces of one subset next to each other, which is what lets
    // CreateParts describe a subset as a single index range.
    for (size_t i = 0; i < r.faces.size(); ++i) {
        const FileFace& f = r.faces[r.faceOrder[i]];
        indices[3 * i] = static_cast<uint32_t>(f.uniqueVertex[0]);
        // Corners 1 and 2 change places: a face with unique vertices 4, 5, 6 is written as 4, 6,
        // 5.
        indices[3 * i + 1] = static_cast<uint32_t>(f.uniqueVertex[2]);
        indices[3 * i + 2] = static_cast<uint32_t>(f.uniqueVertex[1]);
    }
}

// Per unique vertex the sums of its faces' tangents and binormals, normalised.
void ComputeTangentSpace(const CMeshFileReader& r, std::vector<CVector3>& tangents, std::vector<CVector3>& binormals) {
    // Both output lists must already hold one entry per unique vertex, as uniqueVertex indexes
    // them directly. Corners that share a unique vertex share the sum and are smoothed, while
    // corners split by normal, texture coordinate or subset keep separate sums.
    for (size_t i = 0; i < r.faces.size(); ++i) {
        const FileFace& f = r.faces[r.faceOrder[i]];
        const MeshFloat3 &p0 = r.positions[f.VertexID[0]], &p1 = r.positions[f.VertexID[1]],
                         &p2 = r.positions[f.VertexID[2]];
        const MeshFloat2 &t0 = r.texCoords[f.TexCoordID[0]], &t1 = r.texCoords[f.TexCoordID[1]],
                         &t2 = r.texCoords[f.TexCoordID[2]];
        const CVector3 e1(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), e2(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
        const float d1u = t1.u - t0.u, d1v = t1.v - t0.v, d2u = t2.u - t0.u, d2v = t2.v - t0.v;
        // Solves e1 = d1u * T + d1v * B and e2 = d2u * T + d2v * B for T and B. With texture
        // corners (0,0), (1,0) and (0,1) the determinant is 1, T equals e1 and B equals e2. The
        // test below also skips determinants so small that their reciprocal overflows.
        const float det = d1u * d2v - d2u * d1v;
        // A degenerate mapping gives the face no tangent rather than infinities.
        if (det == 0.0f || !std::isfinite(1.0f / det)) continue;
        const float rr = 1.0f / det;
        const CVector3 tangent((e1.x * d2v - e2.x * d1v) * rr, (e1.y * d2v - e2.y * d1v) * rr,
                               (e1.z * d2v - e2.z * d1v) * rr);
        const CVector3 binormal((e2.x * d1u - e1.x * d2u) * rr, (e2.y * d1u - e1.y * d2u) * rr,
                                (e2.z * d1u - e1.z * d2u) * rr);
        // The face vectors are added at full length, so a face with longer ones pulls the result
        // more; lengths are evened out only at the end.
        for (int c = 0; c < 3; ++c) {
            CVector3& t = tangents[f.uniqueVertex[c]];
            CVector3& b = binormals[f.uniqueVertex[c]];
            t = CVector3(t.x + tangent.x, t.y + tangent.y, t.z + tangent.z);
            b = CVector3(b.x + binormal.x, b.y + binormal.y, b.z + binormal.z);
        }
    }
    auto normalise = [](CVector3& v) {
        const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A vertex whose faces were all skipped, or whose sums cancel out, stays at zero instead
        // of being divided by zero.
        if (l > 0) v = CVector3(v.x / l, v.y / l, v.z / l);
    };
    for (size_t u = 0; u < tangents.size(); ++u) {
        normalise(tangents[u]);
        normalise(binormals[u]);
    }
}

// One indexed part a material subset, drawn with its material's shader slot; one empty shader
// slot a material.
void CreateParts(CMesh* mesh, const CMeshFileReader& r, int32_t vertexCount) {
    // The part number runs on across materials and does not restart. AttachSkinning numbers its
    // palettes by the same loops, so part s and palette s describe the same subset.
    int32_t s = 0;
    for (size_t m = 0; m < r.materials.size(); ++m)
        for (const Subset& sub : r.materials[m].subsets) {
            // Subset bounds are inclusive face positions: first 7 and last 9 give 3 faces starting
            // at index 21.
            mesh->CreateIndexedPart(s, sub.last - sub.first + 1, vertexCount, 3 * sub.first);
            if (CPrimitiveSet* part = mesh->GetPart(s)) part->SetShaderIndex(static_cast<int32_t>(m));
            ++s;
        }
    // Materials without faces get a slot too; otherwise the shader indices set above, which are
    // material numbers, would point at the wrong slot.
    for (size_t m = 0; m < r.materials.size(); ++m) mesh->AddShader(nullptr);
}

CMeshSkeletonInfo* AttachSkeleton(CMesh* mesh, const CMeshFileReader& r, const CVector3& importScale,
                                  CPackage* package) {
    auto* skeleton = static_cast<CMeshSkeletonInfo*>(CMeshSkeletonInfo::CreateInstance());
    skeleton->Initialize();
    mesh->SetSkeletonInfo(skeleton);
    for (const FileBone& b : r.bones) {
        skeleton->AddBone(b.ID, b.ParentID, b.Name);
        // Relies on AddBone having just appended the bone, so back() is the one being filled.
        skeleton->Bones().back().bindMatrix = BoneMatrix(b, importScale);
    }
    // Runs after the loop, so a bone may come before its parent in the file.
    skeleton->ResolveParents();
    Add(package, skeleton);
    return skeleton;
}

// The skin: bind positions, normals and (with tangent space) tangents, influences, the skin
// bones' offset matrices against the skeleton, and one palette a material subset.
void AttachSkinning(CMesh* mesh, const CMeshFileReader& r, const CMeshSkeletonInfo* skeleton,
                    const CVector3& importScale, const std::vector<CVector3>* tangents,
                    const std::vector<CVector3>* binormals, CPackage* package) {
    const int32_t V = static_cast<int32_t>(r.uniqueVertices.size());
    auto* skin = static_cast<CMeshSkinningInfo*>(CMeshSkinningInfo::CreateInstance());
    skin->SetHasHardwareSkinningInfo(true);
    skin->SetHasSoftwareSkinningInfo(true);
    skin->Initialize();
    mesh->SetSkinningInfo(skin);
    // Two different counts are in play: skin vertices go by position in the file, bind normals and
    // tangents by unique vertex. A cube, for example, has 8 of the former and 24 of the latter.
    skin->AllocateSkinVertices(static_cast<int32_t>(r.skinVertices.size()));
    skin->AllocateBindNormals(V);
    if (tangents) {
        skin->AllocateBindTangents(V);
        skin->AllocateBindBinormals(V);
    }
    for (size_t i = 0; i < r.skinVertices.size(); ++i) {
        SkinVertex& sv = skin->SkinVertices()[i];
        sv.bindPosition = Scaled(r.positions[i], importScale);
        // File bone ids become indices into the skin bone list, in the same order in which
        // SkinBones is filled below. An id that is not in that list gives -1.
        for (const FileInfluence& in : r.skinVertices[i])
            sv.influences.push_back({r.FindSkinBoneIndex(in.BoneID), in.Weight});
        // Links a file position to the unique vertices made from it, so one skinned position can
        // reach all of its copies.
        sv.uses = r.uses[i];
    }
    if (!r.normals.empty()) {
        for (int32_t u = 0; u < V; ++u) {
            skin->BindNormals()[u] = Vec(r.normals[r.uniqueVertices[u].NormalID]);
            if (tangents) {
                skin->BindTangents()[u] = (*tangents)[u];
                skin->BindBinormals()[u] = (*binormals)[u];
            }
        }
        mesh->SetHasNormals(true);
    } else {
        mesh->SetHasNormals(false);
    }
    skin->AllocateSkinBones(static_cast<int32_t>(r.skinBones.size()));
    for (size_t j = 0; j < r.skinBones.size(); ++j) {
        SkinBone& sb = skin->SkinBones()[j];
        sb.skeletonBone = skeleton ? skeleton->FindBoneById(r.skinBones[j].ID) : -1;
        // The offset matrix is the inverse of the bone's bind matrix. A bone scaled to zero along
        // an axis has no inverse, and identity takes its place.
        CMatrix bind = BoneMatrix(r.skinBones[j], importScale);
        if (!bind.Invert()) bind = CMatrix::Identity();
        sb.offsetMatrix = bind;
    }
    skin->AllocatePalettes(r.subsetCount);
    // Counts subsets across all materials, just as CreateParts does; changing one loop means
    // changing the other.
    int32_t s = 0;
    for (const FileMaterial& m : r.materials)
        for (const Subset& sub : m.subsets) skin->SetPalette(s++, sub.palette);
    Add(package, skin);
}

// Each morph target's offsets from the base positions, on every unique vertex its vertex became.
void AttachMorphing(CMesh* mesh, const CMeshFileReader& r, CPackage* package) {
    auto* morph = static_cast<CMeshMorphingInfo*>(CMeshMorphingInfo::CreateInstance());
    morph->Initialize();
    mesh->SetMorphingInfo(morph);
    morph->ReserveTargets(static_cast<int32_t>(r.morphTargets.size()));
    for (size_t t = 0; t < r.morphTargets.size(); ++t) {
        morph->AddTarget(r.morphTargets[t].Name);
        for (const MorphedVertex& mv : r.morphTargets[t].vertices) {
            const MeshFloat3& base = r.positions[mv.VertexIndex];
            const CVector3 offset(mv.MorphedPosition.x - base.x, mv.MorphedPosition.y - base.y,
                                  mv.MorphedPosition.z - base.z);
            // A delta goes to each copy of the vertex. A corner that became three unique vertices
            // gets three equal deltas; with fewer, the surface would tear open along the split
            // when the target is blended in.
            for (int32_t use : r.uses[mv.VertexIndex]) morph->AddDelta(static_cast<int32_t>(t), offset, use);
        }
    }
    Add(package, morph);
    // Comes last, when all targets have been added.
    morph->CreateWeightProperties();
}

}  // namespace

// Returns null for influences without bones or when the mesh or its buffers cannot be created. A
// null package is accepted. The reader is changed by the preparation, and the helpers read its
// lists only after that.
CMesh* BuildMesh(CMeshFileReader& r, const std::string& fileName, CPackage* package, const CVector3& importScale,
                 bool tangentSpace) {
    std::string why;
    if (!Consistent(r, why)) {
        LoadWarning("Failed to load: " + fileName);
        return nullptr;
    }
    const bool skinned = !r.skinVertices.empty();
    r.PrepareGeometry();
    const int32_t V = static_cast<int32_t>(r.uniqueVertices.size());
    const int32_t F = static_cast<int32_t>(r.faces.size());
    // Has to be decided before the layout is made, so that a mesh without texture coordinates gets
    // no tangent and binormal slots.
    if (tangentSpace) tangentSpace = TangentSpacePossible(r, fileName, package);

    Layout L;
    CVertexDeclaration* decl = MakeDeclaration(r, tangentSpace, skinned, L);
    Add(package, decl);

    auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
    // Stride, counts and declaration are set before Initialize, after which the buffers are
    // expected to exist. A mesh without faces may lack an index buffer; a missing vertex buffer is
    // a failure in any case.
    mesh->SetVertexSize(L.stride);
    mesh->SetIndexCount(3 * F);
    mesh->SetVertexDeclaration(decl);
    mesh->SetVertexCount(V);
    if (Failed(mesh->Initialize()) || !mesh->GetVertexBuffer() || (F > 0 && !mesh->GetIndexBuffer())) {
        LoadWarning("Failed to load: " + fileName);
        mesh->Uninitialize();
        decl->Uninitialize();
        return nullptr;
    }
    // Reached only by a mesh that initialised, so a failed one does not enter the package.
    mesh->SetPartCount(r.subsetCount);
    Add(package, mesh);
    mesh->SetMeshTransform(MeshTransformMatrix(r.meshTransform, importScale));

    CVertexBuffer* vb = mesh->GetVertexBuffer();
    CIndexBuffer* ib = mesh->GetIndexBuffer();
    // A failed lock does not stop the build: the writer gets null bytes and writes nothing, the
    // index step is skipped, and the mesh is still returned.
    const bool vbLocked = vb->Lock() >= 0 && vb->GetLockedData();
    const bool ibLocked = ib && ib->Lock() >= 0 && ib->GetLockedData();
    const VertexWriter out{vbLocked ? static_cast<uint8_t*>(vb->GetLockedData()) : nullptr, L};
    WriteVertices(r, out, importScale, skinned);
    if (ibLocked) WriteIndices(r, ib->GetLockedData());
    std::vector<CVector3> tangents(tangentSpace ? V : 0), binormals(tangentSpace ? V : 0);
    if (tangentSpace) {
        ComputeTangentSpace(r, tangents, binormals);
        for (int32_t u = 0; u < V; ++u) {
            out.Put(u, L.tangent, &tangents[u].x, 3);
            out.Put(u, L.binormal, &binormals[u].x, 3);
        }
        mesh->SetHasTangentSpace(true);
    }

    CreateParts(mesh, r, V);
    // The skeleton comes before the skin, because the skin bones look up their skeleton bones by
    // id in it.
    CMeshSkeletonInfo* skeleton = r.bones.empty() ? nullptr : AttachSkeleton(mesh, r, importScale, package);
    if (skinned)
        AttachSkinning(mesh, r, skeleton, importScale, tangentSpace ? &tangents : nullptr,
                       tangentSpace ? &binormals : nullptr, package);
    if (!r.morphTargets.empty()) AttachMorphing(mesh, r, package);

    // The bounds are read from the vertex bytes just written, so this must happen before the
    // unlock. Those positions already include the import scale; the stride steps from one to the
    // next.
    if (out.bytes && V > 0) {
        CBoundingSphere sphere;
        sphere.FromPoints(out.bytes + L.position, static_cast<size_t>(V), static_cast<size_t>(L.stride));
        mesh->SetLocalBoundingSphere(sphere);
        mesh->LocalBox().SetBoundsFromPoints(out.bytes + L.position, static_cast<size_t>(V),
                                             static_cast<size_t>(L.stride));
    }
    if (vbLocked) vb->Unlock();
    if (ibLocked) ib->Unlock();
    mesh->ComputePartBounds();
    return mesh;
}

CMesh* LoadMeshFromFile(const std::string& fileName, CPackage* package, const CVector3& importScale,
                        bool computeTangentSpace) {
    CMeshFileReader reader;
    if (Failed(reader.Read(fileName))) {
        LoadWarning("Failed to load: " + fileName);
        return nullptr;
    }
    return BuildMesh(reader, fileName, package, importScale, computeTangentSpace);
}

// With a null mesh the result is an initialised instance that has no bounds, bone nodes or vertex
// copy.
CMeshInstance* CreateMeshInstance(CMesh* mesh, CPackage* package) {
    auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    Add(package, instance);
    instance->Initialize();
    instance->SetMesh(mesh);
    if (mesh) {
        CMeshSkinningInfo* skin = mesh->GetSkinningInfo();
        // Morphing and software skinning change vertices per instance, so each instance needs its
        // own copy; in the shared buffer, instances would overwrite each other's pose.
        // AttachSkinning sets the software flag, so skinned meshes built here take this branch.
        if (mesh->GetMorphingInfo() || (skin && skin->GetHasSoftwareSkinningInfo())) {
            instance->CreateVertexBufferCopy();
            instance->SetNeedsPrepareRender(true);
        }
        if (mesh->GetSkeletonInfo()) instance->CreateBoneNodes();
        instance->CopyMeshBounds();
    }
    return instance;
}

}  // namespace brisko
