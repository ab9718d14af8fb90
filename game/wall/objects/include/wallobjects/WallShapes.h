#pragma once
// Wall shapes: the shared fit tuning, one shape (mesh, scored box and category map, with its
// ".pnt" map file) and the catalogue of shapes by category and name.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CFilename.h"
#include "core/CPathParts.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "meshloading/CMeshAsset.h"
#include "wall/WallFields.h"

namespace brisko {

class CWallShapeGameData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWallShapeGameData, CBaseClass)
public:
    CWallShapeGameData() { BRISKO_CONSTRUCT_CLASS(); }

    BRISKO_WALL_VALUE(int32_t, PixelCountOnX, 128)
    BRISKO_WALL_VALUE(int32_t, PixelCountOnY, 64)
    BRISKO_WALL_VALUE(float, IgnoreLateralSize, 0.35f)
    BRISKO_WALL_VALUE(float, IgnoreBottomSize, 0.15f)
    BRISKO_WALL_VALUE(int32_t, HeavyLoss, -8)
    BRISKO_WALL_VALUE(int32_t, SmallLoss, -1)
    BRISKO_WALL_VALUE(int32_t, StatusQuo, 0)
    BRISKO_WALL_VALUE(int32_t, HeavyGain, 8)
    BRISKO_WALL_VALUE(int32_t, SmallGain, 1)
    BRISKO_WALL_VALUE(int32_t, MalusPointOutlineSize, 4)
    BRISKO_WALL_VALUE(int32_t, BonusPointOutlineSize, 2)
    BRISKO_WALL_VALUE(bool, DoublePlayerDots, false)
};

// Grid cells the maps may have per side; other sizes give no map.
inline constexpr int32_t kMaxShapeGridSide = 4096;
// The tuning values every reader uses, with the defaults when there is no record.
struct SShapeTuning {
    int32_t x = 128, y = 64;
    float lateral = 0.35f, bottom = 0.15f;
    int32_t weights[5] = {-8, -1, 0, 8, 1};
    int32_t malus = 4, bonus = 2;
    bool doubleDots = false;
    explicit SShapeTuning(const CWallShapeGameData* data);
    bool GridValid() const { return x >= 1 && x <= kMaxShapeGridSide && y >= 1 && y <= kMaxShapeGridSide; }
};

// Categories of a map from a solid/open grid (row-major, true = solid) with the distance pass.
std::vector<int8_t> ClassifyShapeCells(const std::vector<uint8_t>& solid, int32_t x, int32_t y, int32_t malus,
                                       int32_t bonus);

class CWallShapeData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWallShapeData, CBaseClass)
public:
    CWallShapeData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CWallShapeData() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void PrepareShape();
    void GenerateShapeMap();
    void ReadShapeMap();
    void ReleaseMesh();
    CPathParts GetShapeMapPathParts() const;
    // Reads a map file's bytes; false (and an empty map) for a file that is short, holds a byte
    // outside 0-4 or is not of the grid x by y. The box is taken from any full header.
    static bool ParseShapeMap(const uint8_t* bytes, size_t size, int32_t x, int32_t y, CVector3& boxMin,
                              CVector3& boxMax, std::vector<int8_t>& map);

    const std::string& GetCategory() const { return m_category; }
    void SetCategory(const std::string& c) { m_category = c; }
    const CFilename& GetFilename() const { return m_filename; }
    void SetFilename(const CFilename& f) { m_filename = f; }
    const CVector3& GetBoxMin() const { return m_boxMin; }
    const CVector3& GetBoxMax() const { return m_boxMax; }
    const std::vector<int8_t>& GetMap() const { return m_map; }

    BRISKO_WALL_LINK(CMeshAsset, MeshAsset)
    BRISKO_WALL_LINK(CWallShapeGameData, WallShapeGameData)

private:
    std::string m_category;
    CFilename m_filename;
    CVector3 m_boxMin{0, 0, 0};
    CVector3 m_boxMax{0, 0, 0};
    std::vector<int8_t> m_map;
};

class CWallShapeManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWallShapeManager, CBaseClass)
public:
    static CWallShapeManager* GetInstance();
    static CWallShapeManager* Get();

    CWallShapeManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CWallShapeManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    CWallShapeData* FindShape(const std::string& category, const std::string& name);
    const std::vector<CWallShapeData*>& GetShapes() const { return m_shapes; }
    const std::string& GetShapeFolder() const { return m_shapeFolder; }
    void SetShapeFolder(const std::string& folder) { m_shapeFolder = folder; }

private:
    CWallShapeData* CreateShape(const std::string& category, const std::string& name);

    std::vector<CWallShapeData*> m_shapes;
    std::string m_shapeFolder;
};

}  // namespace brisko
