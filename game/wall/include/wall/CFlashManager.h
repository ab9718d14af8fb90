#pragma once
// Whole-scene flashes: switches the level's effects to the technique of the flash when it
// starts and back when it ends, and writes the flash's named renderer value every frame from
// an envelope that rises, holds and falls.
#include "animation/CFreeObject.h"
#include "core/CColor.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "wall/WallFields.h"

namespace brisko {

enum EFlashMode : int32_t {
    FLASH_MODE_Red = 0,
    FLASH_MODE_White = 1,
    FLASH_MODE_Paused = 2,
    FLASH_MODE_None = 3,
};

// The technique of a mode; null outside 0..3.
const char* FlashTechniqueName(int32_t mode);

// What the scene walk does with a node, by its exact class name (free objects also by kind).
enum class EFlashRule { None, Decoration, Wall, FreeObject, PickupManager, MeshInstance };
EFlashRule FlashRuleOf(const std::string& className, bool isFreeObject);
// The rule of the objects of exactly that class, installed by the library that defines the class
// (the walls, the decorations, the pickups); decorations and walls win over the free-object kind.
void SetFlashRule(const std::string& className, EFlashRule rule);

class CFlashManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CFlashManager, CBaseClass)
public:
    CFlashManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CFlashManager() override;

    Result Initialize() override;
    void StartFlash(int32_t mode, float rise, float hold, float fall);
    void Update(float elapsed);
    // Current envelope value (0 to 1).
    float EnvelopeValue() const;

    static void ApplyFlashToShaderGroup(CShaderGroup* group, int32_t mode);
    static void ApplyFlashToSceneTree(CSceneNode* node, int32_t mode);
    // One node of the walk, by its rule.
    static void ApplyFlashRule(CSceneNode* node, EFlashRule rule, int32_t mode);
    static void SetFlashTechnique(CShaderEffect* effect, int32_t mode);
    static void ApplyFlashToBatchBuffers(int32_t mode);

    int32_t GetFlashMode() const { return m_flashMode; }
    float GetElapsedTime() const { return m_elapsedTime; }
    float GetRiseDuration() const { return m_riseDuration; }
    float GetHoldDuration() const { return m_holdDuration; }
    float GetFallDuration() const { return m_fallDuration; }
    float GetPausedFlashIntensity() const { return m_pausedFlashIntensity; }
    void SetPausedFlashIntensity(float v) { m_pausedFlashIntensity = v; }
    const CColor& GetPausedFlashColor() const { return m_pausedFlashColor; }
    void SetPausedFlashColor(const CColor& c) { m_pausedFlashColor = c; }

    BRISKO_WALL_LINK(CBaseClass, Level)
    BRISKO_WALL_LINK(CFreeObject, Background)
    BRISKO_WALL_LINK(CSceneNode, FirstScene)
    BRISKO_WALL_LINK(CSceneNode, LevelScene)
    BRISKO_WALL_LINK(CSceneNode, PathNode)
    BRISKO_WALL_LINK(CSceneNode, BackgroundScene)
    BRISKO_WALL_LINK(CSceneNode, TransparentScene)

private:
    int32_t m_flashMode = FLASH_MODE_None;
    float m_elapsedTime = 0.0f;
    float m_riseDuration = 0.0f;
    float m_holdDuration = 0.35f;
    float m_fallDuration = 0.35f;
    float m_pausedFlashIntensity = 0.0f;
    CColor m_pausedFlashColor{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace brisko
