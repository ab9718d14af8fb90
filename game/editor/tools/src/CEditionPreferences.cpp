/*
 * Publishes each preference as a named property with a default, and holds the two pieces of logic
 * the record has: passing the pipeline on to the renderer and resolving which gizmo kind a frame
 * shows. The defaults given at registration repeat the member initialisers in the header, so a
 * change to one has to be made in both.
 */
#include "editortools/CEditionPreferences.h"

#include "core/PropertyRegistration.h"

namespace brisko {

const CStringConverterEnum& BoundingVolumesGizmosShowConverter() {
    static const CStringConverterEnum c(
        "BOUNDING_VOLUMES_GIZMOS_SHOW_",
        {{"BOUNDING_VOLUMES_GIZMOS_SHOW_None", BOUNDING_VOLUMES_GIZMOS_SHOW_None},
         {"BOUNDING_VOLUMES_GIZMOS_SHOW_All", BOUNDING_VOLUMES_GIZMOS_SHOW_All},
         {"BOUNDING_VOLUMES_GIZMOS_SHOW_PerObject", BOUNDING_VOLUMES_GIZMOS_SHOW_PerObject}});
    return c;
}

const CSerializerEnum& BoundingVolumesGizmosShowSerializer() {
    // Calling the converter function here guarantees that the converter exists before the
    // serializer built on it, whatever the static initialisation order between source files.
    static const CSerializerEnum s(BoundingVolumesGizmosShowConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CEditionPreferences, CBaseClass, false)

void CEditionPreferences::RegisterProperties(CClassInfo* ci) {
    using C = CEditionPreferences;
    // The same setter fills both the initialising and the changing slot, because a switch has no
    // side effect to hold back during initialisation.
    auto flag = [ci](const char* name, bool (C::*get)() const, void (C::*set)(bool), bool def) {
        RegisterValueProperty<bool, C>(ci, name, get, set, set, def);
    };
    flag("ShowGrids", &C::GetShowGrids, &C::SetShowGrids, true);
    RegisterEnumProperty<ERenderPipeline, C>(ci, "RenderPipeline", "ERenderPipeline", RenderPipelineConverter(),
                                             RenderPipelineSerializer(), &C::GetRenderPipeline, &C::SetRenderPipeline,
                                             &C::SetRenderPipeline, RENDER_PIPELINE_Default);
    flag("SkipGameMenu", &C::GetSkipGameMenu, &C::SetSkipGameMenu, false);
    flag("LightVolumeOptimization", &C::GetLightVolumeOptimization, &C::SetLightVolumeOptimization, true);
    flag("ShadowsActivated", &C::GetShadowsActivated, &C::SetShadowsActivated, true);
    flag("ShowGizmosInGame", &C::GetShowGizmosInGame, &C::SetShowGizmosInGame, false);
    flag("ShowGizmosInEdition", &C::GetShowGizmosInEdition, &C::SetShowGizmosInEdition, true);
    flag("AllowSaveDuringGame", &C::GetAllowSaveDuringGame, &C::SetAllowSaveDuringGame, false);
    RegisterValueProperty<float, C>(ci, "CameraSpeed", &C::GetCameraSpeed, &C::SetCameraSpeed, &C::SetCameraSpeed,
                                    10.0f);
    // The setter drops negative values, so writing -5 over the default leaves 10 in place and
    // reports nothing.
    RegisterValueProperty<int32_t, C>(ci, "ContextualDisplayTolerance", &C::GetContextualDisplayTolerance,
                                      &C::SetContextualDisplayTolerance, &C::SetContextualDisplayTolerance, 10);
    flag("DisplayContextualMenuOnCameraMove", &C::GetDisplayContextualMenuOnCameraMove,
         &C::SetDisplayContextualMenuOnCameraMove, false);
    RegisterValueProperty<int32_t, C>(ci, "MouseWheelSpeed", &C::GetMouseWheelSpeed, &C::SetMouseWheelSpeed,
                                      &C::SetMouseWheelSpeed, 2);
    RegisterEnumProperty<EBoundingVolumesGizmosShow, C>(
        ci, "BoundingVolumesGizmosShow", "EBoundingVolumesGizmosShow", BoundingVolumesGizmosShowConverter(),
        BoundingVolumesGizmosShowSerializer(), &C::GetBoundingVolumesGizmosShow, &C::SetBoundingVolumesGizmosShow,
        &C::SetBoundingVolumesGizmosShow, BOUNDING_VOLUMES_GIZMOS_SHOW_None);
    RegisterEnumProperty<EBoundingVolumesGizmosType, C>(
        ci, "BoundingVolumesGizmosType", "EBoundingVolumesGizmosType", BoundingVolumesGizmosTypeConverter(),
        BoundingVolumesGizmosTypeSerializer(), &C::GetBoundingVolumesGizmosType, &C::SetBoundingVolumesGizmosType,
        &C::SetBoundingVolumesGizmosType, BOUNDING_VOLUMES_GIZMOS_TYPE_None);
}

CEditionPreferences::CEditionPreferences() {
    BRISKO_CONSTRUCT_CLASS();
    // This has to stay after the construction macro. With the flag raised earlier, merely creating
    // a preference record could switch the running renderer to the default pipeline.
    m_constructed = true;
}

void CEditionPreferences::SetRenderPipeline(ERenderPipeline v) {
    m_renderPipeline = v;
    if (!m_constructed) return;
    // Without a renderer the value is only stored; nothing in this class applies it later, so
    // whoever creates a renderer afterwards has to read it from here.
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetPipeline(v);
}

// With a common type of 1 and a frame type of 2, All yields 1, PerObject yields 2 and None yields
// 0. A show value outside the enum also ends at 0.
int32_t CEditionPreferences::GizmoKindFor(int32_t frameOwnType) const {
    if (m_gizmosShow == BOUNDING_VOLUMES_GIZMOS_SHOW_All) return m_gizmosType;
    if (m_gizmosShow == BOUNDING_VOLUMES_GIZMOS_SHOW_PerObject) return frameOwnType;
    return 0;
}

}  // namespace brisko
