#include "manager/CVyrClient.h"

#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"

ILoggerPointer CVyrClient::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CVyrClient");

CVyrClient::CVyrClient() : m_latencyLogger("T3: (Manager to SDK) "), m_cpuLogger("CPU: ") {
    if (s_logger.get() == nullptr) s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CVyrClient");
}

CVyrClient::~CVyrClient() = default;

CVyrClient::CVyrClient(const CVyrClient& other)
    : m_metadataReader(other.m_metadataReader),
      m_metadataCallback(other.m_metadataCallback),
      m_notificationCallback(other.m_notificationCallback),
      m_userData(other.m_userData),
      m_isManaged(other.m_isManaged),
      m_latencyLogger(other.m_latencyLogger),
      m_cpuLogger(other.m_cpuLogger) {
    std::lock_guard lock(other.m_gesturesLock);
    m_gestures = other.m_gestures;
}

CVyrClient& CVyrClient::operator=(const CVyrClient& other) {
    if (this == &other) return *this;
    m_metadataReader = other.m_metadataReader;
    m_metadataCallback = other.m_metadataCallback;
    m_notificationCallback = other.m_notificationCallback;
    m_userData = other.m_userData;
    m_isManaged = other.m_isManaged;
    std::set<tagVYR3D_MD_GESTURE_e> kinds;
    {
        std::lock_guard lock(other.m_gesturesLock);
        kinds = other.m_gestures;
    }
    std::lock_guard lock(m_gesturesLock);
    m_gestures = std::move(kinds);
    return *this;
}

VYR3D_ERROR_e CVyrClient::Init(CCyclicBuffer* metadataBuffer) {
    m_metadataReader.Init(metadataBuffer);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::Close() { return VYR3D_SUCCESS; }

VYR3D_ERROR_e CVyrClient::Register(ManagedCallback callback) {
    m_notificationCallback = callback;
    m_metadataCallback = nullptr;
    m_isManaged = true;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::Register(UnmanagedCallback callback, void* userData) {
    m_metadataCallback = callback;
    m_userData = userData;
    m_notificationCallback = nullptr;
    m_isManaged = false;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::UnRegister() {
    m_metadataCallback = nullptr;
    m_notificationCallback = nullptr;
    m_userData = nullptr;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::EnableGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) {
    VYR_DEBUG(s_logger, "Received " << count << " gestures ");
    std::lock_guard lock(m_gesturesLock);
    m_gestures.clear();
    for (int32_t i = 0; i < count && kinds != nullptr; ++i) {
        m_gestures.insert(kinds[i]);
        VYR_DEBUG(s_logger, "Inserted gesture " << kinds[i]);
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::AddGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) {
    VYR_DEBUG(s_logger, "Adding " << count << " gestures ");
    std::lock_guard lock(m_gesturesLock);
    for (int32_t i = 0; i < count && kinds != nullptr; ++i) {
        m_gestures.insert(kinds[i]);
        VYR_DEBUG(s_logger, "Inserted gesture " << kinds[i]);
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::RemoveGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) {
    VYR_DEBUG(s_logger, "Received " << count << " gestures ");
    std::lock_guard lock(m_gesturesLock);
    for (int32_t i = 0; i < count && kinds != nullptr; ++i) {
        if (m_gestures.erase(kinds[i]) == 0) {
            VYR_WARNING(s_logger, "RemoveGestures - gesture " << kinds[i] << " was not found");
        } else {
            VYR_DEBUG(s_logger, "Removed gesture " << kinds[i]);
        }
    }
    return VYR3D_SUCCESS;
}

void CVyrClient::AddEnabledGestures(std::set<tagVYR3D_MD_GESTURE_e>& kinds) const {
    std::lock_guard lock(m_gesturesLock);
    kinds.insert(m_gestures.begin(), m_gestures.end());
}

bool CVyrClient::IsRegisteredForGesture(tagVYR3D_MD_GESTURE_e kind) const {
    std::lock_guard lock(m_gesturesLock);
    return m_gestures.count(kind) != 0;
}

bool CVyrClient::IsMetadataRelevant(const uint8_t* record) const {
    int32_t version = 0;
    int32_t count = 0;
    if (VYR3D_SDK_METADATA_GetMetadataHeader(record, &version, &count) != VYR3D_MD_OK) {
        VYR_ERROR(s_logger, "Error getting metadata header");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        int32_t words = 0;
        if (VYR3D_SDK_METADATA_GetElementHeader(record, i, &id, &words) != VYR3D_MD_OK) {
            VYR_ERROR(s_logger, "Error getting element at index " << i << " out of " << count);
            continue;
        }
        if (IsRegisteredForGesture(static_cast<tagVYR3D_MD_GESTURE_e>(id))) return true;
    }
    return false;
}

bool CVyrClient::IsRelevant(const uint8_t* record) const {
    const bool relevant = IsMetadataRelevant(record);
    return relevant || IsRegisteredForAnyMetadata();
}

bool CVyrClient::IsPreviewImage(const uint8_t* record) const {
    int32_t version = 0;
    int32_t count = 0;
    if (VYR3D_SDK_METADATA_GetMetadataHeader(record, &version, &count) != VYR3D_MD_OK) {
        VYR_ERROR(s_logger, "Error getting metadata header");
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        int32_t words = 0;
        if (VYR3D_SDK_METADATA_GetElementHeader(record, i, &id, &words) != VYR3D_MD_OK) {
            VYR_ERROR(s_logger, "Error getting element at index " << i << " out of " << count);
            continue;
        }
        if (id == VYR3D_MD_PREVIEW) return true;
    }
    return false;
}

void CVyrClient::WriteToPerformanceLog(const uint8_t* record) {
    if (IsPreviewImage(record)) return;
    uint32_t serial = 0;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(record, &serial);
    m_latencyLogger.LogTimeStamp(static_cast<int32_t>(serial));
    m_cpuLogger.LogCPU(static_cast<int32_t>(serial));
}

VYR3D_ERROR_e CVyrClient::HandleNewMetaDataEvent(uint8_t* record, int32_t, uint8_t* image, SImageInfo* imageInfo) {
    if (m_isManaged) {
        if (IsRelevant(record) && m_notificationCallback != nullptr) {
            WriteToPerformanceLog(record);
            VYR_DEBUG(s_logger, "Managed callback called.");
            m_notificationCallback(CVyr3dManager::kMetadataSize);
        }
    } else if (IsRelevant(record) && m_metadataCallback != nullptr) {
        WriteToPerformanceLog(record);
        m_metadataCallback(record, CVyr3dManager::kMetadataSize, image, imageInfo, m_userData);
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::GetMetadata(uint8_t* destination, int32_t* remaining) {
    VYR3D_SDK_METADATA_InitializeMetadata(destination, CVyr3dManager::kMetadataSize, 0, 0);
    *remaining = -1;
    while (m_metadataReader.AreThereMoreBuffers()) {
        uint8_t* record = m_metadataReader.GetNextBuffer(true);
        if (!IsRelevant(record)) continue;
        std::memcpy(destination, record, CVyr3dManager::kMetadataSize);
        if (s_logger.get() != nullptr && s_logger->IsEnabled(LogLevel::Debug)) {
            uint32_t serial = 0;
            int32_t version = 0;
            int32_t count = 0;
            int32_t id = 0;
            int32_t words = 0;
            VYR3D_SDK_METADATA_GetMetadataSerialNum(record, &serial);
            VYR3D_SDK_METADATA_GetMetadataHeader(record, &version, &count);
            VYR3D_SDK_METADATA_GetElementHeader(record, 0, &id, &words);
            VYR_DEBUG(s_logger, " getting metadata of type " << id << " frame id " << serial << " elements " << count);
        }
        *remaining = m_metadataReader.GetUnreadBufferCount();
        break;
    }
    VYR_DEBUG(s_logger, "remaining metadatas: " << *remaining);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::GetLastMetadata(uint8_t* destination) {
    VYR3D_SDK_METADATA_InitializeMetadata(destination, CVyr3dManager::kMetadataSize, 0, 0);
    if (m_metadataReader.GetUnreadBufferCount() > 0) {
        uint8_t* record = nullptr;
        while (m_metadataReader.GetUnreadBufferCount() > 0) record = m_metadataReader.GetNextBuffer(true);
        std::memcpy(destination, record, CVyr3dManager::kMetadataSize);
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyrClient::RemovePendingMetadatas() {
    while (m_metadataReader.GetUnreadBufferCount() > 0) m_metadataReader.GetNextBuffer(true);
    return VYR3D_SUCCESS;
}
