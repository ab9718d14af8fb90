/*
 * Declares the sink that stores log lines in memory for LogCapture, which reads them back as
 * copies.
 */
#pragma once
#include <spdlog/sinks/base_sink.h>

#include <mutex>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"

struct LogCapture::Sink final : spdlog::sinks::base_sink<std::mutex> {
    std::vector<LogCapture::Record> Snapshot();
    void Clear();

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    /* Guards m_records in Snapshot and Clear too, which do not take the base sink's mutex. */
    std::mutex m_recordsMutex;
    std::vector<LogCapture::Record> m_records;
};
