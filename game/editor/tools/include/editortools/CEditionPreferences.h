#pragma once
// The editor's preference record: display switches, render pipeline, camera and wheel speeds,
// the contextual-menu rule after a camera drag and the bounding-volume gizmo display.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "render/CRenderer.h"
#include "scene/CSceneFrame.h"

namespace brisko {

enum EBoundingVolumesGizmosShow : int32_t {
    BOUNDING_VOLUMES_GIZMOS_SHOW_None = 0,
    BOUNDING_VOLUMES_GIZMOS_SHOW_All = 1,
    BOUNDING_VOLUMES_GIZMOS_SHOW_PerObject = 2,
};
const CStringConverterEnum& BoundingVolumesGizmosShowConverter();
const CSerializerEnum& BoundingVolumesGizmosShowSerializer();

class CEditionPreferences : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CEditionPreferences, CBaseClass)
public:
    CEditionPreferences();

    bool GetShowGrids() const { return m_showGrids; }
    void SetShowGrids(bool v) { m_showGrids = v; }
    ERenderPipeline GetRenderPipeline() const { return m_renderPipeline; }
    // Stores the value and switches the renderer to it (also while loading).
    void SetRenderPipeline(ERenderPipeline v);
    bool GetSkipGameMenu() const { return m_skipGameMenu; }
    void SetSkipGameMenu(bool v) { m_skipGameMenu = v; }
    bool GetLightVolumeOptimization() const { return m_lightVolumeOptimization; }
    void SetLightVolumeOptimization(bool v) { m_lightVolumeOptimization = v; }
    bool GetShadowsActivated() const { return m_shadowsActivated; }
    void SetShadowsActivated(bool v) { m_shadowsActivated = v; }
    bool GetShowGizmosInGame() const { return m_showGizmosInGame; }
    void SetShowGizmosInGame(bool v) { m_showGizmosInGame = v; }
    bool GetShowGizmosInEdition() const { return m_showGizmosInEdition; }
    void SetShowGizmosInEdition(bool v) { m_showGizmosInEdition = v; }
    bool GetAllowSaveDuringGame() const { return m_allowSaveDuringGame; }
    void SetAllowSaveDuringGame(bool v) { m_allowSaveDuringGame = v; }
    float GetCameraSpeed() const { return m_cameraSpeed; }
    void SetCameraSpeed(float v) { m_cameraSpeed = v; }
    int32_t GetContextualDisplayTolerance() const { return m_contextualDisplayTolerance; }
    // Negative values are ignored.
    void SetContextualDisplayTolerance(int32_t v) {
        if (v >= 0) m_contextualDisplayTolerance = v;
    }
    bool GetDisplayContextualMenuOnCameraMove() const { return m_displayContextualMenuOnCameraMove; }
    void SetDisplayContextualMenuOnCameraMove(bool v) { m_displayContextualMenuOnCameraMove = v; }
    int32_t GetMouseWheelSpeed() const { return m_mouseWheelSpeed; }
    // Negative values are ignored.
    void SetMouseWheelSpeed(int32_t v) {
        if (v >= 0) m_mouseWheelSpeed = v;
    }
    EBoundingVolumesGizmosShow GetBoundingVolumesGizmosShow() const { return m_gizmosShow; }
    void SetBoundingVolumesGizmosShow(EBoundingVolumesGizmosShow v) { m_gizmosShow = v; }
    EBoundingVolumesGizmosType GetBoundingVolumesGizmosType() const { return m_gizmosType; }
    void SetBoundingVolumesGizmosType(EBoundingVolumesGizmosType v) { m_gizmosType = v; }

    // The gizmo kind a frame shows: the common type, the frame's own, or none.
    int32_t GizmoKindFor(int32_t frameOwnType) const;

private:
    // Set once the construction defaults are in: from then on the pipeline setter switches the renderer.
    bool m_constructed = false;
    bool m_showGrids = true;
    ERenderPipeline m_renderPipeline = RENDER_PIPELINE_Default;
    bool m_skipGameMenu = false;
    bool m_lightVolumeOptimization = true;
    bool m_shadowsActivated = true;
    bool m_showGizmosInGame = false;
    bool m_showGizmosInEdition = true;
    bool m_allowSaveDuringGame = false;
    float m_cameraSpeed = 10.0f;
    int32_t m_contextualDisplayTolerance = 10;
    bool m_displayContextualMenuOnCameraMove = false;
    int32_t m_mouseWheelSpeed = 2;
    EBoundingVolumesGizmosShow m_gizmosShow = BOUNDING_VOLUMES_GIZMOS_SHOW_None;
    EBoundingVolumesGizmosType m_gizmosType = BOUNDING_VOLUMES_GIZMOS_TYPE_None;
};

}  // namespace brisko
