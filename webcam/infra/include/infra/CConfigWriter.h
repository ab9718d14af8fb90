#pragma once
// Writes one configuration value back into the configuration files and makes the store
// re-read it. Never creates a file: edits the development file when there is one, else the
// ConfigSpec.xml when it already sets the key, else the base file.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "infra/CConfig.h"
#include "infra/InfraExport.h"

class VYR3D_INFRA_API CConfigWriter {
public:
    // Created on the first call and kept for the life of the process; null only when no
    // memory could be had.
    static CConfigWriter* GetInstance();

    // True when a file was edited and saved and the store re-read the key's layer.
    bool WriteToConfig(const std::wstring& key, const wchar_t* value);
    bool WriteToConfig(const std::wstring& key, const std::wstring& value);
    bool WriteToConfig(const std::wstring& key, int32_t value);
    bool WriteToConfig(const std::wstring& key, float value);
    bool WriteToConfig(const std::wstring& key, bool value);

    // The info lines that say which file an edit went to.
    static constexpr const char* kLogMiddleLayerEdited = "Written to spec file";
    static constexpr const char* kLogBaseEdited = "Written to base file";

private:
    CConfigWriter();
    virtual ~CConfigWriter();

    bool foundInFile(_variableValueOrigin origin, const std::vector<std::wstring>& parts);
    bool ChangeValueInFile(const std::wstring& key, const std::wstring& value);

    std::map<_variableValueOrigin, std::string> m_fileNames;

    static CConfigWriter* s_instance;
    static ILoggerPointer s_logger;
};
