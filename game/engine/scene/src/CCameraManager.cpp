/*
 * Keeps one shared list of scene cameras and exposes it as the SceneCameras array property.
 * GetInstance builds the manager on first use, while Instance merely reads the pointer and may
 * return null. Cameras come and go by pointer or by index, and the entry listener drops an entry
 * by index when its reference is cleared.
 */
#include "scene/CCameraManager.h"

#include "core/PropertyRegistration.h"
#include "scene/CSceneCamera.h"

namespace brisko {

namespace {
CCameraManager* g_cameraManager = nullptr;
}

CCameraManager::EntryListener CCameraManager::s_entryListener;

// A singleton: the factory hands out the one instance.
BRISKO_IMPLEMENT_CLASS_COMMON(CCameraManager, CBaseClass, true, &CCameraManager::CreateInstance)

CBaseClass* CCameraManager::CreateInstance() { return GetInstance(); }

CCameraManager* CCameraManager::GetInstance() {
    if (!g_cameraManager) g_cameraManager = static_cast<CCameraManager*>(CreateRegisteredObject<CCameraManager>());
    return g_cameraManager;
}

CCameraManager* CCameraManager::Instance() { return g_cameraManager; }

CCameraManager::~CCameraManager() {
    // Destroying some other instance must leave the shared pointer alone. Once it is cleared,
    // Instance returns null and the next GetInstance builds a new manager.
    if (g_cameraManager == this) g_cameraManager = nullptr;
}

void CCameraManager::RegisterProperties(CClassInfo* ci) {
    ArrayOperations<CCameraManager, CSceneCamera*> ops;
    ops.add = &CCameraManager::AddCamera;
    ops.clear = &CCameraManager::ClearCameras;
    ops.getCount = &CCameraManager::GetCameraCount;
    ops.getAt = &CCameraManager::GetCameraAt;
    ops.insert = &CCameraManager::InsertCamera;
    ops.removeAt = &CCameraManager::RemoveCameraAt;
    ops.setAt = &CCameraManager::SetCameraAt;
    RegisterArrayProperty<CSceneCamera*>(ci, "SceneCameras", ops, "CSceneCamera");
}

void CCameraManager::EntryListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    static_cast<CCameraManager*>(owner)->RemoveCameraAt(index);
}

void CCameraManager::AddCamera(CSceneCamera* camera) { m_cameras.Add(camera); }

void CCameraManager::RemoveCamera(CSceneCamera* camera) {
    // A negative result means the camera is not in the list, and the call then does nothing.
    const int32_t index = m_cameras.IndexOf(camera);
    if (index >= 0) m_cameras.RemoveAt(static_cast<size_t>(index));
}

CSceneCamera* CCameraManager::GetCameraAt(int32_t index) const {
    if (index < 0 || index >= GetCameraCount()) return nullptr;
    return static_cast<CSceneCamera*>(m_cameras[static_cast<size_t>(index)]);
}

void CCameraManager::InsertCamera(int32_t index, CSceneCamera* camera) {
    // A negative index means the front. Without the clamp, the cast would turn -1 into a huge
    // size_t.
    m_cameras.Insert(static_cast<size_t>(index < 0 ? 0 : index), camera);
}

void CCameraManager::RemoveCameraAt(int32_t index) {
    if (index >= 0) m_cameras.RemoveAt(static_cast<size_t>(index));
}

void CCameraManager::SetCameraAt(int32_t index, CSceneCamera* camera) {
    // Out-of-range indices are ignored, so this cannot grow the list.
    if (index >= 0 && index < GetCameraCount()) m_cameras.SetAt(static_cast<size_t>(index), camera);
}

}  // namespace brisko
