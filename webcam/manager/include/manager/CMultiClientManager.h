#pragma once
// The concrete tracking manager: a registry of clients (push and pull) that every published
// metadata record reaches, after it is stored in the metadata ring.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "manager/CVyr3dManager.h"
#include "manager/CVyrClient.h"

class VYR3D_MANAGER_API CMultiClientManager : public CVyr3dManager {
public:
    // The one manager of the process: created when there is none and the engine wrapper is
    // not null; always answers the singleton.
    static CVyr3dManager* CreateInstance(std::shared_ptr<IImageAcquisition> imageAcquisition, IEngineWrapper* engine);

    CMultiClientManager(std::shared_ptr<IImageAcquisition> imageAcquisition, IEngineWrapper* engine);
    ~CMultiClientManager() override;

    VYR3D_ERROR_e Init(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo) override;
    VYR3D_ERROR_e RegisterUnmanaged(UnmanagedCallback callback, void* userData, int32_t* clientId) override;
    VYR3D_ERROR_e RegisterManaged(ManagedCallback callback, int32_t* clientId) override;
    VYR3D_ERROR_e UnRegister(int32_t clientId) override;
    VYR3D_ERROR_e EnableGestures(int32_t clientId, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) override;
    VYR3D_ERROR_e AddGestures(int32_t clientId, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) override;
    VYR3D_ERROR_e RemoveGestures(int32_t clientId, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) override;
    VYR3D_ERROR_e GetMetadata(int32_t clientId, uint8_t* buffer, int32_t* remaining) override;
    VYR3D_ERROR_e GetLastMetadata(int32_t clientId, uint8_t* buffer) override;
    VYR3D_ERROR_e Close() override;
    VYR3D_ERROR_e Start() override;
    virtual VYR3D_ERROR_e Reset();

    static VYR3D_ERROR_e OnNewMetadataTrampoline(void* metadata, int32_t size, void* image, SImageInfo* imageInfo,
                                                 void* userData);

protected:
    VYR3D_ERROR_e EnableGestures() override;
    VYR3D_ERROR_e OnNewMetadata(uint8_t* metadata, int32_t size, uint8_t* image) override;

private:
    using ClientRef = std::shared_ptr<CVyrClient>;
    template <typename Register>
    VYR3D_ERROR_e RegisterClient(int32_t* clientId, const char* failure, Register registerClient);
    ClientRef FindClient(int32_t clientId);
    std::vector<ClientRef> Snapshot();
    int32_t GenerateClientId() { return m_nextClientId++; }

    std::map<int32_t, ClientRef> m_clients;
    int32_t m_nextClientId = 0;
    std::mutex m_clientsLock;    // the metadata ring's insert and the managed reads
    std::mutex m_registryLock;   // m_clients and m_nextClientId

    static ILoggerPointer s_logger;
};
