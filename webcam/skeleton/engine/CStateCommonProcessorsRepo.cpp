/*
 * Builds the shared processors from a row table and keeps them in a map by index. GetInstance
 * constructs the registry, publishes it, then initialises its processors and discards it if one
 * fails. Construction follows the rows' order, whereas initialisation follows the map's ascending
 * index order. States then fetch shared references through GetProcessor.
 */
#include "engine/CStateCommonProcessorsRepo.h"

#include <cstdint>

#include "Vyr3dLogger/Logger.h"
#include "framework/CThreadedProcessor.h"
#include "infra/CConfig.h"

CStateCommonProcessorsRepo* CStateCommonProcessorsRepo::s_instance = nullptr;
const CStateCommonProcessorsRepo::RowTable* CStateCommonProcessorsRepo::s_rows = nullptr;
ILoggerPointer CStateCommonProcessorsRepo::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CStateCommonProcessorsRepo");

CStateCommonProcessorsRepo::CStateCommonProcessorsRepo()
{
    if (!s_logger) {
        // The registry may be built before this file's static initialisation has run.
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CStateCommonProcessorsRepo");
    }
    VYR_TRACE(s_logger, "Starting");
    // Replacement rows are read only here, so ReplaceRows affects the next registry built, not one
    // that already exists.
    const RowTable& rows = s_rows != nullptr ? *s_rows : CommonProcessorRows();
    for (const SCommonProcessorRow& row : rows) {
        VYR_TRACE(s_logger, "Creating " << row.className);
        // Two rows with the same index leave only the later one's processor.
        m_processors[row.index] = row.create();
    }
    // A gap is only a warning here; it becomes an error when GetProcessor is asked for that index.
    // The loop ends before THREADED_PROCESSOR, because that entry is optional.
    for (int32_t index = 0; index < THREADED_PROCESSOR; ++index) {
        if (m_processors.count(static_cast<EStateCommonProcessors>(index)) == 0) {
            VYR_WARNING(s_logger, "Processor " << kCommonProcessorNames[index] << " (" << index
                                               << ") is not built yet: the registry has no entry for it");
        }
    }
    VYR_INFO(s_logger, "Completed successfully");

    const bool multiThreadedEngine =
        CConfig::GetInstance().GetBoolean(L"/Skeleton/Initialization/UseMultithreadedEngine");
    VYR_INFO(s_logger, "multiThreadedEngine = " << (multiThreadedEngine ? "true" : "false"));
    if (multiThreadedEngine) {
        VYR_TRACE(s_logger, "Creating CThreadedProcessor");
        m_processors[THREADED_PROCESSOR] = std::make_shared<CThreadedProcessor>();
    }
}

CStateCommonProcessorsRepo::~CStateCommonProcessorsRepo() = default;

// Stops at the first null entry or failed Init, leaving later processors uninitialised, and
// records the code for GetInstance to judge. RC_ALREADY_INITIALIZED does not stop the walk.
void CStateCommonProcessorsRepo::InitProcessors()
{
    EReturnCode code = RC_OK;
    for (const auto& [index, processor] : m_processors) {
        if (!processor) {
            VYR_FATAL(s_logger, "Processor at " << static_cast<int32_t>(index) << " is NULL.");
            code = RC_ERROR;
            break;
        }
        code = processor->Init();
        if (code != RC_OK && code != RC_ALREADY_INITIALIZED) {
            VYR_FATAL(s_logger, "Processor " << processor->Description() << " failed initializing.");
            break;
        }
    }
    m_lastReturnCode = code;
}

CStateCommonProcessorsRepo* CStateCommonProcessorsRepo::GetInstance()
{
    VYR_TRACE(s_logger, "Starting");
    if (s_instance == nullptr) {
        VYR_DEBUG(s_logger, "Creating CStateCommonProcessorsRepo");
        // Published before the walk: processors reach the registry from their own Init.
        s_instance = new CStateCommonProcessorsRepo();
        VYR_INFO(s_logger, "CStateCommonProcessorsRepo created");
        s_instance->InitProcessors();
        // -4 counts as success here as in the walk, also when the last processor answered it.
        const EReturnCode code = s_instance->m_lastReturnCode;
        if (code != RC_OK && code != RC_ALREADY_INITIALIZED) {
            VYR_ERROR(s_logger, "Error initializing CStateCommonProcessorsRepo");
            // Deleting drops only the map's references; a processor that someone else still shares
            // lives on.
            delete s_instance;
            s_instance = nullptr;
        }
    }
    VYR_TRACE(s_logger, "Completed ");
    return s_instance;
}

// Safe to call without an instance, since deleting null does nothing. Raw pointers obtained from
// GetInstance dangle afterwards, and the next GetInstance builds new processors.
void CStateCommonProcessorsRepo::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

std::shared_ptr<CProcessor> CStateCommonProcessorsRepo::GetProcessor(EStateCommonProcessors index)
{
    // The unsigned cast also rejects negative indices.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kNumberOfCommonProcessors)) {
        VYR_ERROR(s_logger, "No common processor of type " << static_cast<int32_t>(index));
        return nullptr;
    }
    // Uses find because operator[] would insert a null entry for a missing index and change
    // NumberOfProcessors.
    const auto found = m_processors.find(index);
    if (found == m_processors.end()) {
        VYR_ERROR(s_logger, "Cannot find processor of type " << static_cast<int32_t>(index) << " in the repository");
        return nullptr;
    }
    return found->second;
}

// Only the pointer is kept, so the table must stay alive until it is replaced or no further
// registry will be built.
void CStateCommonProcessorsRepo::ReplaceRows(const RowTable* rows)
{
    s_rows = rows;
}
