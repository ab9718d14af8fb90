#pragma once
// Builds renderable meshes from ".3DO" files and the scene nodes that draw them.
#include <string>

#include "core/CVector3.h"

namespace brisko {

class CMesh;
class CMeshFileReader;
class CMeshInstance;
class CPackage;

// Null when the file cannot be read or is inconsistent (a warning above log verbosity 1).
CMesh* LoadMeshFromFile(const std::string& fileName, CPackage* package, const CVector3& importScale,
                        bool computeTangentSpace);
// The same from a reader that has read a mesh file; the reader's preparation lists change.
CMesh* BuildMesh(CMeshFileReader& reader, const std::string& fileName, CPackage* package,
                 const CVector3& importScale, bool computeTangentSpace);
CMeshInstance* CreateMeshInstance(CMesh* mesh, CPackage* package);

}  // namespace brisko
