/*
 * Turns a grid layout into coloured line vertices, keeps them in a vertex buffer and draws them.
 * The changing setters only mark the grid dirty; the next Render calls Rebuild, which gets its
 * vertices from BuildGridLines, which in turn relies on the counts and checks of ComputeGridSteps.
 * The initialising setters leave the dirty flag alone and count on it starting out true, so they
 * suit only the time before the first Render. The geometry functions touch neither device nor grid
 * object and work on a layout alone.
 */
#include "editortools/CGrid.h"

#include <cmath>
#include <cstring>

#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "render/CRenderer.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

const CStringConverterEnum& GridOrientationConverter() {
    static const CStringConverterEnum c(
        "GRID_", {{"GRID_ALONG_XZ", GRID_ALONG_XZ}, {"GRID_ALONG_XY", GRID_ALONG_XY}, {"GRID_ALONG_YZ", GRID_ALONG_YZ}});
    return c;
}

const CSerializerEnum& GridOrientationSerializer() {
    static const CSerializerEnum s(GridOrientationConverter());
    return s;
}

namespace {

constexpr int32_t kStride = static_cast<int32_t>(sizeof(CGridVertex));

// Marks the two axes that span the plane. An unknown orientation marks none, which
// ComputeGridSteps then reports as nothing to draw.
void UsedAxes(int32_t orientation, bool (&used)[3]) {
    used[0] = orientation == GRID_ALONG_XZ || orientation == GRID_ALONG_XY;
    used[1] = orientation == GRID_ALONG_XY || orientation == GRID_ALONG_YZ;
    used[2] = orientation == GRID_ALONG_XZ || orientation == GRID_ALONG_YZ;
}

float StepOf(const CVector3& step, int32_t axis) { return axis == 0 ? step.x : axis == 1 ? step.y : step.z; }

}  // namespace

// When this returns false the array may be only partly filled, so callers must not use the counts.
bool ComputeGridSteps(const CGridLayout& layout, CGridAxisSteps (&steps)[3]) {
    bool used[3];
    UsedAxes(layout.orientation, used);
    int64_t lines = 0;
    bool any = false;
    for (int32_t axis = 0; axis < 3; ++axis) {
        steps[axis] = {};
        // The unused axis keeps zero steps and its extents and step go unchecked, so a bad value
        // there does not blank the grid.
        if (!used[axis]) continue;
        any = true;
        const float s = StepOf(layout.step, axis);
        const float lo = layout.minimum[axis], hi = layout.maximum[axis];
        // A reversed range, a zero or negative step or a non-finite value would give negative
        // counts, a division by zero or a huge buffer.
        if (!std::isfinite(s) || !std::isfinite(lo) || !std::isfinite(hi) || s <= 0.0f || lo > hi) return false;
        // The added hundredth of a step keeps the outermost line when rounding leaves the quotient
        // just under a whole number. With step 1, a maximum of 10 gives 10.01 and so 10 steps;
        // 9.995 gives 10.005 and also 10.
        const float negative = (-lo + 0.01f * s) / s;
        const float positive = (hi + 0.01f * s) / s;
        // Tested while still floating point, since converting a float beyond the integer range is
        // undefined behaviour.
        if (std::fabs(negative) > kMaxGridLines || std::fabs(positive) > kMaxGridLines) return false;
        steps[axis].negative = static_cast<int32_t>(negative);
        steps[axis].positive = static_cast<int32_t>(positive);
        // The extra one is the origin line. Extents of -10 to 10 with step 1 give 21 lines per
        // axis, thus 42 lines and 84 vertices for the plane.
        lines += static_cast<int64_t>(steps[axis].negative) + steps[axis].positive + 1;
    }
    return any && lines <= kMaxGridLines;
}

void BuildGridLines(const CGridLayout& layout, std::vector<CGridVertex>& out) {
    out.clear();
    CGridAxisSteps steps[3];
    if (!ComputeGridSteps(layout, steps)) return;
    bool used[3];
    UsedAxes(layout.orientation, used);
    // Corners of the grid rounded to whole steps, so lines end exactly on the outermost crossing
    // line: a maximum of 10.5 with step 1 ends at 10. The unused axis stays 0, which puts the grid
    // in the plane through the frame's origin.
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (!used[axis]) continue;
        const float s = StepOf(layout.step, axis);
        low[axis] = static_cast<float>(-steps[axis].negative) * s;
        high[axis] = static_cast<float>(steps[axis].positive) * s;
    }
    // Starts from the two opposite corners and pins one axis to the same coordinate at both ends,
    // leaving a segment along the other used axis. In the XZ plane, x pinned at 3 runs from (3, 0,
    // -10) to (3, 0, 10) with the default extents.
    auto line = [&](int32_t axis, float c, const CColor& color) {
        CGridVertex a{low[0], low[1], low[2], color};
        CGridVertex b{high[0], high[1], high[2], color};
        (axis == 0 ? a.x : axis == 1 ? a.y : a.z) = c;
        (axis == 0 ? b.x : axis == 1 ? b.y : b.z) = c;
        out.push_back(a);
        out.push_back(b);
    };
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (!used[axis]) continue;
        const float s = StepOf(layout.step, axis);
        // Each coordinate is multiplied out from its index instead of summed, so rounding errors
        // do not pile up across the grid.
        for (int32_t k = -steps[axis].negative; k <= steps[axis].positive; ++k) {
            const float c = static_cast<float>(k) * s;
            // The origin line comes last, in its own colour.
            if (c != 0.0f) line(axis, c, layout.stepColor);
        }
    }
    // A negative count means that zero lies outside the extents: a minimum of 2 with step 1 gives
    // -1.99, truncated to -1, and that axis gets no origin line.
    for (int32_t axis = 0; axis < 3; ++axis)
        if (used[axis] && steps[axis].negative >= 0 && steps[axis].positive >= 0) line(axis, 0.0f, layout.originColor);
}

BRISKO_IMPLEMENT_CLASS(CGrid, CSceneFrame, false)

void CGrid::RegisterProperties(CClassInfo* ci) {
    using C = CGrid;
    RegisterValueProperty<CColor, C>(ci, "OriginLinesColor", &C::GetOriginLinesColor, &C::InitOriginLinesColor,
                                     &C::SetOriginLinesColor, CColor{0, 0, 0, 1});
    RegisterValueProperty<CColor, C>(ci, "StepLinesColor", &C::GetStepLinesColor, &C::InitStepLinesColor,
                                     &C::SetStepLinesColor, CColor{0.36f, 0.36f, 0.36f, 1});
    RegisterEnumProperty<EGridOrientation, C>(ci, "Orientation", "EGridOrientation", GridOrientationConverter(),
                                              GridOrientationSerializer(), &C::GetOrientation, &C::InitOrientation,
                                              &C::SetOrientation, GRID_ALONG_XZ);
    // The ranges registered below meet at zero, so values within them cannot put a minimum above
    // its maximum.
    auto extent = [ci](const char* name, auto get, auto init, auto set, float def, float lo, float hi) {
        RegisterValueProperty<float, C>(ci, name, get, init, set, def)->SetRange(lo, hi, 0.0f);
    };
    extent("ExtentMinX", &C::GetExtent<0, false>, &C::InitExtent<0, false>, &C::SetExtent<0, false>, -10, -100, 0);
    extent("ExtentMaxX", &C::GetExtent<0, true>, &C::InitExtent<0, true>, &C::SetExtent<0, true>, 10, 0, 100);
    extent("ExtentMinY", &C::GetExtent<1, false>, &C::InitExtent<1, false>, &C::SetExtent<1, false>, -10, -100, 0);
    extent("ExtentMaxY", &C::GetExtent<1, true>, &C::InitExtent<1, true>, &C::SetExtent<1, true>, 10, 0, 100);
    extent("ExtentMinZ", &C::GetExtent<2, false>, &C::InitExtent<2, false>, &C::SetExtent<2, false>, -10, -100, 0);
    extent("ExtentMaxZ", &C::GetExtent<2, true>, &C::InitExtent<2, true>, &C::SetExtent<2, true>, 10, 0, 100);
    RegisterValueProperty<CVector3, C>(ci, "StepSize", &C::GetStepSize, &C::InitStepSize, &C::SetStepSize,
                                       CVector3{1, 1, 1});
}

CGrid::CGrid() { BRISKO_CONSTRUCT_CLASS(); }

CGrid::~CGrid() { ReleaseLines(); }

// Also zeroes the vertex count, so the pointer and the count never describe different buffers. A
// repeated call changes nothing further.
void CGrid::ReleaseLines() {
    if (m_lines) m_lines->Uninitialize();
    m_lines = nullptr;
    m_vertexCount = 0;
}

void CGrid::Rebuild() {
    ++m_rebuilds;
    ReleaseLines();
    std::vector<CGridVertex> vertices;
    BuildGridLines(m_layout, vertices);
    if (vertices.empty()) return;
    m_lines = new CVertexBuffer();
    CObjectRegistry::Get()->AddLiveObject(m_lines);
    m_lines->SetVertexCount(static_cast<int32_t>(vertices.size()));
    m_lines->SetVertexSize(kStride);
    // No buffer or no lock: nothing is written and nothing drawn.
    if (Failed(m_lines->Initialize()) || Failed(m_lines->Lock()) || !m_lines->GetLockedData()) {
        ReleaseLines();
        return;
    }
    std::memcpy(m_lines->GetLockedData(), vertices.data(), vertices.size() * sizeof(CGridVertex));
    m_lines->Unlock();
    // Set only after the copy succeeded; the earlier exits leave the count at the 0 set by
    // ReleaseLines.
    m_vertexCount = static_cast<int32_t>(vertices.size());
}

Result CGrid::Render() {
    if (m_dirty) {
        Rebuild();
        // Cleared even when the build failed, so a failed buffer is not retried every frame but
        // only after another property change.
        m_dirty = false;
    }
    CRenderer* renderer = CRenderer::Get();
    // The vertices are in the frame's local coordinates; this matrix places them in the scene.
    if (renderer) renderer->SetWorldMatrix(GetWorldMatrix());
    gfx::Device* device = GetD3DDevice();
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!device || !primitives) return kOk;
    if (m_lines && m_lines->GetD3DBuffer()) device->SetStreamSource(0, m_lines->GetD3DBuffer(), 0, kStride);
    else device->SetStreamSource(0, nullptr, 0, 0);
    primitives->BeginBasicShader(0, BASIC_SHADER_WireframeColor);
    if (CVertexDeclaration* declaration = primitives->GetDeclaration(2))
        device->SetVertexDeclaration(declaration->GetD3DDeclaration());
    // A line list takes two vertices per line, so 84 vertices draw 42 lines.
    device->DrawPrimitive(gfx::D3DPT_LINELIST, 0, static_cast<uint32_t>(m_vertexCount / 2));
    primitives->EndBasicShader();
    if (renderer) renderer->EndInstancedDraw();
    return kOk;
}

Result CGrid::Uninitialize() {
    ReleaseLines();
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    // The mask keeps only the bits of the generic failure code, so any other bits in the base
    // class result are dropped.
    return CSceneFrame::Uninitialize() & kGenericFailure;
}

}  // namespace brisko
