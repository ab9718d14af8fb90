#include "infra/CConfiguration.h"

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CConfiguration::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dImage.CConfiguration");

namespace {
template <typename T>
T Read(const std::map<std::string, T>& map, const std::string& key, const T& defaultValue, const char* where,
       const ILoggerPointer& logger) {
    auto it = map.find(key);
    if (it != map.end()) {
        VYR_LOG_AS(logger, LogLevel::Debug, where,
                   "Found key " << key << " in configuration. Returning value " << it->second);
        return it->second;
    }
    VYR_LOG_AS(logger, LogLevel::Debug, where,
               "Cannot find key " << key << " in configuration. Returning default value " << defaultValue);
    return defaultValue;
}
}  // namespace

CConfiguration::CConfiguration() = default;

CConfiguration::CConfiguration(const CConfiguration& other) = default;

CConfiguration& CConfiguration::operator=(const CConfiguration& other) {
    if (this != &other) {
        m_integers = other.m_integers;
        m_floats = other.m_floats;
        m_booleans = other.m_booleans;
        m_strings = other.m_strings;
    }
    return *this;
}

CConfiguration::~CConfiguration() = default;

int32_t CConfiguration::ReadInteger(const std::string& key, int32_t defaultValue) const {
    return Read(m_integers, key, defaultValue, "CConfiguration::ReadInteger", s_logger);
}

float CConfiguration::ReadFloat(const std::string& key, float defaultValue) const {
    return Read(m_floats, key, defaultValue, "CConfiguration::ReadFloat", s_logger);
}

bool CConfiguration::ReadBoolean(const std::string& key, bool defaultValue) const {
    return Read(m_booleans, key, defaultValue, "CConfiguration::ReadBoolean", s_logger);
}

std::string CConfiguration::ReadString(const std::string& key, const std::string& defaultValue) const {
    return Read(m_strings, key, defaultValue, "CConfiguration::ReadString", s_logger);
}
