/*
 * Gives tests a CProcessor whose steps append "name.step" to a shared log and return the codes
 * given at construction. Several processors can write to one CallLog, so the order of its entries
 * shows the order in which a caller ran their steps. UpdateWithOutput also changes the current
 * frame record and then raises an atomic counter, which WaitDone polls from the test's own thread.
 */
#pragma once
// A processor whose three steps return scripted codes and leave a trace.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/CFrameData.h"
#include "framework/CProcessor.h"

// Both methods hold the mutex, and Get returns a copy, so a test can walk the entries while other
// threads still add to them.
struct CallLog {
    std::mutex lock;
    std::vector<std::string> calls;
    void Add(std::string s)
    {
        std::lock_guard<std::mutex> g(lock);
        calls.push_back(std::move(s));
    }
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> g(lock);
        return calls;
    }
};

class FakeProcessor : public CProcessor {
public:
    // The base class is initialised before the members, so it receives name before m_name moves it
    // away.
    FakeProcessor(std::string name, std::shared_ptr<CallLog> log, EReturnCode process = RC_OK,
                  EReturnCode input = RC_OK, EReturnCode output = RC_OK)
        : CProcessor(name), m_name(std::move(name)), m_log(std::move(log)), m_process(process), m_input(input),
          m_output(output)
    {
    }

    EReturnCode Init() override
    {
        // Counted before the scripted result is looked at, so failed attempts count too.
        ++m_initCalls;
        if (m_initResult != RC_OK) {
            return m_initResult;
        }
        return CProcessor::Init();
    }
    EReturnCode Reset() override
    {
        m_log->Add(m_name + ".reset");
        return RC_OK;
    }
    EReturnCode Configure(std::shared_ptr<CConfiguration> configuration) override
    {
        // Keeps the bare address for comparison and takes no share in the ownership.
        m_configured = configuration.get();
        return RC_OK;
    }
    EReturnCode GetInput() override
    {
        m_log->Add(m_name + ".in");
        return m_input;
    }
    EReturnCode Process() override
    {
        m_log->Add(m_name + ".process");
        if (m_delay.count() > 0) {
            std::this_thread::sleep_for(m_delay);
        }
        m_thread = std::this_thread::get_id();
        return m_process;
    }
    EReturnCode UpdateWithOutput() override
    {
        m_log->Add(m_name + ".out");
        // The output reaches the frame record.
        m_currentFrameData->m_skeletonCount += 1;
        // Raised after the record is changed, so a thread that sees the new count also sees the
        // new m_skeletonCount.
        ++m_done;
        return m_output;
    }

    // Waits (at most five seconds) until n frames have been written back.
    bool WaitDone(int n) const
    {
        for (int i = 0; i < 5000 && m_done.load() < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Read again after the loop, so a count reached during the last nap still gives true.
        return m_done.load() >= n;
    }

    std::shared_ptr<CFrameData> Current() const { return m_currentFrameData; }
    std::shared_ptr<CFrameData> Previous() const { return m_previousFrameData; }
    uint32_t FrameId() const { return m_currentFrameId; }

    std::string m_name;
    std::shared_ptr<CallLog> m_log;
    EReturnCode m_process;
    EReturnCode m_input;
    EReturnCode m_output;
    EReturnCode m_initResult = RC_OK;
    int m_initCalls = 0;
    CConfiguration* m_configured = nullptr;
    std::chrono::milliseconds m_delay{0};
    std::thread::id m_thread;
    std::atomic<int> m_done{0};
};
