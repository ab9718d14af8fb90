#include "manager/CMultiClientManager.h"

#include <set>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CMultiClientManager::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CMultiClientManager");

namespace {
const char* const kClientsNotInitialized = "CVyr3dManager not initialized. Please initialize it first";
}

#define REQUIRE_INITIALIZED()                          \
    do {                                               \
        if (!IsInitialized()) {                        \
            VYR_ERROR(s_logger, kClientsNotInitialized);      \
            return VYR3D_ERROR_NOT_INITIALIZED;        \
        }                                              \
    } while (0)

CVyr3dManager* CMultiClientManager::CreateInstance(std::shared_ptr<IImageAcquisition> imageAcquisition,
                                                   IEngineWrapper* engine) {
    VYR_TRACE(s_logger, "Starting");
    if (s_instance == nullptr && engine != nullptr) {
        s_instance = new CMultiClientManager(std::move(imageAcquisition), engine);
    }
    VYR_INFO(s_logger, "Completed successfully");
    return s_instance;
}

CMultiClientManager::CMultiClientManager(std::shared_ptr<IImageAcquisition> imageAcquisition, IEngineWrapper* engine)
    : CVyr3dManager(std::move(imageAcquisition), engine) {
    if (s_logger.get() == nullptr) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CMultiClientManager");
    }
    VYR_INFO(s_logger, "Constructor completed successfully");
}

CMultiClientManager::~CMultiClientManager() {
    Close();
    VYR_INFO(s_logger, "Destructor completed successfully");
}

VYR3D_ERROR_e CMultiClientManager::Init(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo) {
    // The access value is a secret: it is never logged.
    VYR_DEBUG(s_logger, "Starting range=" << range);
    const VYR3D_ERROR_e result = InitUnmanaged(accessValue, range, OnNewMetadataTrampoline, true, this, imageInfo);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << result << " calling InitUnmanaged");
        Close();
        return result;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::Start() {
    VYR_DEBUG(s_logger, "Starting");
    {
        // The registry lock is never taken inside the ring lock.
        const std::vector<ClientRef> clients = Snapshot();
        std::lock_guard lock(m_clientsLock);
        for (const ClientRef& client : clients) client->RemovePendingMetadatas();
    }
    const VYR3D_ERROR_e result = CVyr3dManager::Start();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << result << " calling CVyr3dManager::Start()");
        return result;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::Close() {
    VYR_DEBUG(s_logger, "Starting");
    CVyr3dManager::Close();
    std::map<int32_t, ClientRef> removed;
    {
        std::lock_guard lock(m_registryLock);
        removed.swap(m_clients);
    }
    for (auto& [id, client] : removed) {
        client.reset();
        VYR_INFO(s_logger, "Completed successfully clientId=" << id);
    }
    if (m_recorder != nullptr) {
        delete m_recorder;
        m_recorder = nullptr;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::Reset() {
    VYR_DEBUG(s_logger, "Starting");
    REQUIRE_INITIALIZED();
    ResetEngine();
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

template <typename Register>
VYR3D_ERROR_e CMultiClientManager::RegisterClient(int32_t* clientId, const char* failure, Register registerClient) {
    VYR_TRACE(s_logger, "Starting");
    REQUIRE_INITIALIZED();
    if (clientId == nullptr) {
        VYR_ERROR(s_logger, "pointer pClientId is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    auto client = std::make_shared<CVyrClient>();
    std::lock_guard lock(m_registryLock);
    const int32_t id = GenerateClientId();
    VYR3D_ERROR_e result;
    {
        // The reader starts at the ring's newest record: no insert may run meanwhile.
        std::lock_guard ringLock(m_clientsLock);
        result = client->Init(&m_metadataBuffer);
    }
    if (result == VYR3D_SUCCESS) result = registerClient(*client);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, failure << id);
        return VYR3D_ERROR_GENERAL;
    }
    m_clients[id] = std::move(client);
    *clientId = id;
    VYR_INFO(s_logger, "Completed successfully clientId=" << id);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::RegisterUnmanaged(UnmanagedCallback callback, void* userData, int32_t* clientId) {
    return RegisterClient(clientId, "Error registering client ",
                          [&](CVyrClient& client) { return client.Register(callback, userData); });
}

VYR3D_ERROR_e CMultiClientManager::RegisterManaged(ManagedCallback callback, int32_t* clientId) {
    return RegisterClient(clientId, "Error registering managed client ",
                          [&](CVyrClient& client) { return client.Register(callback); });
}

CMultiClientManager::ClientRef CMultiClientManager::FindClient(int32_t clientId) {
    std::lock_guard lock(m_registryLock);
    auto found = m_clients.find(clientId);
    if (found == m_clients.end()) {
        VYR_ERROR(s_logger, "Cannot find client with id " << clientId);
        return nullptr;
    }
    return found->second;
}

std::vector<CMultiClientManager::ClientRef> CMultiClientManager::Snapshot() {
    std::lock_guard lock(m_registryLock);
    std::vector<ClientRef> clients;
    clients.reserve(m_clients.size());
    for (const auto& [id, client] : m_clients) clients.push_back(client);
    return clients;
}

VYR3D_ERROR_e CMultiClientManager::UnRegister(int32_t clientId) {
    VYR_TRACE(s_logger, "Starting clientId=" << clientId);
    REQUIRE_INITIALIZED();
    {
        std::lock_guard lock(m_registryLock);
        if (m_clients.erase(clientId) == 0) {
            VYR_ERROR(s_logger, "Cannot find client with id " << clientId);
            return VYR3D_ERROR_GENERAL;
        }
    }
    VYR_INFO(s_logger, "Completed successfully clientId=" << clientId);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::EnableGestures(int32_t clientId, int32_t count,
                                                  const tagVYR3D_MD_GESTURE_e* kinds) {
    VYR_TRACE(s_logger, "Starting clientId=" << clientId << " count=" << count);
    REQUIRE_INITIALIZED();
    ClientRef client = FindClient(clientId);
    if (!client) return VYR3D_ERROR_GENERAL;
    const VYR3D_ERROR_e result = client->EnableGestures(count, kinds);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << result << " when calling EnableGestures of client: " << clientId);
        return VYR3D_ERROR_GENERAL;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return EnableGestures();
}

VYR3D_ERROR_e CMultiClientManager::AddGestures(int32_t clientId, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) {
    VYR_TRACE(s_logger, "Starting clientId=" << clientId << " count=" << count);
    REQUIRE_INITIALIZED();
    ClientRef client = FindClient(clientId);
    if (!client) return VYR3D_ERROR_GENERAL;
    const VYR3D_ERROR_e result = client->AddGestures(count, kinds);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << result << " when calling AddGestures of client: " << clientId);
        return VYR3D_ERROR_GENERAL;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return EnableGestures();
}

VYR3D_ERROR_e CMultiClientManager::RemoveGestures(int32_t clientId, int32_t count,
                                                  const tagVYR3D_MD_GESTURE_e* kinds) {
    VYR_TRACE(s_logger, "Starting clientId=" << clientId << " count=" << count);
    REQUIRE_INITIALIZED();
    ClientRef client = FindClient(clientId);
    if (!client) return VYR3D_ERROR_GENERAL;
    VYR3D_ERROR_e result = client->RemoveGestures(count, kinds);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Error " << result << " when calling RemoveGestures of client: " << clientId);
        return VYR3D_ERROR_GENERAL;
    }
    result = EnableGestures();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed calling EnableGestures. Error code=" << result);
        return result;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::EnableGestures() {
    VYR_TRACE(s_logger, "Starting");
    if (m_engine == nullptr) {
        VYR_ERROR(s_logger, "pointer m_engine is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    std::set<tagVYR3D_MD_GESTURE_e> kinds;
    for (const ClientRef& client : Snapshot()) client->AddEnabledGestures(kinds);
    std::vector<tagVYR3D_MD_GESTURE_e> ids(kinds.begin(), kinds.end());
    for (size_t i = 0; i < ids.size(); ++i) VYR_DEBUG(s_logger, "gestureIds[ " << i << "] = " << ids[i]);
    const VYR3D_ERROR_e result = m_engine->EnableGestures(static_cast<int32_t>(ids.size()), ids.data());
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed calling EnableGestures. Error code=" << result);
        return result;
    }
    VYR_INFO(s_logger, "Completed successfully gestureCount=" << ids.size());
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::GetMetadata(int32_t clientId, uint8_t* buffer, int32_t* remaining) {
    VYR_TRACE(s_logger, "Starting clientId=" << clientId);
    REQUIRE_INITIALIZED();
    if (buffer == nullptr || remaining == nullptr) {
        VYR_ERROR(s_logger, "pointer " << (buffer == nullptr ? "buffer" : "remaining") << " is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    ClientRef client = FindClient(clientId);
    if (!client) return VYR3D_ERROR_GENERAL;
    VYR3D_ERROR_e result;
    {
        std::lock_guard lock(m_clientsLock);
        result = client->GetMetadata(buffer, remaining);
    }
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed calling GetMetadata. Error code=" << result);
        return result;
    }
    VYR_TRACE(s_logger, "Completed successfully remaining=" << *remaining);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::GetLastMetadata(int32_t clientId, uint8_t* buffer) {
    VYR_TRACE(s_logger, "Starting clientId=" << clientId);
    REQUIRE_INITIALIZED();
    if (buffer == nullptr) {
        VYR_ERROR(s_logger, "pointer buffer is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    ClientRef client = FindClient(clientId);
    if (!client) return VYR3D_ERROR_GENERAL;
    VYR3D_ERROR_e result;
    {
        std::lock_guard lock(m_clientsLock);
        result = client->GetLastMetadata(buffer);
    }
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed calling GetLastMetadata. Error code=" << result);
        return result;
    }
    VYR_TRACE(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CMultiClientManager::OnNewMetadataTrampoline(void* metadata, int32_t size, void* image, SImageInfo*,
                                                           void* userData) {
    if (userData == nullptr) return VYR3D_ERROR_GENERAL;
    return static_cast<CMultiClientManager*>(userData)->OnNewMetadata(static_cast<uint8_t*>(metadata), size,
                                                                       static_cast<uint8_t*>(image));
}

VYR3D_ERROR_e CMultiClientManager::OnNewMetadata(uint8_t* metadata, int32_t size, uint8_t* image) {
    VYR_TRACE(s_logger, "Starting size=" << size);
    {
        std::lock_guard lock(m_clientsLock);
        if (m_metadataBuffer.GetNumOfBuffers() == 0) return VYR3D_SUCCESS;
        m_metadataWriter.Insert(metadata);
    }
    // A snapshot of shared references: a client removed meanwhile lives until it was offered.
    for (const ClientRef& client : Snapshot()) client->HandleNewMetaDataEvent(metadata, size, image, &m_imageInfo);
    VYR_TRACE(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

#undef REQUIRE_INITIALIZED
