/*
 * Registers the recording doubles as reflected classes and builds the surroundings of each board
 * test. SetUp registers the board classes, empties the shared log, installs the manager and
 * creates the two scene roots; TearDown undoes this with the boards first and the manager last.
 */
#include "BoardTestSupport.h"

#include "boards/BoardClasses.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"

namespace brisko::test {

BRISKO_IMPLEMENT_CLASS(CRecordingBoard, CBoard, false)
void CRecordingBoard::RegisterProperties(CClassInfo*) {}
BRISKO_IMPLEMENT_CLASS(CRecordingTransition, CBoardTransition, false)
void CRecordingTransition::RegisterProperties(CClassInfo*) {}
BRISKO_IMPLEMENT_CLASS(CRecordingBoardScene, CBaseClass, false)
void CRecordingBoardScene::RegisterProperties(CClassInfo*) {}

// A function-local static, so every caller shares one vector. It outlives a single test, which is
// why SetUp clears it.
std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

void BoardTest::SetUp() {
    HudTest::SetUp();
    RegisterBoardClasses();
    HookLog().clear();
    SetBoardManagerAccess(&m_manager);
    m_root2d = CSceneFrame2d::CreateUserInterfaceRoot();
    m_root2d->SetId("ID_SCENE_ROOT_2D");
    // This root comes from its own factory and not from Make, so it is added to the object list by
    // hand.
    m_objects.push_back(m_root2d);
    m_root3d = Make<CSceneNode>();
    m_root3d->SetId("ID_SCENE_ROOT_3D");
}

void BoardTest::TearDown() {
    // Boards first: closing them reaches the manager and the roots.
    for (auto it = m_boards.rbegin(); it != m_boards.rend(); ++it) {
        (*it)->Uninitialize();
        // The board is already uninitialised, so it must not be in the list when HudTest::TearDown
        // runs.
        std::erase(m_objects, static_cast<CBaseClass*>(*it));
    }
    HudTest::TearDown();
    // The manager is a member of the fixture, so the global access must not keep its address once
    // the test is over.
    SetBoardManagerAccess(nullptr);
}

CRecordingTransition* BoardTest::MakeTransition(const char* name, float duration) {
    auto* t = Make<CRecordingTransition>();
    t->SetName(name);
    t->SetDuration(duration);
    return t;
}

}  // namespace brisko::test
