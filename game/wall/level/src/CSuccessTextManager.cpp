/*
 * Shows success texts in the level scene, either one in the middle or one on each side. A show
 * call picks the texts, rewinds and places them, and starts a delay; Update counts the delay down,
 * attaches the texts to the level node, then plays them until their animations end. Initialize
 * takes the texts out of the scene, so they appear only while attached here.
 */
#include "walllevel/CSuccessTextManager.h"

#include "animation/CSkeletalAnimationClip.h"
#include "core/CClassInfo.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyRegistration.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSuccessTextManager, CBaseClass, false)

namespace {
struct TextSlot {
    const char* property;
    const char* id;
};
// The property names must match those registered in RegisterProperties, because Initialize links
// them by name.
constexpr TextSlot kTextLinks[] = {
    {"LevelNode", "ID_LEVEL_SCENE"},
    {"NiceLeft", "ID_FREE_OBJECT_NICE_LEFT"},
    {"SuperbLeft", "ID_FREE_OBJECT_SUPERB_LEFT"},
    {"IncredibleLeft", "ID_FREE_OBJECT_INCREDIBLE_LEFT"},
    {"NiceRight", "ID_FREE_OBJECT_NICE_RIGHT"},
    {"SuperbRight", "ID_FREE_OBJECT_SUPERB_RIGHT"},
    {"IncredibleRight", "ID_FREE_OBJECT_INCREDIBLE_RIGHT"},
};

// Does nothing for a null node or one without a parent, so it can be called on texts that were
// never attached.
void Detach(CSceneNode* node) {
    if (node)
        if (CSceneNode* parent = node->GetParent()) parent->RemoveChild(node);
}

// A controller without a playing clip has no playback state: it counts as ended.
bool AnimationEnded(CAnimationControllerBase* controller) {
    auto* animation = dynamic_cast<CAnimationController*>(controller);
    CSkeletalAnimationClip* clip = animation ? animation->GetClip() : nullptr;
    return !clip || clip->endReached;
}
}  // namespace

void CSuccessTextManager::RegisterProperties(CClassInfo* ci) {
    using C = CSuccessTextManager;
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelNode);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, NiceLeft);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, SuperbLeft);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, IncredibleLeft);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, NiceRight);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, SuperbRight);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, IncredibleRight);
    BRISKO_WALL_REGISTER_VALUE(float, VersusScaling, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(float, XOffsetFromCenter, 1.5f);
    BRISKO_WALL_REGISTER_VALUE(float, YOffsetFromCenter, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, ZOffsetFromCenter, 2.0f);
    BRISKO_WALL_REGISTER_VALUE(float, ShowDelay, 0.5f);
}

CSuccessTextManager::~CSuccessTextManager() {
    for (CObjectRef* ref : {&m_LevelNode, &m_NiceLeft, &m_SuperbLeft, &m_IncredibleLeft, &m_NiceRight, &m_SuperbRight,
                            &m_IncredibleRight})
        ref->Reset();
}

Result CSuccessTextManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    for (const TextSlot& slot : kTextLinks) LinkPropertyToId(this, slot.property, slot.id);
    for (CFreeObject* text :
         {GetNiceLeft(), GetSuperbLeft(), GetIncredibleLeft(), GetNiceRight(), GetSuperbRight(), GetIncredibleRight()})
        Detach(text);
    return 0;
}

// Returns null for an unknown type, and also when the text itself is not linked; the callers
// handle both alike.
CFreeObject* CSuccessTextManager::LeftOf(int32_t type) const {
    switch (type) {
        case SUCCESS_TEXT_Nice: return GetNiceLeft();
        case SUCCESS_TEXT_Superb: return GetSuperbLeft();
        case SUCCESS_TEXT_Incredible: return GetIncredibleLeft();
        default: return nullptr;
    }
}

CFreeObject* CSuccessTextManager::RightOf(int32_t type) const {
    switch (type) {
        case SUCCESS_TEXT_Nice: return GetNiceRight();
        case SUCCESS_TEXT_Superb: return GetSuperbRight();
        case SUCCESS_TEXT_Incredible: return GetIncredibleRight();
        default: return nullptr;
    }
}

// Only forgets the texts. They must be detached first, or they would stay in the scene with
// nothing left here to remove them.
void CSuccessTextManager::ClearCurrentTexts() {
    m_left = m_right = nullptr;
    m_leftController = m_rightController = nullptr;
    m_delay = 0.0f;
}

// m_left keeps its value, so Update still advances the text until its animation ends.
void CSuccessTextManager::DetachCurrentLeft() { Detach(m_left); }

// The controller is passed by reference so that the left or right member is filled in along with
// the text.
void CSuccessTextManager::Place(CFreeObject* text, CAnimationControllerBase*& controller, float x, float scale) {
    controller = text->GetAnimationController();
    // The same text object is used again each time, so its animation has to go back to the start
    // or it would count as ended at once.
    if (auto* animation = dynamic_cast<CAnimationController*>(controller)) animation->Rewind();
    CMatrix m = text->GetLocalMatrix();
    // Row 3 holds the translation; the rest of the matrix stays as it was.
    m.m[3][0] = x;
    m.m[3][1] = m_YOffsetFromCenter;
    m.m[3][2] = m_ZOffsetFromCenter;
    text->SetLocalMatrix(m);
    text->InvalidateTransform();
    text->SetUniformScale(scale);
    // A step of 0 brings the text up to date with its new place without advancing its time.
    text->Update(0.0f);
}

// Uses the left text for the middle, at x 0 and full scale. An unknown type still removes the
// previous left text but starts no new delay.
void CSuccessTextManager::ShowText(int32_t type) {
    if (!GetLevelNode()) return;
    Detach(m_left);
    m_left = nullptr;
    m_leftController = nullptr;
    m_left = LeftOf(type);
    if (!m_left) return;
    Place(m_left, m_leftController, 0.0f, 1.0f);
    m_delay = m_ShowDelay;
    m_active = true;
    m_attachPending = true;
}

void CSuccessTextManager::ShowTextsPerSide(int32_t leftType, int32_t rightType) {
    if (!GetLevelNode()) return;
    Detach(m_left);
    Detach(m_right);
    ClearCurrentTexts();
    m_left = LeftOf(leftType);
    m_right = RightOf(rightType);
    if (m_left) Place(m_left, m_leftController, -m_XOffsetFromCenter, m_VersusScaling);
    if (m_right) Place(m_right, m_rightController, m_XOffsetFromCenter, m_VersusScaling);
    m_delay = m_ShowDelay;
    m_active = true;
    m_attachPending = true;
}

// Takes both pointers by reference, so that an ended text is detached and forgotten in one step. A
// text without a controller has no end to detect and stays until it is replaced.
bool CSuccessTextManager::Play(CFreeObject*& text, CAnimationControllerBase*& controller, float dt) {
    if (!text) return false;
    text->Update(dt);
    if (controller && AnimationEnded(controller)) {
        Detach(text);
        text = nullptr;
        controller = nullptr;
        return false;
    }
    return true;
}

void CSuccessTextManager::Update(float dt) {
    CSceneNode* node = GetLevelNode();
    if (!node || !m_active) return;
    // A delay of 0 or below would never attach the texts: they attach at this update.
    if (m_delay > 0.0f || m_attachPending) {
        // A delay of 0.5 with updates of 0.2 leaves 0.3, then 0.1, and attaches the texts at the
        // third update.
        m_delay -= dt;
        if (m_delay > 0.0f) return;
        m_attachPending = false;
        if (m_left) node->AddChild(m_left);
        if (m_right) node->AddChild(m_right);
        // The texts are not advanced in the update that attaches them, so their animation starts
        // from the beginning at the next one.
        return;
    }
    Play(m_left, m_leftController, dt);
    Play(m_right, m_rightController, dt);
    // Once both texts are gone, Update returns early until the next show call.
    m_active = m_left || m_right;
}

}  // namespace brisko
