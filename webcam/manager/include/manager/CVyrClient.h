#pragma once
// One registered consumer of the manager's metadata records: pushed (a metadata callback)
// or pulled (a notification callback, then reads from the metadata ring), filtered by its
// set of metadata kinds (element ids; kind 0 means every record).
#include <cstdint>
#include <mutex>
#include <set>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "manager/CCyclicBuffer.h"
#include "manager/CCyclicBufferReader.h"
#include "manager/CVyr3dManager.h"
#include "osutils/CPerformanceLogger.h"

class VYR3D_MANAGER_API CVyrClient {
public:
    CVyrClient();
    virtual ~CVyrClient();
    CVyrClient(const CVyrClient& other);
    CVyrClient& operator=(const CVyrClient& other);

    VYR3D_ERROR_e Init(CCyclicBuffer* metadataBuffer);
    VYR3D_ERROR_e Close();
    VYR3D_ERROR_e Register(ManagedCallback callback);
    VYR3D_ERROR_e Register(UnmanagedCallback callback, void* userData);
    VYR3D_ERROR_e UnRegister();
    VYR3D_ERROR_e EnableGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds);
    VYR3D_ERROR_e AddGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds);
    VYR3D_ERROR_e RemoveGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds);
    void AddEnabledGestures(std::set<tagVYR3D_MD_GESTURE_e>& kinds) const;
    bool IsRegisteredForGesture(tagVYR3D_MD_GESTURE_e kind) const;
    bool IsRegisteredForAnyMetadata() const { return IsRegisteredForGesture(VYR3D_MD_ALL); }
    bool IsManaged() const { return m_isManaged; }

    // Offers one published record; runs on the publishing thread.
    VYR3D_ERROR_e HandleNewMetaDataEvent(uint8_t* record, int32_t length, uint8_t* image, SImageInfo* imageInfo);
    // The caller serialises these with the ring's writer.
    VYR3D_ERROR_e GetMetadata(uint8_t* destination, int32_t* remaining);
    VYR3D_ERROR_e GetLastMetadata(uint8_t* destination);
    VYR3D_ERROR_e RemovePendingMetadatas();

protected:
    bool IsMetadataRelevant(const uint8_t* record) const;
    bool IsPreviewImage(const uint8_t* record) const;
    void WriteToPerformanceLog(const uint8_t* record);

private:
    bool IsRelevant(const uint8_t* record) const;

    CCyclicBufferReader m_metadataReader;
    UnmanagedCallback m_metadataCallback = nullptr;
    ManagedCallback m_notificationCallback = nullptr;
    void* m_userData = nullptr;
    bool m_isManaged = false;
    std::set<tagVYR3D_MD_GESTURE_e> m_gestures;
    mutable std::mutex m_gesturesLock;   // kinds change while records are offered
    CPerformanceLogger m_latencyLogger;
    CPerformanceLogger m_cpuLogger;

    static ILoggerPointer s_logger;
};
