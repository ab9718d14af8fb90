#pragma once
// Writes ".3DO" mesh files and ".ANM" animation files in the text or binary storage
// syntax, from the same lists the reader fills. For tests and the default data set.
#include <cstdint>
#include <string>

#include "mesh/CMeshFileReader.h"

namespace brisko::tools {

struct MeshFileOptions {
    int32_t version = 6;        // major * 100 + minor
    bool binary = false;
    bool scrambleStrings = true;   // binary strings through the storage's scrambler
};

// The file bytes of the mesh held in `mesh` (lists as read; the counts follow the lists).
std::string WriteMeshFile(const CMeshFileReader& mesh, const MeshFileOptions& options);
// The file bytes of an animation: mesh-transform keys and one element per bone.
std::string WriteAnimationFile(const CMeshFileReader& anim, const MeshFileOptions& options);
// The text form of a mesh, or of an animation when `animation` is set, with the default options.
std::string TextFile(const CMeshFileReader& file, bool animation);
bool SaveFile(const std::string& path, const std::string& bytes);
// An empty mesh with unit scale and one material (id 0) of that name.
CMeshFileReader OneMaterialMesh(const char* material);

}  // namespace brisko::tools
