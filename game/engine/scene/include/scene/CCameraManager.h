#pragma once
// The one list of the scene cameras that are initialised, in the order they were.
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CSceneCamera;

class CCameraManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CCameraManager, CBaseClass)
public:
    CCameraManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CCameraManager() override;

    // The existing manager, or a new one in the live-object list.
    static CCameraManager* GetInstance();
    // Null while there is none.
    static CCameraManager* Instance();

    void AddCamera(CSceneCamera* camera);
    // Erases the first entry of the camera; nothing when absent.
    void RemoveCamera(CSceneCamera* camera);
    int32_t GetCameraCount() const { return static_cast<int32_t>(m_cameras.Count()); }
    CSceneCamera* GetCameraAt(int32_t index) const;

private:
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static EntryListener s_entryListener;

    void ClearCameras() { m_cameras.Clear(); }
    void InsertCamera(int32_t index, CSceneCamera* camera);
    void RemoveCameraAt(int32_t index);
    void SetCameraAt(int32_t index, CSceneCamera* camera);

    CObjectRefArray m_cameras{this, &s_entryListener};
};

}  // namespace brisko
