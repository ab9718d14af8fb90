#include "engine/CSecondProcessorGroup.h"

#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "engine/CStateCommonProcessorsRepo.h"

EReturnCode CSecondProcessorGroup::InitMembers(ProcessorList own, std::initializer_list<EStateCommonProcessors> first,
                                               std::initializer_list<EStateCommonProcessors> mustRun,
                                               const ILoggerPointer& logger, const std::string& className)
{
    const std::string where = className + "::Init";
    VYR_LOG_AS(logger, LogLevel::Debug, where, "initializing");
    if (m_initialized) {
        VYR_LOG_AS(logger, LogLevel::Warning, where, className << " already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    const auto fetch = [&](std::initializer_list<EStateCommonProcessors> indices, ProcessorList& into) {
        for (const EStateCommonProcessors index : indices) {
            std::shared_ptr<CProcessor> member = repo != nullptr ? repo->GetProcessor(index) : nullptr;
            if (!member) {
                VYR_LOG_AS(logger, LogLevel::Error, where,
                           "pointer processor is null. Common processor at " << kCommonProcessorNames[index]
                                                                             << " index is missing");
                return false;
            }
            into.push_back(std::move(member));
        }
        return true;
    };
    ProcessorList mustRunList;
    if (!fetch(first, own) || !fetch(mustRun, mustRunList)) {
        return RC_MISSING_OBJECT;
    }
    m_processors.splice(m_processors.end(), own);
    m_mustRunProcessors.splice(m_mustRunProcessors.end(), mustRunList);
    const EReturnCode rc = CProcessorGroup::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(logger, LogLevel::Error, where, "CProcessorGroup failed to initialize");
        return rc;
    }
    VYR_LOG_AS(logger, LogLevel::Info, where, "initialized successfully");
    return RC_OK;
}
