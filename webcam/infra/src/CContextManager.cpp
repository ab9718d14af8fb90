#include "infra/CContextManager.h"

#include <atomic>
#include <mutex>

#include "Vyr3dLogger/LoggerLauncher.h"

CContextManager* CContextManager::m_contextManager = nullptr;
ILoggerPointer CContextManager::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dInfra.CContextManager");

namespace {
std::atomic<void*> g_globalEnv{nullptr};
}

CContextManager* CContextManager::GetContextManager() {
    static std::once_flag once;
    std::call_once(once, [] { m_contextManager = new CContextManager; });
    return m_contextManager;
}

CContextManager::CContextManager() : m_context(std::make_shared<CContext>(0u, 0xFFFFFFFFu)) {}

CContextManager::~CContextManager() = default;

std::shared_ptr<CContext> CContextManager::GetContext(int32_t) { return m_context; }

std::shared_ptr<CContext> CContextManager::GetContext(uint32_t) { return m_context; }

EReturnCode CContextManager::RetrieveData(const std::shared_ptr<CContext>& context) {
    m_context->Retreive(context);
    return RC_OK;
}

EReturnCode CContextManager::UpdateData(const std::shared_ptr<CContext>& context) {
    m_context->Update(context);
    return RC_OK;
}

void* GetGlobalEnv() { return g_globalEnv.load(); }

void SetGlobalEnv(void* env) { g_globalEnv.store(env); }
