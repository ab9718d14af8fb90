#pragma once
// A processor made of two ordered lists run on the same frame: m_processors stops at the first
// frame that does not pass (or errs), m_mustRunProcessors always runs every member.
#include <list>
#include <memory>
#include <string>

#include "framework/CProcessor.h"

class VYR3D_SKELETON_API CProcessorGroup : public CProcessor {
public:
    using ProcessorList = std::list<std::shared_ptr<CProcessor>>;

    explicit CProcessorGroup(std::string description);
    CProcessorGroup(const CProcessorGroup&) = default;
    CProcessorGroup& operator=(const CProcessorGroup&) = default;
    ~CProcessorGroup() override;

    // Initialises the group, then every member not yet initialised (a member's -4 counts as done).
    EReturnCode Init() override;
    // Terminates, resets or configures every member; the group's own flag stays.
    EReturnCode Terminate() override;
    EReturnCode Reset() override;
    EReturnCode Configure(std::shared_ptr<CConfiguration> configuration) override;
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    // The stop-at-first list, then the must-run list; the first list's code when not 0.
    virtual EReturnCode ProcessFrameData(std::shared_ptr<CFrameData> frame);

protected:
    // Members are run from a copy of the list, so each stays alive while it is called.
    EReturnCode RunProcessorList(ProcessorList processors, std::shared_ptr<CFrameData> frame, bool stopOnFailure);

    ProcessorList m_processors;
    ProcessorList m_mustRunProcessors;

private:
    EReturnCode InitProcessorsList(ProcessorList processors);
    void TerminateProcessorsList(ProcessorList processors);
    void ResetProcessorsList(ProcessorList processors);
    void ConfigureProcessorsList(ProcessorList processors, const std::shared_ptr<CConfiguration>& configuration);

    static ILoggerPointer s_logger;
};
