#pragma once
// The registry of the processors the skeleton states share: created once in a fixed order,
// initialised once in index order, handed out by shared reference. A process-wide singleton.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/EStateCommonProcessors.h"
#include "framework/CProcessor.h"
#include "framework/SkeletonExport.h"
#include "infra/EReturnCode.h"

// One entry the registry creates: its index, the class name its creation message shows, and
// how to make it. The rows' order is the creation order.
struct SCommonProcessorRow {
    EStateCommonProcessors index;
    const char* className;
    std::function<std::shared_ptr<CProcessor>()> create;
};

class VYR3D_SKELETON_API CStateCommonProcessorsRepo {
public:
    using RowTable = std::vector<SCommonProcessorRow>;

    // Creates and initialises the registry on the first call; null when a processor failed to
    // initialise (the registry is then discarded and the next call starts afresh).
    static CStateCommonProcessorsRepo* GetInstance();
    // Drops the registry's references; the processors are not terminated.
    static void DestroyInstance();

    // Empty, with an error message, for an index outside 0 .. 20 or without an entry.
    std::shared_ptr<CProcessor> GetProcessor(EStateCommonProcessors index);
    EReturnCode GetLastReturnCode() const { return m_lastReturnCode; }
    size_t NumberOfProcessors() const { return m_processors.size(); }

    // The rows of the processors built so far, in creation order (the threaded processor is not
    // a row: it is created only for the multithreaded engine).
    static const RowTable& CommonProcessorRows();
    // Tests build the registry from rows of their own; null restores the engine's rows.
    static void ReplaceRows(const RowTable* rows);

    CStateCommonProcessorsRepo(const CStateCommonProcessorsRepo&) = default;
    CStateCommonProcessorsRepo& operator=(const CStateCommonProcessorsRepo&) = default;

private:
    CStateCommonProcessorsRepo();
    ~CStateCommonProcessorsRepo();
    void InitProcessors();

    std::map<EStateCommonProcessors, std::shared_ptr<CProcessor>> m_processors;
    EReturnCode m_lastReturnCode = RC_OK;

    static CStateCommonProcessorsRepo* s_instance;
    static const RowTable* s_rows;
    static ILoggerPointer s_logger;
};
