#pragma once
// Recording node classes, a recording primitive drawer and a fixture that registers the
// scene classes and cleans up the objects a test created.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/CObjectRegistry.h"
#include "scene/CSceneLight.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"
#include "scene/IScenePrimitives.h"
#include "scene/SceneEditorLink.h"

namespace brisko::test {

// Every call of a walk lands here as "<node name>.<operation>".
std::vector<std::string>& CallLog();

class CRecordingNode : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CRecordingNode, CSceneNode)
public:
    CRecordingNode() { BRISKO_CONSTRUCT_CLASS(); }

    void Update(float dt) override;
    Result PrepareRender() override { return Log("PrepareRender"); }
    Result Render() override { return Log("Render"); }
    Result RenderTransparent() override { return Log("RenderTransparent"); }
    Result Render2d() override { return Log("Render2d"); }
    Result RenderHudViewport() override { return Log("RenderHudViewport"); }
    Result RenderGizmos() override { return Log("RenderGizmos"); }
    Result RenderShadowCaster() override { return Log("RenderShadowCaster"); }
    Result RenderDepthAndWorldPos() override { return Log("RenderDepthAndWorldPos"); }
    Result RenderEditorOverlay() override { return Log("RenderEditorOverlay"); }
    Result AddToRenderQueue() override { return Log("AddToRenderQueue"); }
    float GetPickDistance2d(float, float, float) override { return pickDistance; }
    void OnLeaveSceneGraph(CSceneGraph* graph) override;
    void OnEnterSceneGraph(CSceneGraph* graph) override;

    // Results by operation name; 0 when absent.
    std::map<std::string, Result> results;
    float pickDistance = kPickMiss;
    // Run by Update, for walks that change the tree.
    std::function<void()> onUpdate;

private:
    Result Log(const char* what);
};

// Answers as a 2D layout frame.
class CRecording2dNode : public CRecordingNode {
public:
    bool IsFrame2d() const override { return true; }
};

class CRecordingFrame : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CRecordingFrame, CSceneFrame)
public:
    CRecordingFrame() { BRISKO_CONSTRUCT_CLASS(); }
    float GetPickDistance3d(const CRay&, float) override { return pickDistance; }
    void Update(float dt) override;
    Result Render() override;
    Result RenderQueuedItem(int32_t part) override;
    void OnScaleChanged() override { ++scaleChanges; }
    void OnBoundsChanged() override { ++boundsChanges; }
    float pickDistance = kPickMiss;
    int scaleChanges = 0;
    int boundsChanges = 0;
    int updates = 0;
};

// Records every drawing call as text, and answers pick tests with a set distance.
class CRecordingPrimitives : public IScenePrimitives {
public:
    void SetWorldMatrix(const CMatrix& world) override;
    const CMatrix& GetWorldMatrix() override { return world; }
    void SetColor(const CColor& c) override;
    void ResetColor() override;
    void SetSegmentCount(int32_t segments) override;
    void BeginPickTest(const CRay& ray, float maximumDistance) override;
    float GetPickDistance() override { return pickResult; }
    void DrawLine(const CVector3& from, const CVector3& to, uint32_t flags) override;
    void DrawBox(const CVector3& minimum, const CVector3& maximum, uint32_t flags) override;
    void DrawCenteredBox(const CVector3& size, uint32_t flags) override;
    void DrawCircle(float radius, uint32_t flags) override;
    void DrawDisc(float radius, uint32_t flags) override;
    void DrawArc(float radius, float fromAngle, float toAngle, uint32_t flags) override;
    void DrawSphere(float radius, uint32_t flags) override;
    void DrawSphereAt(float radius, const CVector3& centre, uint32_t flags) override;
    void DrawCylinder(float height, float radius0, float radius1, uint32_t flags) override;

    std::vector<std::string> calls;
    std::vector<CMatrix> worlds;   // the world matrix at each shape
    CMatrix world;
    CColor colour;
    float pickMaximum = 0.0f;
    // A hit at this distance when it is below the pick test's maximum.
    float hitDistance = kPickMiss;
    float pickResult = 0.0f;

private:
    void Shape(const std::string& text, uint32_t flags);
};

void RegisterSceneTestClasses();

template <typename T>
T* Make(const std::string& name = {}) {
    T* object = static_cast<T*>(T::CreateInstance());
    object->Initialize();
    if (!name.empty()) object->SetName(name);
    return object;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Uninitialised at tear-down when still alive.
    template <typename T>
    T* New(const std::string& name = {}) {
        T* object = Make<T>(name);
        m_created.push_back(object);
        return object;
    }
    CSceneGraph* NewGraph();
    CRecording2dNode* New2d(const std::string& name) {
        auto* node = new CRecording2dNode();
        CObjectRegistry::Get()->AddLiveObject(node);
        node->Initialize();
        node->SetName(name);
        m_created.push_back(node);
        return node;
    }

private:
    std::vector<CBaseClass*> m_created;
};

}  // namespace brisko::test
