/*
 * Places an object on a track by two tied coordinates, a z position and a time, where position is
 * track speed times time. Setting either one derives the other and writes the position into the
 * local matrix; for an object that follows its transform, a moved transform is read back into
 * both. Under a parent that is itself a track object, the world z decides instead. The speed comes
 * from the linked level data, and without data or at zero speed neither value is derived from the
 * other.
 */
#include "wallobjects/CTrackObject.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// A link that already points to an object is kept; only an empty one is added as a reference to
// the id table's entry. An unknown property name does nothing.
void LinkPropertyToId(CBaseClass* owner, const char* property, const char* id) {
    CPropertyInfo* p = owner->FindProperty(property);
    if (!p) return;
    CBaseClass* current = nullptr;
    p->GetValueAccessor()->GetValue(owner, &current);
    if (!current) CObjectIdTable::Global().GetEntry(id)->AddReference(owner, p);
}

const CStringConverterEnum& VisibilityTypeConverter() {
    static const CStringConverterEnum c("VISIBILITY_TYPE_", {{"VISIBILITY_TYPE_Close", VISIBILITY_TYPE_Close},
                                                             {"VISIBILITY_TYPE_Medium", VISIBILITY_TYPE_Medium},
                                                             {"VISIBILITY_TYPE_Far", VISIBILITY_TYPE_Far}});
    return c;
}

namespace {
const CSerializerEnum& VisibilityTypeSerializer() {
    static const CSerializerEnum s(VisibilityTypeConverter());
    return s;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CTrackObject, CSceneFrame, false)

void CTrackObject::RegisterProperties(CClassInfo* ci) {
    using C = CTrackObject;
    using MatrixGet = const CMatrix& (C::*)() const;
    using MatrixSet = void (C::*)(const CMatrix&);
    auto hidden = [](CPropertyInfo* p) {
        p->SetSaved(false);
        p->SetEditorFlag(0);
        return p;
    };
    hidden(RegisterPointerProperty<CLevelData, C>(ci, "LevelData", "CLevelData", &C::m_levelData, &C::GetLevelData,
                                                  nullptr, &C::SetLevelData));
    hidden(RegisterPointerProperty<CBaseClass, C>(ci, "LevelEdition", "CLevelEdition", &C::m_levelEdition,
                                                  &C::GetLevelEdition, nullptr, &C::SetLevelEdition));
    hidden(RegisterValueProperty<CMatrix, C>(ci, "TrackObjectInitialLocalMatrix",
                                             MatrixGet(&C::GetTrackObjectInitialLocalMatrix), nullptr,
                                             MatrixSet(&C::SetTrackObjectInitialLocalMatrix), CMatrix::Identity()));
    // The position need not be saved: setting the saved time derives it again as speed times time.
    RegisterValueProperty<float, C>(ci, "TrackPosition", &C::GetTrackPosition, nullptr, &C::SetTrackPosition, 0.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "TrackTimePosition", &C::GetTrackTimePosition, &C::StoreTrackTimePosition,
                                    &C::SetTrackTimePosition, 0.0f);
    RegisterValueProperty<float, C>(ci, "TrackTimeEditionOffset", &C::GetTrackTimeEditionOffset, nullptr, nullptr,
                                    0.0f)
        ->SetSaved(false);
    hidden(RegisterValueProperty<CMatrix, C>(ci, "OffsetMatrix", MatrixGet(&C::GetOffsetMatrix), nullptr,
                                             MatrixSet(&C::SetOffsetMatrix), CMatrix::Identity()));
    hidden(BRISKO_WALL_REGISTER_VALUE(bool, IsOnTrack, false));
    RegisterValueProperty<float, C>(ci, "AdditionalDepth", &C::GetAdditionalDepth, &C::StoreAdditionalDepth,
                                    &C::SetAdditionalDepth, 0.0f)
        ->SetRange(0.0f, 100.0f, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(float, AdditionalWidth, 0.0f)->SetRange(0.0f, 100.0f, 0.1f);
    hidden(BRISKO_WALL_REGISTER_VALUE(float, TrackCurrentTime, 0.0f));
    hidden(BRISKO_WALL_REGISTER_VALUE(float, Pulsation, 0.0f));
    RegisterEnumProperty<EVisibilityType, C>(ci, "VisibilityType", "EVisibilityType", VisibilityTypeConverter(),
                                             VisibilityTypeSerializer(), &C::GetVisibilityType, &C::SetVisibilityType,
                                             &C::SetVisibilityType, VISIBILITY_TYPE_Medium);
}

CTrackObject::~CTrackObject() {
    m_levelEdition.Reset();
    m_levelData.Reset();
}

// Null when no edition is linked, so callers test the result before using it.
ILevelEditionTracks* CTrackObject::Edition() const {
    CBaseClass* edition = m_levelEdition.Get();
    return edition ? static_cast<ILevelEditionTracks*>(edition->QueryInterface(kLevelEditionInterface)) : nullptr;
}

Result CTrackObject::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    // Both links come before Edition() is asked, since it reads the LevelEdition link.
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "LevelEdition", "ID_LEVEL_EDITION");
    if (ILevelEditionTracks* edition = Edition()) {
        if (edition->HoldsTrackObjects()) {
            edition->FileTrackObject(this);
            SetHidden(false);
        }
        edition->UpdateTrackTimeEditionOffset(this);
    }
    return kOk;
}

Result CTrackObject::Uninitialize() {
    // The handler runs first, while the object still has its children and its parent; the two
    // steps after it take the object out of the scene tree.
    if (m_removalOwner && m_removalHandler) m_removalHandler(m_removalOwner, this);
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

float CTrackObject::TieSpeed() const {
    // A zero speed would divide by zero: the coordinates then stay untied, as without data.
    const CLevelData* data = GetLevelData();
    return data ? data->GetTrackSpeed() : 0.0f;
}

void CTrackObject::TimeFromPosition() {
    const float speed = TieSpeed();
    // A time that gives the position already stays as it is: the quotient need not be that time
    // again, and an object merely placed by its own time would change the time it was saved with.
    if (speed != 0.0f && speed * m_trackTimePosition != m_trackPosition) m_trackTimePosition = m_trackPosition / speed;
}

// Returns true only under a parent that is a track object. The local z is relative to that parent,
// so the world z is taken as the position and the time follows from it.
bool CTrackObject::ReadPositionFromParent() {
    CSceneNode* parent = GetParent();
    if (!parent || !parent->IsKindOf(CTrackObject::kClassName)) return false;
    m_trackPosition = GetWorldMatrix().GetTranslation().z;
    TimeFromPosition();
    return true;
}

// Under a track object parent the given position is replaced at once by the world z. Otherwise
// ReadPositionFromParent changes nothing and the TimeFromPosition call here updates the time: at
// speed 20, position 50 gives time 2.5.
void CTrackObject::SetTrackPosition(float position) {
    m_trackPosition = position;
    ReadPositionFromParent();
    TimeFromPosition();
    ApplyTrackPositionToTransform();
}

// The time is stored first because ReadPositionFromParent may replace it with one derived from the
// world z. Without a track object parent, time 2.5 at speed 20 gives position 50.
void CTrackObject::SetTrackTimePosition(float time) {
    m_trackTimePosition = time;
    ReadPositionFromParent();
    if (const float speed = TieSpeed(); speed != 0.0f) m_trackPosition = speed * m_trackTimePosition;
    ApplyTrackPositionToTransform();
}

void CTrackObject::SetAdditionalDepth(float value) {
    m_additionalDepth = value;
    OnAdditionalDepthChanged(value);
}

// Writes nothing in three cases: under a track object parent, whose own placement carries this
// object; without a parent while following the transform, which is then the source of the
// position; and when the z already matches, which spares an invalidation.
void CTrackObject::ApplyTrackPositionToTransform() {
    CSceneNode* parent = GetParent();
    if (parent && parent->IsKindOf(CTrackObject::kClassName)) return;
    if (!parent && m_followsTransform) return;
    CMatrix local = GetLocalMatrix();
    if (local.m[3][2] == m_trackPosition) return;
    InvalidateTransform();
    local.m[3][2] = m_trackPosition;
    CSceneFrame::SetLocalMatrix(local);
}

// The reverse path, from transform to coordinates. It stops for active objects and for those that
// do not follow their transform, so their track position stays the authority.
void CTrackObject::OnTransformChanged() {
    CSceneFrame::OnTransformChanged();
    if (m_active || !m_followsTransform) return;
    m_trackPosition = GetWorldMatrix().GetTranslation().z;
    TimeFromPosition();
    if (ILevelEditionTracks* edition = Edition()) edition->UpdateTrackTimeEditionOffset(this);
}

void CTrackObject::ApplyOffsetMatrix(float offset) {
    // The offset goes onto a copy, so repeated calls each start from the stored matrix and do not
    // add up.
    CMatrix m = m_offsetMatrix;
    m.m[3][2] += offset;
    InvalidateTransform();
    SetLocalMatrix(m);
}

}  // namespace brisko
