/*
 * Creates the process's loggers and sends all their lines through one shared dist sink. A new
 * configuration or capture changes what that sink forwards to and pushes a fresh level into each
 * logger, so loggers already handed out follow without their holders doing anything. The
 * launcher's mutex guards the logger map, settings and capture; LevelFor and Apply do not lock it
 * themselves.
 */
#include "LauncherImpl.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>

#include "CaptureSink.h"

namespace {
// Lines read "[time] [thread] [level] [logger] Class::Method: text", with this library's
// level words (spdlog's own say "warn" and "critical").
const char* const kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%t] [%*] [%n] %v";

class LevelWord final : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        // Indexed by spdlog's level number, so the order must match its enum: warn is 3 and prints
        // "warning".
        static const char* const kWords[] = {"trace", "debug", "info", "warning", "error", "fatal", "off"};
        const auto index = static_cast<size_t>(msg.level);
        const char* word = index < 7 ? kWords[index] : "?";
        dest.append(word, word + std::char_traits<char>::length(word));
    }
    // Copying a pattern_formatter clones its custom flags, so this must return a new object of the
    // same type.
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelWord>(); }
};

// Any text other than the three known words is taken as a file path; the file sink throws when it
// cannot open it.
spdlog::sink_ptr MakeOutput(const std::string& output) {
    spdlog::sink_ptr sink;
    if (output == "stderr") {
        sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    } else if (output == "stdout") {
        sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    } else if (output == "none") {
        sink = std::make_shared<spdlog::sinks::null_sink_mt>();
    } else {
        // False means the file is not truncated, so earlier lines stay.
        sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(output, false);
    }
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    // The flag has to be added before the pattern is set, because set_pattern compiles the pattern
    // with the flags known at that moment.
    formatter->add_flag<LevelWord>('*').set_pattern(kPattern);
    sink->set_formatter(std::move(formatter));
    return sink;
}
}  // namespace

// Members are initialised in declaration order, so config must stay declared before output, which
// reads its default here.
LoggerLauncher::Impl::Impl()
    : dist(std::make_shared<spdlog::sinks::dist_sink_mt>()), output(MakeOutput(config.output)) {
    dist->set_sinks({output});
}

// An active capture overrides every configured rule, so tests see lines that the configuration
// would drop.
LogLevel LoggerLauncher::Impl::LevelFor(const std::string& name) const {
    return capture ? captureThreshold : config.LevelFor(name);
}

void LoggerLauncher::Impl::Apply() {
    if (capture) {
        dist->set_sinks({capture});
    } else {
        dist->set_sinks({output});
    }
    for (auto& [name, logger] : loggers) logger->SetLevel(LevelFor(name));
}

LoggerLauncher::LoggerLauncher() : m_impl(new Impl) {}

LoggerLauncher& LoggerLauncher::GetInstance() {
    // Built on first use, from whichever library's static initialiser asks first, and never
    // destroyed: loggers held in other libraries' statics stay valid through process exit.
    static LoggerLauncher* const instance = new LoggerLauncher;
    return *instance;
}

ILogger* LoggerLauncher::CreateLogger(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->loggers.find(name);
    if (it != m_impl->loggers.end()) return it->second;
    // A logger created during a capture starts at the capture's threshold; the Apply at the end of
    // the capture gives it its configured level.
    auto* logger = new SpdLogger(name, m_impl->dist, m_impl->LevelFor(name));
    m_impl->loggers.emplace(name, logger);
    return logger;
}

bool LoggerLauncher::HasLogger(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->loggers.count(name) != 0;
}

bool LoggerLauncher::Configure(const std::string& fileName) {
    std::string error;
    std::optional<LoggerConfig> config = LoggerConfig::Load(fileName, error);
    if (!config) {
        std::fprintf(stderr, "Vyr3dLogger: configuration not applied: %s\n", error.c_str());
        return false;
    }
    // The new output is opened before anything shared changes, so a failure leaves the settings in
    // force untouched.
    spdlog::sink_ptr output;
    try {
        output = MakeOutput(config->output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Vyr3dLogger: cannot open log output %s: %s\n", config->output.c_str(), e.what());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->config = std::move(*config);
    m_impl->output = std::move(output);
    // During a capture the new settings are only stored; they take effect once the outermost
    // capture ends.
    m_impl->Apply();
    return true;
}

bool InitLogger(const std::string& fileName) {
    return LoggerLauncher::GetInstance().Configure(fileName);
}
