#pragma once
// A scene frame drawing a grid of lines in one axis plane of its own frame: step lines in one
// colour, the lines through the origin in another. The line list is built into a vertex buffer
// and rebuilt only after a property changed.
#include <cstdint>
#include <vector>

#include "core/CColor.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CVertexBuffer;

enum EGridOrientation : int32_t {
    GRID_ALONG_XZ = 0,
    GRID_ALONG_XY = 1,
    GRID_ALONG_YZ = 2,
};
const CStringConverterEnum& GridOrientationConverter();
const CSerializerEnum& GridOrientationSerializer();

// One vertex of the line list: local position, then colour (28 bytes).
struct CGridVertex {
    float x, y, z;
    CColor color;
};
static_assert(sizeof(CGridVertex) == 28);

struct CGridLayout {
    int32_t orientation = GRID_ALONG_XZ;
    float minimum[3] = {-10, -10, -10};
    float maximum[3] = {10, 10, 10};
    CVector3 step{1, 1, 1};
    CColor originColor{0, 0, 0, 1};
    CColor stepColor{0.36f, 0.36f, 0.36f, 1};
};

// More lines than this draw nothing.
constexpr int32_t kMaxGridLines = 1 << 16;

// Steps on the negative and positive side of one axis, truncated toward zero.
struct CGridAxisSteps {
    int32_t negative = 0;
    int32_t positive = 0;
};
// False when the layout draws nothing (an unused orientation, a minimum above its maximum, a step
// that is not positive, a value that is not finite, or too many lines).
bool ComputeGridSteps(const CGridLayout& layout, CGridAxisSteps (&steps)[3]);
// The line list of a layout: step lines axis by axis, then the origin lines. Empty when the
// layout draws nothing.
void BuildGridLines(const CGridLayout& layout, std::vector<CGridVertex>& out);

class CGrid : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CGrid, CSceneFrame)
public:
    CGrid();
    ~CGrid() override;
    Result Render() override;
    Result Uninitialize() override;
    void Rebuild();

    const CColor& GetOriginLinesColor() const { return m_layout.originColor; }
    void InitOriginLinesColor(const CColor& v) { m_layout.originColor = v; }
    void SetOriginLinesColor(const CColor& v) { m_layout.originColor = v, m_dirty = true; }
    const CColor& GetStepLinesColor() const { return m_layout.stepColor; }
    void InitStepLinesColor(const CColor& v) { m_layout.stepColor = v; }
    void SetStepLinesColor(const CColor& v) { m_layout.stepColor = v, m_dirty = true; }
    EGridOrientation GetOrientation() const { return static_cast<EGridOrientation>(m_layout.orientation); }
    void InitOrientation(EGridOrientation v) { m_layout.orientation = v; }
    void SetOrientation(EGridOrientation v) { m_layout.orientation = v, m_dirty = true; }
    const CVector3& GetStepSize() const { return m_layout.step; }
    void InitStepSize(const CVector3& v) { m_layout.step = v; }
    void SetStepSize(const CVector3& v) { m_layout.step = v, m_dirty = true; }
    // Extents of axis A (0 X, 1 Y, 2 Z), lower or upper bound.
    template <int A, bool Max>
    float GetExtent() const { return (Max ? m_layout.maximum : m_layout.minimum)[A]; }
    template <int A, bool Max>
    void InitExtent(float v) { (Max ? m_layout.maximum : m_layout.minimum)[A] = v; }
    template <int A, bool Max>
    void SetExtent(float v) { InitExtent<A, Max>(v), m_dirty = true; }

    bool IsDirty() const { return m_dirty; }
    CVertexBuffer* GetLineBuffer() const { return m_lines; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    // How often the line buffer was built.
    int32_t GetRebuildCount() const { return m_rebuilds; }

private:
    void ReleaseLines();

    CGridLayout m_layout;
    bool m_dirty = true;
    CVertexBuffer* m_lines = nullptr;
    int32_t m_vertexCount = 0;
    int32_t m_rebuilds = 0;
};

}  // namespace brisko
