/*
 * Flashes the whole scene by switching shader techniques and then driving named renderer values
 * over time. StartFlash walks the linked scenes, the batch buffers, the level debris and the
 * background, and selects the technique for the mode on their effects. Update then feeds a rise,
 * hold and fall envelope to the renderer each frame, and ends a timed flash by starting one with
 * mode None. What happens to a scene node depends on a rule looked up by its class name.
 */
#include "wall/CFlashManager.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "render/CRenderer.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/WallLinks.h"

namespace brisko {

// Returns null for an unknown mode, which SetFlashTechnique takes as leaving the effect unchanged.
const char* FlashTechniqueName(int32_t mode) {
    switch (mode) {
        case FLASH_MODE_Red: return "TaintedTechnique";
        case FLASH_MODE_White: return "WhiteFlashTechnique";
        case FLASH_MODE_Paused: return "PausedTechnique";
        case FLASH_MODE_None: return "DefaultTechnique";
        default: return nullptr;
    }
}

BRISKO_IMPLEMENT_CLASS(CFlashManager, CBaseClass, false)

namespace {
struct SceneSlot {
    const char* property;
    const char* id;
};
// The property names must match those in RegisterProperties, because Initialize finds each link by
// name.
constexpr SceneSlot kLinks[] = {
    {"Level", "ID_LEVEL"},
    {"Background", "ID_FREE_OBJECT_BACKGROUND"},
    {"FirstScene", "ID_FIRST_SCENE"},
    {"LevelScene", "ID_LEVEL_SCENE"},
    {"PathNode", "ID_PATH_NODE"},
    {"BackgroundScene", "ID_BACKGROUND_SCENE"},
    {"TransparentScene", "ID_TRANSPARENT_SCENE"},
};
}  // namespace

void CFlashManager::RegisterProperties(CClassInfo* ci) {
    using C = CFlashManager;
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_Level, &C::GetLevel, nullptr, &C::SetLevel);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, Background);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, FirstScene);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelScene);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, PathNode);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, BackgroundScene);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, TransparentScene);
}

CFlashManager::~CFlashManager() {
    for (CObjectRef* ref :
         {&m_Level, &m_Background, &m_FirstScene, &m_LevelScene, &m_PathNode, &m_BackgroundScene, &m_TransparentScene})
        ref->Reset();
}

Result CFlashManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const SceneSlot& link : kLinks) ids.GetEntry(link.id)->AddReference(this, FindProperty(link.property));
    if (CRenderer* renderer = CRenderer::Get()) {
        // Both values start at zero so that an effect reading them shows no flash before the first
        // one is started.
        renderer->SetNamedFloat("RedFlash", 0.0f);
        renderer->SetNamedFloat("WhiteFlash", 0.0f);
    }
    return kOk;
}

void CFlashManager::SetFlashTechnique(CShaderEffect* effect, int32_t mode) {
    const char* name = FlashTechniqueName(mode);
    // An effect that lacks the technique keeps the one it has, so a group may mix effects that
    // support flashing with others that do not.
    if (effect && name && effect->HasTechnique(name)) effect->SetTechnique(name);
}

void CFlashManager::ApplyFlashToShaderGroup(CShaderGroup* group, int32_t mode) {
    if (!group) return;
    for (CShader* shader : group->GetShaders())
        if (shader && shader->IsKindOf("CShaderEffect")) SetFlashTechnique(static_cast<CShaderEffect*>(shader), mode);
}

void CFlashManager::ApplyFlashToBatchBuffers(int32_t mode) {
    // A callable that may be empty; batch buffers are skipped until one has been set.
    auto& source = GetBatchBufferShaderGroups();
    if (!source) return;
    for (CShaderGroup* group : source()) ApplyFlashToShaderGroup(group, mode);
}

namespace {
std::map<std::string, EFlashRule>& FlashRules() {
    // Built on first use, so SetFlashRule can be called during static initialization of other code
    // without meeting an unconstructed map.
    static std::map<std::string, EFlashRule> rules = {{CMeshInstance::kClassName, EFlashRule::MeshInstance}};
    return rules;
}
}  // namespace

// Replaces a rule the class already has, including the built-in one for mesh instances.
void SetFlashRule(const std::string& className, EFlashRule rule) { FlashRules()[className] = rule; }

// The lookup takes the exact class name, so a derived class does not inherit its parent's rule.
// Decoration and Wall win over the free object test, and that test wins over the rest: a free
// object registered as PickupManager is still handled as FreeObject.
EFlashRule FlashRuleOf(const std::string& className, bool isFreeObject) {
    const auto found = FlashRules().find(className);
    const EFlashRule rule = found == FlashRules().end() ? EFlashRule::None : found->second;
    if (rule == EFlashRule::Decoration || rule == EFlashRule::Wall) return rule;
    if (isFreeObject) return EFlashRule::FreeObject;
    return rule;
}

// The FreeObject and MeshInstance cases use unchecked casts, so the node must really be of that
// type. The interface cases use dynamic_cast and do nothing when the node lacks the interface.
void CFlashManager::ApplyFlashRule(CSceneNode* node, EFlashRule rule, int32_t mode) {
    switch (rule) {
        case EFlashRule::Decoration:
            // Decorations that are not on the track keep their current technique.
            if (auto* decoration = dynamic_cast<IFlashDecoration*>(node); decoration && decoration->IsOnTrack())
                ApplyFlashToShaderGroup(decoration->GetDecorationShaderGroup(), mode);
            break;
        case EFlashRule::Wall:
            if (auto* wall = dynamic_cast<IFlashWall*>(node)) wall->SetFlashMode(mode);
            break;
        case EFlashRule::FreeObject:
            ApplyFlashToShaderGroup(static_cast<CFreeObject*>(node)->GetShaderGroup(), mode);
            break;
        case EFlashRule::PickupManager:
            if (auto* owner = dynamic_cast<IFlashShaderGroupOwner*>(node))
                ApplyFlashToShaderGroup(owner->GetFlashShaderGroup(), mode);
            break;
        case EFlashRule::MeshInstance:
            ApplyFlashToShaderGroup(static_cast<CMeshInstance*>(node)->GetShaderGroup(), mode);
            break;
        case EFlashRule::None: break;
    }
}

// Applies rules to the descendants only; the node passed in gets none itself.
void CFlashManager::ApplyFlashToSceneTree(CSceneNode* node, int32_t mode) {
    if (!node) return;
    for (int32_t i = 0; i < node->GetChildCount(); ++i) {
        CSceneNode* child = node->GetChildAt(i);
        if (!child) continue;
        ApplyFlashRule(child, FlashRuleOf(child->GetClassName(), child->IsKindOf("CFreeObject") != nullptr), mode);
        // The walk descends into every child, whatever rule matched.
        ApplyFlashToSceneTree(child, mode);
    }
}

// Replaces any flash in progress and restarts the clock. It also serves to end a flash: mode None
// puts the default technique back on everything it reaches.
void CFlashManager::StartFlash(int32_t mode, float rise, float hold, float fall) {
    m_flashMode = mode;
    m_riseDuration = rise;
    m_holdDuration = hold;
    m_fallDuration = fall;
    m_elapsedTime = 0.0f;
    ApplyFlashToBatchBuffers(mode);
    for (CSceneNode* scene : {GetFirstScene(), GetLevelScene(), GetPathNode(), GetBackgroundScene(),
                              GetTransparentScene()})
        ApplyFlashToSceneTree(scene, mode);
    if (auto* level = dynamic_cast<IWallLevel*>(GetLevel()))
        if (CShaderGroup* debris = level->GetDebrisShaderGroup()) {
            // Only the first shader of the debris group is switched, unlike the other groups,
            // where all effects are.
            CShader* first = debris->GetShader(0);
            if (first && first->IsKindOf("CShaderEffect")) SetFlashTechnique(static_cast<CShaderEffect*>(first), mode);
        }
    if (CFreeObject* background = GetBackground()) ApplyFlashToShaderGroup(background->GetShaderGroup(), mode);
}

// With rise 0.1, hold 0.2 and fall 0.5, the value is 0.5 at 0.05 s, 1 until 0.3 s, 0.5 at 0.55 s
// and 0 from 0.8 s on. A rise of zero skips the first division, and a fall of zero keeps the value
// at 1.
float CFlashManager::EnvelopeValue() const {
    if (m_elapsedTime < m_riseDuration) return m_elapsedTime / m_riseDuration;
    float d = 0.0f;
    if (m_fallDuration > 0.0f)
        d = std::clamp((m_elapsedTime - m_riseDuration - m_holdDuration) / m_fallDuration, 0.0f, 1.0f);
    return 1.0f - d;
}

void CFlashManager::Update(float elapsed) {
    m_elapsedTime += elapsed;
    if (m_flashMode == FLASH_MODE_None) return;
    float v = EnvelopeValue();
    if (CRenderer* renderer = CRenderer::Get()) {
        if (m_flashMode == FLASH_MODE_Red) {
            renderer->SetNamedFloat("RedFlash", v);
        } else if (m_flashMode == FLASH_MODE_White) {
            renderer->SetNamedFloat("WhiteFlash", v);
        } else if (m_flashMode == FLASH_MODE_Paused) {
            renderer->SetNamedFloat("PausedFlash", m_pausedFlashIntensity * v);
            const float colour[4] = {m_pausedFlashColor.r, m_pausedFlashColor.g, m_pausedFlashColor.b,
                                     m_pausedFlashColor.a};
            renderer->SetNamedFloatFour("PausedFlashColor", colour);
        }
    }
    // A paused flash has no end of its own and lasts until the next StartFlash. For the others,
    // when there is a fall time, the frame that crosses the end has already sent 0 because the
    // envelope is clamped.
    if (m_flashMode != FLASH_MODE_Paused && m_elapsedTime > m_riseDuration + m_holdDuration + m_fallDuration)
        StartFlash(FLASH_MODE_None, 0.0f, 0.0f, 0.0f);
}

}  // namespace brisko
