#pragma once
// Base of the stages that read one input record and write into a ring of output records. With
// the multithreaded engine the ring has three records, so an output is rewritten only three
// frames later, while the worker may still read it through an older frame record.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CProcessor.h"
#include "framework/TypeName.h"
#include "infra/CConfig.h"

template <class In, class Out>
class CCyclicProcessor : public CProcessor {
public:
    static constexpr int32_t MAX_NUM_OF_OUTPUTS = 3;

    CCyclicProcessor& operator=(const CCyclicProcessor& other) = default;
    ~CCyclicProcessor() override = default;

    // Advances the ring (the first frame uses output 1 of three), then runs the stage.
    EReturnCode Process() override
    {
        ++m_currentOutput;
        if (m_currentOutput == m_numOfOutputs) {
            m_currentOutput = 0;
        }
        return DoProcess();
    }

    int32_t NumberOfOutputs() const { return m_numOfOutputs; }
    int32_t CurrentOutputIndex() const { return m_currentOutput; }

protected:
    explicit CCyclicProcessor(std::string description) : CProcessor(std::move(description))
    {
        const std::string where = "CCyclicProcessor<" + TypeName<In>() + ", " + TypeName<Out>() + ">::CCyclicProcessor";
        CConfig& config = CConfig::GetInstance();
        const bool multiThreaded = config.GetBoolean(L"/Skeleton/Initialization/UseMultithreadedEngine");
        if (config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_LOG_AS(s_logger, LogLevel::Error, where, "Failed reading INITIALIZATION_USE_MULTITHREADED_ENGINE");
        }
        VYR_LOG_AS(s_logger, LogLevel::Info, where, "m_multiThreadedEngine = " << (multiThreaded ? "true" : "false"));
        m_numOfOutputs = multiThreaded ? MAX_NUM_OF_OUTPUTS : 1;
    }
    CCyclicProcessor(const CCyclicProcessor&) = default;

    virtual EReturnCode DoProcess() = 0;

    In& Inputs() { return m_input; }
    Out& Outputs() { return m_outputs[m_currentOutput]; }
    // The record the run before wrote: the current one itself when the ring has one record.
    Out& PreviousOutputs() { return m_outputs[(m_currentOutput + m_numOfOutputs - 1) % m_numOfOutputs]; }
    Out& OutputAt(int32_t index) { return m_outputs[index]; }

private:
    In m_input;
    Out m_outputs[MAX_NUM_OF_OUTPUTS];
    int32_t m_numOfOutputs = 1;
    int32_t m_currentOutput = 0;

    // One logger name for every instantiation.
    static inline ILoggerPointer s_logger =
        LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CCyclicProcessor");
};
