#pragma once
// The engine's game base: one game object lives from the creation of the device objects to
// their deletion; the application drives it every frame and the in-game editor starts, pauses
// and stops it.
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CApplication;
class CShaderEffect;

// Called by the render pipeline for its custom steps: the action code, the step's custom action
// name and its shader effect (or none).
class IRenderPipelineCallback {
public:
    virtual void OnRenderPipelineAction(int32_t actionCode, const std::string& actionName, CShaderEffect* effect) = 0;

protected:
    ~IRenderPipelineCallback() = default;
};

class CGame : public CBaseClass, public IRenderPipelineCallback {
    BRISKO_REFLECTED_CLASS(CGame, CBaseClass)
public:
    CGame() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;

    // Operations in their slot order; the unnamed ones are hooks for derived games.
    virtual void ReservedGameHook1() {}
    virtual void SetGameCameraFov(float fov);
    virtual void OnStartupComplete() {}
    virtual void Start();
    virtual void Stop();
    virtual void Pause() { m_paused = true; }
    virtual void Resume() { m_paused = false; }
    virtual void ReservedGameHook8() {}
    virtual void ReservedGameHook9() {}
    virtual void ReservedGameHook10() {}
    virtual void GameModeUpdate(float /*elapsed*/) {}
    virtual void ReservedGameHook12() {}
    virtual void ReservedGameHook13() {}
    virtual void ReservedGameHook14(void*, void*, void*, void*) {}
    virtual void ReservedGameHook15(void*, void*, void*, void*) {}
    virtual void ReservedGameHook16(const std::string&, void*) {}
    virtual bool OnKey(int32_t /*key*/, int32_t /*argument*/) { return true; }
    virtual bool ReservedGameHook18(void*) { return true; }
    virtual void ReservedGameHook19(void*, void*) {}
    virtual void ReservedGameHook20() {}
    virtual void OnCommand(const std::string& /*command*/, void* /*a*/, void* /*b*/) {}
    virtual void ReservedGameHook22() {}
    virtual void EndFrame() {}
    virtual void OnCreated() {}
    virtual void OnPackagesUnloaded() {}
    virtual void Update(float /*elapsed*/) {}
    virtual void ReservedGameHook27() {}
    virtual void ReservedGameHook28(void*, void*) {}
    virtual void ResetSceneFrames();
    // Called after the viewport link changed.
    virtual void OnViewportChanged() {}
    // A free object for the asset and the node under which the caller inserts it (the second
    // child of the active scene graph's root). False when either cannot be had.
    virtual bool CreateObjectFromAsset(void* assetContext, CBaseClass*& object, CBaseClass*& parentNode);

    void OnRenderPipelineAction(int32_t, const std::string&, CShaderEffect*) override {}
    // Drawn over the game's view after its scene.
    virtual void RenderOverlay() {}
    // Input of the game's viewport window while the game has it; the key hooks answer false to
    // consume the key.
    virtual void OnViewportMouseDown(int32_t /*x*/, int32_t /*y*/, int32_t /*button*/, uint32_t /*flags*/) {}
    virtual void OnViewportMouseUp(int32_t /*x*/, int32_t /*y*/, int32_t /*button*/, uint32_t /*flags*/) {}
    virtual void OnViewportMouseMove(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
    virtual bool OnViewportKeyDown(uint32_t /*key*/, uint32_t /*modifiers*/) { return true; }
    virtual bool OnViewportKeyRepeat(uint32_t /*key*/, uint32_t /*modifiers*/) { return true; }
    virtual void OnViewportKeyUp(uint32_t /*key*/, uint32_t /*modifiers*/) {}
    virtual void OnViewportChar(uint32_t /*character*/) {}
    virtual void OnViewportResize(int32_t /*width*/, int32_t /*height*/) {}

    // Right-button camera navigation while the game runs.
    bool GetAllowCameraDrag() const { return m_allowCameraDrag; }
    void SetAllowCameraDrag(bool v) { m_allowCameraDrag = v; }
    // The game's viewport window (a CViewportWindow), set when it is created.
    CBaseClass* GetViewportWindow() const { return m_viewportWindow; }
    void SetViewportWindow(CBaseClass* window) { m_viewportWindow = window; }

    CBaseClass* GetRenderPipeline() const { return m_renderPipeline.Get(); }
    void SetRenderPipeline(CBaseClass* p) { m_renderPipeline.Set(p); }
    CBaseClass* GetGameCamera() const { return m_gameCamera.Get(); }
    void SetGameCamera(CBaseClass* camera);
    CBaseClass* GetActiveSceneGraph() const { return m_activeSceneGraph.Get(); }
    void SetActiveSceneGraph(CBaseClass* g) { m_activeSceneGraph.Set(g); }
    bool GetShowLogo() const { return m_showLogo; }
    void SetShowLogo(bool v) { m_showLogo = v; }
    bool GetForceGameCamera() const { return m_forceGameCamera; }
    void SetForceGameCamera(bool v) { m_forceGameCamera = v; }

    CApplication* GetApplication() const { return m_application; }
    void SetApplication(CApplication* application) { m_application = application; }
    bool IsRunning() const { return m_running; }
    bool IsPaused() const { return m_paused; }
    float GetStoredFov() const { return m_fov; }

protected:
    // Fills a property of this game when an object with the Id is registered (at once when it
    // exists already).
    void LinkToId(const std::string& propertyName, const std::string& id);

private:
    void UpdateSaveButton(bool starting);

    CObjectRef m_renderPipeline;
    CObjectRef m_gameCamera;
    CObjectRef m_activeSceneGraph;
    bool m_showLogo = false;
    bool m_forceGameCamera = false;
    CApplication* m_application = nullptr;
    bool m_running = false;
    bool m_paused = false;
    float m_fov = 0.0f;
    bool m_allowCameraDrag = true;
    CBaseClass* m_viewportWindow = nullptr;
};

}  // namespace brisko
