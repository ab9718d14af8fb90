/*
 * Implements the recording doubles and the fixture that scene tests build on. Nodes and frames
 * append their calls to one shared log, while the primitive drawer keeps its own list of texts and
 * world matrices, so a test can compare a whole walk with expected strings. The fixture registers
 * the classes, resets the shared log and the global links before each test, and uninitialises what
 * the test created afterwards.
 */
#include "SceneTestSupport.h"

#include <algorithm>
#include <cstdio>

#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "scene/SceneClasses.h"
#include "scene/SceneEditorLink.h"

namespace brisko::test {

// One list for the whole process, built on first use. Entries survive until someone clears it,
// which SetUp does before each test.
std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

BRISKO_IMPLEMENT_CLASS(CRecordingNode, CSceneNode, false)
void CRecordingNode::RegisterProperties(CClassInfo*) {}

// Records the call, then answers with the result a test has stored under the same name, so setting
// results["Render"] to a failure makes just that operation fail. The lookup uses find so that
// asking does not add entries.
Result CRecordingNode::Log(const char* what) {
    CallLog().push_back(GetName() + "." + what);
    auto it = results.find(what);
    return it == results.end() ? kOk : it->second;
}

// Logged before the callback runs, so anything the callback causes appears after this entry.
void CRecordingNode::Update(float) {
    CallLog().push_back(GetName() + ".Update");
    if (onUpdate) onUpdate();
}

void CRecordingNode::OnLeaveSceneGraph(CSceneGraph* graph) {
    CallLog().push_back(GetName() + ".Leave");
    CSceneNode::OnLeaveSceneGraph(graph);
}

void CRecordingNode::OnEnterSceneGraph(CSceneGraph* graph) {
    CallLog().push_back(GetName() + ".Enter");
    CSceneNode::OnEnterSceneGraph(graph);
}

BRISKO_IMPLEMENT_CLASS(CRecordingFrame, CSceneFrame, false)
void CRecordingFrame::RegisterProperties(CClassInfo*) {}

// Counted instead of logged, which keeps frame updates out of the call log.
void CRecordingFrame::Update(float) { ++updates; }

Result CRecordingFrame::RenderQueuedItem(int32_t part) {
    CallLog().push_back(GetName() + ".RenderQueuedItem " + std::to_string(part));
    return kOk;
}

Result CRecordingFrame::Render() {
    CallLog().push_back(GetName() + ".Render");
    return kOk;
}

// Arguments beyond those the format uses are ignored. %g drops trailing zeros, so 1.0 is written
// as 1 and 0.5 as 0.5, and it keeps six significant digits; expected strings have to be written
// the same way.
static std::string Format(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

void CRecordingPrimitives::SetWorldMatrix(const CMatrix& m) { world = m; }
void CRecordingPrimitives::SetColor(const CColor& c) {
    colour = c;
    calls.push_back(Format("colour %g %g %g %g", c.r, c.g, c.b, c.a));
}
void CRecordingPrimitives::ResetColor() {
    colour = CColor::White();
    calls.push_back("reset colour");
}
void CRecordingPrimitives::SetSegmentCount(int32_t segments) { calls.push_back(Format("segments %g", segments)); }
// The result starts at the maximum, so a test without a hit returns that. With a maximum of 100, a
// hit distance of 7 gives 7 and one of 200 leaves 100.
void CRecordingPrimitives::BeginPickTest(const CRay&, float maximumDistance) {
    pickMaximum = maximumDistance;
    pickResult = maximumDistance;
    calls.push_back("begin pick");
}
// Every shape ends here. The world matrix is stored per shape, whereas calls also holds colour,
// segment and pick entries, so an index into one list does not fit the other.
void CRecordingPrimitives::Shape(const std::string& text, uint32_t flags) {
    calls.push_back(text + Format(" flags %g", flags));
    worlds.push_back(world);
    if ((flags & kDrawPick) && hitDistance < pickResult) pickResult = hitDistance;
}
void CRecordingPrimitives::DrawLine(const CVector3& a, const CVector3& b, uint32_t flags) {
    Shape(Format("line %g %g %g", a.x, a.y, a.z) + Format(" %g %g %g", b.x, b.y, b.z), flags);
}
void CRecordingPrimitives::DrawBox(const CVector3& a, const CVector3& b, uint32_t flags) {
    Shape(Format("box %g %g %g", a.x, a.y, a.z) + Format(" %g %g %g", b.x, b.y, b.z), flags);
}
void CRecordingPrimitives::DrawCenteredBox(const CVector3& s, uint32_t flags) {
    Shape(Format("centred box %g %g %g", s.x, s.y, s.z), flags);
}
void CRecordingPrimitives::DrawCircle(float r, uint32_t flags) { Shape(Format("circle %g", r), flags); }
void CRecordingPrimitives::DrawDisc(float r, uint32_t flags) { Shape(Format("disc %g", r), flags); }
void CRecordingPrimitives::DrawArc(float r, float a, float b, uint32_t flags) {
    Shape(Format("arc %g %g %g", r, a, b), flags);
}
void CRecordingPrimitives::DrawSphere(float r, uint32_t flags) { Shape(Format("sphere %g", r), flags); }
void CRecordingPrimitives::DrawSphereAt(float r, const CVector3& c, uint32_t flags) {
    Shape(Format("sphere %g at %g %g %g", r, c.x, c.y, c.z), flags);
}
void CRecordingPrimitives::DrawCylinder(float h, float r0, float r1, uint32_t flags) {
    Shape(Format("cylinder %g %g %g", h, r0, r1), flags);
}

// The scene classes are registered first because the recording classes derive from them.
void RegisterSceneTestClasses() {
    static const ClassInfoGetter table[] = {&CRecordingNode::GetClassInfo, &CRecordingFrame::GetClassInfo};
    RegisterSceneClasses();
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

void SceneTest::SetUp() {
    RegisterSceneTestClasses();
    CallLog().clear();
    SetScenePrimitives(nullptr);
    SetSceneEditorLink({});
}

void SceneTest::TearDown() {
    // Only objects still in the live-object list are uninitialised.
    const CObjectRefArray& live = CObjectRegistry::Get()->GetLiveObjects();
    // Walks in reverse order of creation. The list is a reference to the registry's own, so an
    // object that an earlier Uninitialize took off it is noticed and its pointer is not followed.
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        if (live.IndexOf(*it) >= 0) (*it)->Uninitialize();
    }
    m_created.clear();
    SetScenePrimitives(nullptr);
    SetSceneEditorLink({});
}

CSceneGraph* SceneTest::NewGraph() { return New<CSceneGraph>(); }

}  // namespace brisko::test
