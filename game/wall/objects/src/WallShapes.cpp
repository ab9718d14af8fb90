/*
 * Turns a wall mesh into a grid of categories 0 to 4, keeps that grid in a .pnt file next to the
 * mesh, and hands out the shapes that use both. FindShape on the manager returns a shape by
 * category and name, creating the entry without a mesh asset. PrepareShape then sets up the mesh,
 * writes the map file if the GenerateShapes option is on, and reads the map back. Writing and
 * reading both take the file name and grid size from SShapeTuning, so a change there makes them
 * look for a different map.
 */
#include "wallobjects/WallShapes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/CFileStream.h"
#include "core/CFileSystem.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/os/Random.h"
#include "sceneobjects/CMesh.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {

// Two uint32 grid sides (8 bytes) and six box floats (24 bytes) come before the cells.
// GenerateShapeMap appends these fields and ParseShapeMap reads them at fixed offsets, so the
// three places must change together.
constexpr size_t kMapHeaderSize = 32;


bool GenerateShapesOn() { return GameOptions().Option("GenerateShapes"); }

// Both helpers append the bytes as they lie in memory, so a map has the byte order of the machine
// that wrote it.
void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutF32(std::string& out, float v) { out.append(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

// ---- Fit tuning

BRISKO_IMPLEMENT_CLASS(CWallShapeGameData, CBaseClass, false)

void CWallShapeGameData::RegisterProperties(CClassInfo* ci) {
    using C = CWallShapeGameData;
    // The defaults give 128 * 64 = 8192 cells. The outline sizes are counted in cells, while the
    // ignore sizes are in mesh units, since they are applied to the bounding box directly.
    BRISKO_WALL_REGISTER_VALUE(int32_t, PixelCountOnX, 128);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PixelCountOnY, 64);
    BRISKO_WALL_REGISTER_VALUE(float, IgnoreLateralSize, 0.35f);
    BRISKO_WALL_REGISTER_VALUE(float, IgnoreBottomSize, 0.15f);
    BRISKO_WALL_REGISTER_VALUE(int32_t, HeavyLoss, -8);
    BRISKO_WALL_REGISTER_VALUE(int32_t, SmallLoss, -1);
    BRISKO_WALL_REGISTER_VALUE(int32_t, StatusQuo, 0);
    BRISKO_WALL_REGISTER_VALUE(int32_t, HeavyGain, 8);
    BRISKO_WALL_REGISTER_VALUE(int32_t, SmallGain, 1);
    BRISKO_WALL_REGISTER_VALUE(int32_t, MalusPointOutlineSize, 4);
    BRISKO_WALL_REGISTER_VALUE(int32_t, BonusPointOutlineSize, 2);
    BRISKO_WALL_REGISTER_VALUE(bool, DoublePlayerDots, false);
}

SShapeTuning::SShapeTuning(const CWallShapeGameData* data) {
    if (!data) return;
    x = data->GetPixelCountOnX();
    y = data->GetPixelCountOnY();
    lateral = data->GetIgnoreLateralSize();
    bottom = data->GetIgnoreBottomSize();
    // The slots don't follow the size of the weights: heavy gain sits at 3, before small gain at
    // 4.
    weights[0] = data->GetHeavyLoss();
    weights[1] = data->GetSmallLoss();
    weights[2] = data->GetStatusQuo();
    weights[3] = data->GetHeavyGain();
    weights[4] = data->GetSmallGain();
    malus = data->GetMalusPointOutlineSize();
    bonus = data->GetBonusPointOutlineSize();
    doubleDots = data->GetDoublePlayerDots();
}

// Gives each cell a category from its distance to the nearest cell of the other kind, with a
// diagonal step counting as one. Splitting the square search into a column pass and a row pass
// costs two runs of 2r - 1 looks per cell instead of (2r - 1) squared. The solid vector must hold
// x * y entries, row by row.
std::vector<int8_t> ClassifyShapeCells(const std::vector<uint8_t>& solid, int32_t x, int32_t y, int32_t malus,
                                       int32_t bonus) {
    // Neither threshold lies beyond r, so anything farther away can count as exactly r. That is
    // why both windows stop at r - 1.
    const int32_t r = std::max(malus, bonus);
    std::vector<int8_t> categories(static_cast<size_t>(x) * static_cast<size_t>(y));
    std::vector<int32_t> toSolid(static_cast<size_t>(x)), toOpen(static_cast<size_t>(x));
    for (int32_t row = 0; row < y; ++row) {
        // Distances along the column window.
        for (int32_t c = 0; c < x; ++c) {
            int32_t s = r, o = r;
            for (int32_t i = -(r - 1); i <= r - 1; ++i) {
                const int32_t rr = row + i;
                // Cells outside the grid count as neither solid nor open, so the grid border alone
                // makes no outline.
                if (rr < 0 || rr >= y) continue;
                const int32_t d = std::abs(i);
                if (solid[static_cast<size_t>(rr) * x + c]) s = std::min(s, d);
                else o = std::min(o, d);
            }
            toSolid[c] = s;
            toOpen[c] = o;
        }
        // Then along the row window: Chebyshev distances capped at r.
        for (int32_t c = 0; c < x; ++c) {
            int32_t dSolid = r, dOpen = r;
            for (int32_t j = -(r - 1); j <= r - 1; ++j) {
                const int32_t cc = c + j;
                if (cc < 0 || cc >= x) continue;
                const int32_t d = std::abs(j);
                // An open cell 3 rows away in a column 2 cells away gives max(3, 2) = 3.
                dOpen = std::min(dOpen, std::max(toOpen[cc], d));
                dSolid = std::min(dSolid, std::max(toSolid[cc], d));
            }
            // Open cells get a positive distance to solid, solid cells a negative distance to
            // open. With malus 4 and bonus 2, a solid cell at the edge has -1 and gets category 1,
            // and one 4 cells deep has -4 and gets 0. An open cell next to solid has 1 and gets 3,
            // and one 2 or more away gets 4.
            const int32_t v = dSolid != 0 ? dSolid : -dOpen;
            int8_t category;
            if (v <= -malus) category = 0;
            else if (v <= -1) category = 1;
            else if (v == 0) category = 2;
            else if (v >= bonus) category = 4;
            else category = 3;
            categories[static_cast<size_t>(row) * x + c] = category;
        }
    }
    return categories;
}

// ---- One shape

BRISKO_IMPLEMENT_CLASS(CWallShapeData, CBaseClass, false)

void CWallShapeData::RegisterProperties(CClassInfo* ci) {
    using C = CWallShapeData;
    using StringGet = const std::string& (C::*)() const;
    using StringSet = void (C::*)(const std::string&);
    using NameGet = const CFilename& (C::*)() const;
    using NameSet = void (C::*)(const CFilename&);
    RegisterValueProperty<std::string, C>(ci, "Category", StringGet(&C::GetCategory), StringSet(&C::SetCategory),
                                          StringSet(&C::SetCategory), std::string());
    RegisterValueProperty<CFilename, C>(ci, "Filename", NameGet(&C::GetFilename), NameSet(&C::SetFilename),
                                        NameSet(&C::SetFilename), CFilename());
    BRISKO_WALL_REGISTER_LINK(CMeshAsset, MeshAsset);
    BRISKO_WALL_REGISTER_LINK(CWallShapeGameData, WallShapeGameData);
}

CWallShapeData::~CWallShapeData() {
    m_MeshAsset.Reset();
    m_WallShapeGameData.Reset();
}

Result CWallShapeData::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "WallShapeGameData", "ID_WALL_SHAPE_GAME_DATA");
    return kOk;
}

Result CWallShapeData::Uninitialize() {
    ReleaseMesh();
    return CBaseClass::Uninitialize();
}

// The link is cleared before the asset shuts down, so nothing can reach the asset through this
// shape meanwhile. The empty link also lets a later PrepareShape set up the mesh again.
void CWallShapeData::ReleaseMesh() {
    if (CMeshAsset* asset = GetMeshAsset()) {
        m_MeshAsset.Reset();
        asset->Uninitialize();
    }
}

// Keeps the mesh's directory and adds the grid size to its name: Arch.3DO with a 128 x 64 grid
// gives Arch_128_64.pnt. Maps for different grids can therefore lie side by side.
CPathParts CWallShapeData::GetShapeMapPathParts() const {
    const SShapeTuning tuning(GetWallShapeGameData());
    CPathParts parts;
    parts.Split(m_filename.GetFullPath(), CFilename::GetDataDirectory());
    char name[512];
    std::snprintf(name, sizeof name, "%s_%i_%i", parts.baseName.c_str(), tuning.x, tuning.y);
    parts.baseName = name;
    parts.extension = "pnt";
    return parts;
}

void CWallShapeData::PrepareShape() {
    if (GetMeshAsset()) return;
    auto* asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
    // Must come before GenerateShapeMap, which calls PrepareShape itself. The link set here makes
    // that inner call return at once instead of recursing.
    SetMeshAsset(asset);
    asset->Initialize();
    asset->SetGenerateTangentSpace(false);
    asset->SetAssetFilename(m_filename);
    if (GenerateShapesOn() && !m_filename.GetFullPath().empty()) GenerateShapeMap();
    ReadShapeMap();
}

// Samples the mesh with one ray per cell, classifies the cells and writes the file. It doesn't
// fill m_map; ReadShapeMap does that.
void CWallShapeData::GenerateShapeMap() {
    const std::string path = GetShapeMapPathParts().GetFullPath();
    const SShapeTuning tuning(GetWallShapeGameData());
    if (!tuning.GridValid()) {
        Warn(("The shape grid size is out of range: no shape map for " + path).c_str());
        return;
    }
    PrepareShape();
    CMesh* mesh = GetMeshAsset() ? GetMeshAsset()->GetMesh() : nullptr;
    // Without a mesh there is nothing to classify: no file rather than a headerless one.
    if (!mesh) return;
    CreateDirectoryPath(path);
    std::unique_ptr<IDataStream> stream =
        CFileSystem::Get()->OpenFileForWriting(path, CFileStream::kWrite, CFileSystem::kModeBinary);
    if (!stream || !stream->IsReady()) return;

    CVector3 boxMin, boxMax;
    mesh->ComputeVertexBounds(boxMin, boxMax);
    // Cuts a strip off the bottom and off both sides, so a mesh 4 wide with lateral 0.35 is
    // sampled over 3.3. The header stores this trimmed box, not the full bounds.
    boxMin.y += tuning.bottom;
    boxMin.x += tuning.lateral;
    boxMax.x -= tuning.lateral;
    m_boxMin = boxMin;
    m_boxMax = boxMax;

    const int32_t x = tuning.x, y = tuning.y;
    std::vector<uint8_t> solid(static_cast<size_t>(x) * static_cast<size_t>(y));
    const CVector3 size = boxMax - boxMin;
    const float stepX = size.x / static_cast<float>(x + 1);
    const float stepY = size.y / static_cast<float>(y + 1);
    const float bound = size.z + 2.0f;
    const CVector3 direction(0.0f, 0.0f, bound);
    for (int32_t r = 0; r < y; ++r)
        for (int32_t c = 0; c < x; ++c) {
            const CVector3 origin(boxMin.x + (static_cast<float>(c) + 0.5f) * stepX,
                                  boxMin.y + (static_cast<float>(r) + 0.5f) * stepY, boxMin.z);
            const float t = mesh->Pick(bound, CRay(origin, direction), nullptr);
            solid[static_cast<size_t>(r) * x + c] = t <= 0.01f ? 1 : 0;
        }
    const std::vector<int8_t> categories = ClassifyShapeCells(solid, x, y, tuning.malus, tuning.bonus);

    // The two sides must stay first in the file, because ReadShapeMap compares the first 8 bytes
    // to tell a map of another grid from a damaged one.
    std::string bytes;
    bytes.reserve(kMapHeaderSize + categories.size());
    PutU32(bytes, static_cast<uint32_t>(x));
    PutU32(bytes, static_cast<uint32_t>(y));
    for (float v : {boxMin.x, boxMin.y, boxMin.z, boxMax.x, boxMax.y, boxMax.z}) PutF32(bytes, v);
    bytes.append(reinterpret_cast<const char*>(categories.data()), categories.size());
    stream->Write(bytes.data(), 1, bytes.size());
}

// On refusal the map is left empty, but boxMin and boxMax already hold the file's values if the
// header was complete. Callers must go by the return value.
bool CWallShapeData::ParseShapeMap(const uint8_t* bytes, size_t size, int32_t x, int32_t y, CVector3& boxMin,
                                   CVector3& boxMax, std::vector<int8_t>& map) {
    map.clear();
    if (size < kMapHeaderSize) return false;
    uint32_t fx, fy;
    float box[6];
    std::memcpy(&fx, bytes, 4);
    std::memcpy(&fy, bytes + 4, 4);
    std::memcpy(box, bytes + 8, sizeof box);
    boxMin = CVector3(box[0], box[1], box[2]);
    boxMax = CVector3(box[3], box[4], box[5]);
    if (x < 1 || y < 1 || x > kMaxShapeGridSide || y > kMaxShapeGridSide) return false;
    if (fx != static_cast<uint32_t>(x) || fy != static_cast<uint32_t>(y)) return false;
    const size_t cells = static_cast<size_t>(x) * static_cast<size_t>(y);
    // The subtraction can't wrap, since size is at least 32 here. A 128 x 64 map needs 32 + 8192 =
    // 8224 bytes, and extra bytes at the end are accepted.
    if (size - kMapHeaderSize < cells) return false;
    const uint8_t* cellBytes = bytes + kMapHeaderSize;
    // The bytes are compared unsigned, so a stored -1 reads as 255 and is refused too.
    for (size_t i = 0; i < cells; ++i)
        if (cellBytes[i] > 4) return false;
    map.assign(reinterpret_cast<const int8_t*>(cellBytes), reinterpret_cast<const int8_t*>(cellBytes) + cells);
    return true;
}

// A file that can't be opened is no error: m_map stays as it was and nothing is reported. A failed
// read empties m_map.
void CWallShapeData::ReadShapeMap() {
    const SShapeTuning tuning(GetWallShapeGameData());
    CFilename name;
    AssignFromParts(name, GetShapeMapPathParts());
    std::unique_ptr<IDataStream> stream = CFileSystem::Get()->OpenFile(name, CFileSystem::kModeBinary);
    if (!stream || !stream->IsReady()) return;
    void* data = nullptr;
    size_t size = 0;
    if (Failed(stream->ReadAll(data, size))) {
        m_map.clear();
        return;
    }
    const bool ok = ParseShapeMap(static_cast<const uint8_t*>(data), size, tuning.x, tuning.y, m_boxMin, m_boxMax, m_map);
    const bool sameGrid = size >= 8 && std::memcmp(data, &tuning.x, 4) == 0 &&
                          std::memcmp(static_cast<const uint8_t*>(data) + 4, &tuning.y, 4) == 0;
    stream->FreeData(data);
    // A map of another grid is simply not used; a broken one of this grid is reported.
    if (!ok && (sameGrid || size < kMapHeaderSize))
        Warn(("The shape map is damaged and is not used: " + name.GetFullPath()).c_str());
}

// ---- Catalogue

namespace {
// Set by GetInstance and cleared by the destructor, so Get returns null before the first manager
// exists and after it is gone.
CWallShapeManager* g_shapeManager = nullptr;

// Names that would leave the shape folder when they become a path.
bool IsPathSafe(const std::string& part) {
    return part.find_first_of("\\/:") == std::string::npos && part.find("..") == std::string::npos;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CWallShapeManager, CBaseClass, true, &CWallShapeManager::CreateInstance)
CBaseClass* CWallShapeManager::CreateInstance() { return GetInstance(); }

CWallShapeManager* CWallShapeManager::GetInstance() {
    if (!g_shapeManager) {
        g_shapeManager = new CWallShapeManager();
        CObjectRegistry::Get()->AddLiveObject(g_shapeManager);
    }
    return g_shapeManager;
}

CWallShapeManager* CWallShapeManager::Get() { return g_shapeManager; }

void CWallShapeManager::RegisterProperties(CClassInfo*) {}

CWallShapeManager::~CWallShapeManager() {
    if (g_shapeManager == this) g_shapeManager = nullptr;
}

Result CWallShapeManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    GameOptions().RegisterOption("GenerateShapes", false);
    return kOk;
}

Result CWallShapeManager::Uninitialize() {
    std::vector<CWallShapeData*> shapes;
    // Emptying the member first means that code running during a shape's Uninitialize no longer
    // finds it in the list.
    shapes.swap(m_shapes);
    for (CWallShapeData* shape : shapes)
        if (shape) shape->Uninitialize();
    return CBaseClass::Uninitialize();
}

// Returns a known shape or creates it on first request. A name of "*" picks at random among the
// shapes created so far, not among files on disk; with "*" as category too, the whole list takes
// part. The result is null for a category or name holding a path, and for a "*" category with a
// fixed name.
CWallShapeData* CWallShapeManager::FindShape(const std::string& category, const std::string& name) {
    if (!IsPathSafe(category) || !IsPathSafe(name)) {
        Warn("Can't define a shape whose category or name holds a path.");
        return nullptr;
    }
    if (name == "*") {
        if (category == "*" && !m_shapes.empty())
            return m_shapes[static_cast<size_t>(os::Rand()) % m_shapes.size()];
        auto first = std::find_if(m_shapes.begin(), m_shapes.end(),
                                  [&](const CWallShapeData* s) { return s->GetCategory() == category; });
        if (first != m_shapes.end()) {
            // Measures the unbroken run of this category from its first entry. The list is in
            // creation order, so after A, B, A a wildcard for A picks from the first entry alone.
            auto end = first;
            while (end != m_shapes.end() && (*end)->GetCategory() == category) ++end;
            const size_t count = static_cast<size_t>(end - first);
            return *(first + static_cast<std::ptrdiff_t>(static_cast<size_t>(os::Rand()) % count));
        }
        return CreateShape(category, name);
    }
    if (category == "*") {
        Warn("Can't define a shape with wildcard as category and a defined name.");
        return nullptr;
    }
    for (CWallShapeData* shape : m_shapes)
        if (shape->GetCategory() == category && shape->GetName() == name) return shape;
    return CreateShape(category, name);
}

// Doesn't look for duplicates; FindShape does that beforehand. m_shapeFolder has to end with a
// separator, as none is put between it and the category.
CWallShapeData* CWallShapeManager::CreateShape(const std::string& category, const std::string& name) {
    const std::string& root = CFilename::GetDataDirectory();
    const std::string file = root + m_shapeFolder + category + "\\" + name + ".3DO";
    CPathParts parts;
    parts.Split(file, root);
    auto* shape = static_cast<CWallShapeData*>(CWallShapeData::CreateInstance());
    shape->Initialize();
    CFilename filename;
    filename.SetFullPath(root + parts.directory + parts.baseName + "." + parts.extension);
    filename.SetRelativePath(parts.directory + parts.baseName + "." + parts.extension);
    filename.SetRelative(true);
    shape->SetFilename(filename);
    shape->SetCategory(category);
    shape->SetName(parts.baseName);
    m_shapes.push_back(shape);
    return shape;
}

}  // namespace brisko
