#pragma once
// Named settings handed to a component instead of the configuration store; reads fall back
// to the caller's default.
#include <cstdint>
#include <map>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "infra/InfraExport.h"

class VYR3D_INFRA_API CConfiguration {
public:
    CConfiguration();
    CConfiguration(const CConfiguration& other);
    CConfiguration& operator=(const CConfiguration& other);
    virtual ~CConfiguration();

    int32_t ReadInteger(const std::string& key, int32_t defaultValue) const;
    float ReadFloat(const std::string& key, float defaultValue) const;
    bool ReadBoolean(const std::string& key, bool defaultValue) const;
    std::string ReadString(const std::string& key, const std::string& defaultValue) const;

    std::map<std::string, int32_t> m_integers;
    std::map<std::string, float> m_floats;
    std::map<std::string, bool> m_booleans;
    std::map<std::string, std::string> m_strings;

private:
    static ILoggerPointer s_logger;
};
