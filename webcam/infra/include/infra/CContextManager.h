#pragma once
#include <cstdint>
#include <memory>

#include "infra/CContext.h"
#include "infra/EReturnCode.h"
#include "infra/InfraExport.h"

// Process-wide holder of one shared context.
class VYR3D_INFRA_API CContextManager {
public:
    // Created on the first call; lives until the process ends.
    static CContextManager* GetContextManager();

    std::shared_ptr<CContext> GetContext(int32_t unused);

    // The caller's context receives the shared elements of the types it lists.
    EReturnCode RetrieveData(const std::shared_ptr<CContext>& context);
    // The shared context takes over every element of the caller's context.
    EReturnCode UpdateData(const std::shared_ptr<CContext>& context);

    CContextManager(const CContextManager&) = default;
    CContextManager& operator=(const CContextManager&) = default;
    virtual ~CContextManager();

protected:
    CContextManager();
    std::shared_ptr<CContext> GetContext(uint32_t unused);

    std::shared_ptr<CContext> m_context;

    static CContextManager* m_contextManager;

private:
    static ILoggerPointer s_logger;
};

// The process-wide environment pointer of the tracking manager. No reference is taken: the
// caller that stores an object keeps it alive.
VYR3D_INFRA_API void* GetGlobalEnv();
VYR3D_INFRA_API void SetGlobalEnv(void* env);
