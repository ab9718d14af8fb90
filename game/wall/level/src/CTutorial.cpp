/*
 * Shows tutorial steps one after another as the level time passes their start times: the step's
 * texture goes to the tutorial board and the level board is told to pause. The steps arrive
 * through a registered array property that works by the manager's own list methods, and the two
 * boards are links by Id requested in Initialize. AdvanceSteps takes the steps in list order
 * through m_nextStep, so a step listed behind one with a later start time waits for that one.
 */
#include "walllevel/CTutorial.h"

#include <algorithm>

#include "core/CClassInfo.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyRegistration.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CTutorialData, CBaseClass, false)

void CTutorialData::RegisterProperties(CClassInfo* ci) {
    using C = CTutorialData;
    BRISKO_WALL_REGISTER_VALUE(float, StartTime, 0.0f);
    BRISKO_WALL_REGISTER_LINK(CTextureAsset, Texture);
}

CTutorialData::~CTutorialData() { m_Texture.Reset(); }

CTutorialManager::StepListener CTutorialManager::s_stepListener;

BRISKO_IMPLEMENT_CLASS(CTutorialManager, CBaseClass, false)

void CTutorialManager::RegisterProperties(CClassInfo* ci) {
    using C = CTutorialManager;
    // Both boards are held as plain CBaseClass pointers, so AdvanceSteps must cast them to the
    // interfaces it calls.
    RegisterPointerProperty<CBaseClass, C>(ci, "TutorialBoard", "CTutorialBoard", &C::m_TutorialBoard,
                                           &C::GetTutorialBoard, nullptr, &C::SetTutorialBoard);
    // The array property changes the list through these methods, so their index checks hold for
    // its edits too.
    ArrayOperations<C, CTutorialData*> ops;
    ops.add = &C::AddTutorialData;
    ops.clear = &C::ClearTutorialData;
    ops.getCount = &C::GetTutorialDataCount;
    ops.getAt = &C::GetTutorialDataAt;
    ops.insert = &C::InsertTutorialData;
    ops.removeAt = &C::RemoveTutorialDataAt;
    ops.reserve = &C::ReserveTutorialData;
    ops.setAt = &C::SetTutorialDataAt;
    RegisterArrayProperty<CTutorialData*>(ci, "TutorialData", ops, "CTutorialData");
    RegisterPointerProperty<CBaseClass, C>(ci, "LevelBoard", "CLevelBoard", &C::m_LevelBoard, &C::GetLevelBoard,
                                           nullptr, &C::SetLevelBoard);
}

CTutorialManager::~CTutorialManager() {
    m_TutorialBoard.Reset();
    m_LevelBoard.Reset();
    m_steps.Clear();
}

Result CTutorialManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "TutorialBoard", "ID_TUTORIAL_BOARD");
    LinkPropertyToId(this, "LevelBoard", "ID_LEVEL_BOARD");
    return 0;
}

CTutorialData* CTutorialManager::GetTutorialDataAt(int32_t index) const {
    // The null past the end is what stops AdvanceSteps once m_nextStep equals the count.
    if (index < 0 || index >= GetTutorialDataCount()) return nullptr;
    return static_cast<CTutorialData*>(m_steps[static_cast<size_t>(index)]);
}

void CTutorialManager::SetTutorialDataAt(int32_t index, CTutorialData* step) {
    if (index >= 0 && index < GetTutorialDataCount()) m_steps.SetAt(static_cast<size_t>(index), step);
}

void CTutorialManager::InsertTutorialData(int32_t index, CTutorialData* step) {
    // With 3 steps, index -1 inserts at the front and index 9 appends at 3.
    m_steps.Insert(static_cast<size_t>(std::clamp(index, 0, GetTutorialDataCount())), step);
}

void CTutorialManager::RemoveTutorialDataAt(int32_t index) {
    if (index >= 0 && index < GetTutorialDataCount()) m_steps.RemoveAt(static_cast<size_t>(index));
}

void CTutorialManager::AdvanceSteps(float levelTime) {
    const CTutorialData* step = GetTutorialDataAt(m_nextStep);
    // Strict: a step starting at 3.0 is not due at level time 3.0, but at the first call after it.
    if (!step || !(levelTime > step->GetStartTime())) return;
    auto* board = dynamic_cast<ITutorialBoard*>(GetTutorialBoard());
    auto* levelBoard = dynamic_cast<ITutorialLevelBoard*>(GetLevelBoard());
    // Without both boards the step waits until they are linked.
    if (!board || !levelBoard) return;
    board->SetCurrentTutorialTexture(step->GetTexture());
    levelBoard->PauseLevel(true);
    // Counted once both boards were told, one step per call: two overdue steps take two calls.
    ++m_nextStep;
}

}  // namespace brisko
