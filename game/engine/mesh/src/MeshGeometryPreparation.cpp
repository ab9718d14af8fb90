// Geometry preparation of CMeshFileReader: influence limits, material grouping, bone
// palettes and the unique vertices of the vertex buffer.
#include <algorithm>

#include "mesh/CMeshFileReader.h"

namespace brisko {

// Order matters here: palettes must be gathered from influences that survive the cut, subsets are
// cut from the material ranges, and subsetIndex is part of the key for unique vertices. Swapping
// steps would put dropped bones into palettes or share a vertex between two palettes.
void CMeshFileReader::PrepareGeometry() {
    if (!skinVertices.empty()) {
        splitBySkinning = true;
        maxBonesPerSubset = 32;
        maxInfluencesPerVertex = 4;
        LimitInfluences();
    }
    GroupFacesByMaterial();
    SplitIntoSubsets();
    BuildUniqueVertices();
}

// Keeps the heaviest influences of a vertex and scales them to a sum of 1. With a limit of 4,
// weights 0.5, 0.3, 0.1, 0.06 and 0.04 lose the 0.04, and the sum of 0.96 turns 0.5 into about
// 0.521. The result counts influences cut for the limit, not zero weights; a limit of -1 changes
// nothing and returns -1.
int32_t CMeshFileReader::LimitInfluences() {
    if (maxInfluencesPerVertex == -1) return -1;
    int32_t removed = 0;
    const size_t limit = static_cast<size_t>(std::max(maxInfluencesPerVertex, 0));
    for (auto& influences : skinVertices) {
        std::erase_if(influences, [](const FileInfluence& in) { return in.Weight == 0.0f; });
        while (influences.size() > limit) {
            size_t smallest = 0;
            for (size_t i = 1; i < influences.size(); ++i)
                if (influences[i].Weight < influences[smallest].Weight) smallest = i;
            influences.erase(influences.begin() + static_cast<std::ptrdiff_t>(smallest));
            ++removed;
        }
        float sum = 0.0f;
        for (const auto& in : influences) sum += in.Weight;
        // With zero weights gone, a sum of 0 means that positive and negative weights cancelled,
        // and 1 / sum would be infinite.
        if (sum != 0.0f) {
            float scale = 1.0f / sum;
            for (auto& in : influences) in.Weight *= scale;
        } else if (!influences.empty()) {
            influences[0].Weight = 1.0f;
        }
    }
    return removed;
}

// first and last are inclusive positions in faceOrder, not face numbers, and are -1 for a material
// without faces. Faces with materialIndex 0, 1, 0 give faceOrder 0, 2, 1: range 0 to 1 for the
// first material, 2 to 2 for the second.
void CMeshFileReader::GroupFacesByMaterial() {
    faceOrder.clear();
    faceOrder.reserve(faces.size());
    // One pass to bucket the faces keeps this linear in faces + materials.
    std::vector<std::vector<int32_t>> buckets(materials.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        int32_t m = faces[f].materialIndex;
        // A face with a material index out of range stays out of faceOrder, so no subset will hold
        // it.
        if (m >= 0 && static_cast<size_t>(m) < materials.size()) buckets[m].push_back(static_cast<int32_t>(f));
    }
    for (size_t m = 0; m < materials.size(); ++m) {
        auto& mat = materials[m];
        mat.first = mat.last = -1;
        if (buckets[m].empty()) continue;
        mat.first = static_cast<int32_t>(faceOrder.size());
        faceOrder.insert(faceOrder.end(), buckets[m].begin(), buckets[m].end());
        mat.last = static_cast<int32_t>(faceOrder.size()) - 1;
    }
}

// Fills a subset until the next face would push its palette past maxBonesPerSubset. With a limit
// of 2 and palette {0, 1}, a face on bones 1 and 2 makes {0, 1, 2}; that is cut back to {0, 1},
// the subset is closed, and the same face starts the next one with {1, 2}.
void CMeshFileReader::SplitIntoSubsets() {
    subsetCount = 0;
    for (auto& mat : materials) {
        mat.subsets.clear();
        if (mat.first < 0) continue;
        int32_t subsetNumber = 0;
        int32_t first = mat.first;
        std::vector<int32_t> palette;
        auto close = [&](int32_t position) {
            mat.subsets.push_back({first, position - 1, palette});
            ++subsetNumber;
            ++subsetCount;
            palette.clear();
            first = position;
        };
        for (int32_t pos = mat.first; pos <= mat.last;) {
            FileFace& face = faces[faceOrder[pos]];
            size_t remembered = palette.size();
            if (splitBySkinning) {
                for (int c = 0; c < 3; ++c) {
                    int32_t v = face.VertexID[c];
                    if (v < 0 || static_cast<size_t>(v) >= skinVertices.size()) continue;
                    for (const auto& in : skinVertices[v]) {
                        int32_t bone = FindSkinBoneIndex(in.BoneID);
                        if (std::find(palette.begin(), palette.end(), bone) == palette.end()) palette.push_back(bone);
                    }
                }
            }
            // A negative limit means none. Accepting the face at first also keeps the loop moving,
            // because closing a subset leaves pos where it is.
            if (maxBonesPerSubset < 0 || palette.size() <= static_cast<size_t>(maxBonesPerSubset) ||
                pos == first) {
                // A face that alone overflows the limit still gets a subset of its own.
                face.subsetIndex = subsetNumber;
                ++pos;
                continue;
            }
            palette.resize(remembered);
            close(pos);
        }
        close(mat.last + 1);
    }
}

// uses lists the unique vertices made from one position, so a lookup compares just those and not
// the whole buffer.
int32_t CMeshFileReader::FindUniqueVertex(const UniqueVertex& key) const {
    if (key.VertexID < 0 || static_cast<size_t>(key.VertexID) >= uses.size()) return -1;
    for (int32_t u : uses[key.VertexID])
        if (uniqueVertices[u] == key) return u;
    return -1;
}

// Corners with equal keys share one vertex. The faces 0 1 3 and 0 3 2 of a 2 by 2 grid have six
// corners but give four vertices, and the second face gets 0, 2, 3. Needs the subsetIndex values
// from SplitIntoSubsets when skinning is on.
void CMeshFileReader::BuildUniqueVertices() {
    const bool keyed = splitBySkinning && !skinVertices.empty();
    uniqueVertices.clear();
    uses.assign(positions.size(), {});
    for (auto& face : faces) {
        for (int c = 0; c < 3; ++c) {
            UniqueVertex key;
            key.VertexID = face.VertexID[c];
            // Faces can carry ids for a list that is empty; -1 keeps such leftovers from splitting
            // equal vertices.
            key.TexCoordID = texCoords.empty() ? -1 : face.TexCoordID[c];
            key.NormalID = normals.empty() ? -1 : face.NormalID[c];
            key.ColorID = colors.empty() ? -1 : face.ColorID[c];
            key.Color2ID = colors2.empty() ? -1 : face.Color2ID[c];
            // subsetIndex restarts at 0 in each material, so it takes both numbers to name a
            // palette.
            key.materialIndex = keyed ? face.materialIndex : -1;
            key.subsetIndex = keyed ? face.subsetIndex : -1;
            // Files are checked when read; lists built in code may still name no vertex.
            if (key.VertexID < 0 || static_cast<size_t>(key.VertexID) >= positions.size()) {
                face.uniqueVertex[c] = -1;
                continue;
            }
            int32_t u = FindUniqueVertex(key);
            if (u < 0) {
                u = static_cast<int32_t>(uniqueVertices.size());
                uniqueVertices.push_back(key);
                uses[key.VertexID].push_back(u);
            }
            face.uniqueVertex[c] = u;
        }
    }
}

// unique must be a valid index, as it is not checked. Weights that LimitInfluences has scaled sum
// to 1, so three are enough and the fourth is 1 minus their sum. The result is the full influence
// count, which can exceed 4 if no limit was applied.
int32_t CMeshFileReader::GetSkinData(int32_t unique, float weights[3], int32_t palettePositions[4]) const {
    const UniqueVertex& uv = uniqueVertices[unique];
    static const std::vector<int32_t> kNoPalette;
    const std::vector<int32_t>* palette = &kNoPalette;
    if (uv.materialIndex >= 0 && static_cast<size_t>(uv.materialIndex) < materials.size()) {
        const auto& subsets = materials[uv.materialIndex].subsets;
        if (uv.subsetIndex >= 0 && static_cast<size_t>(uv.subsetIndex) < subsets.size())
            palette = &subsets[uv.subsetIndex].palette;
    }
    static const std::vector<FileInfluence> kNone;
    const auto& influences =
        uv.VertexID >= 0 && static_cast<size_t>(uv.VertexID) < skinVertices.size() ? skinVertices[uv.VertexID] : kNone;
    for (int i = 0; i < 4; ++i) {
        if (static_cast<size_t>(i) < influences.size()) {
            int32_t bone = FindSkinBoneIndex(influences[i].BoneID);
            auto it = std::find(palette->begin(), palette->end(), bone);
            palettePositions[i] = static_cast<int32_t>(it - palette->begin());
            if (i < 3) weights[i] = influences[i].Weight;
        } else {
            palettePositions[i] = 0;
            if (i < 3) weights[i] = 0.0f;
        }
    }
    return static_cast<int32_t>(influences.size());
}

}  // namespace brisko
