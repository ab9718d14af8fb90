#pragma once
// The webcam stack's configuration store: values by key path ("/Skeleton/Head/MarginSize"),
// layered development file over ConfigSpec.xml over base file over platform defaults over the
// in-code defaults.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "infra/InfraExport.h"

namespace pugi {
class xml_node;
}

// Origins of a value, in rising precedence.
enum _variableValueOrigin : int32_t {
    ORIGIN_CODE_DEFAULT = 0,
    ORIGIN_PLATFORM_DEFAULT = 1,
    ORIGIN_BASE_FILE = 2,
    ORIGIN_SPEC_FILE = 3,
    ORIGIN_DEV_FILE = 4,
};

constexpr int kConfigOriginCount = 5;

// File name of each origin, relative to the working directory; empty for the code layers.
VYR3D_INFRA_API std::map<_variableValueOrigin, std::string> ConfigFileNames();

class VYR3D_INFRA_API CConfig {
public:
    enum _lastRequestStatus : int32_t {
        STATUS_OK = 0,
        STATUS_BASE_FILE_ERROR = 1,
        STATUS_SPEC_FILE_ERROR = 2,
        STATUS_DEV_FILE_ERROR = 3,
        STATUS_NOT_FOUND = 4,
        STATUS_CONVERSION_FAILED = 5,
    };

    using Layer = std::map<std::wstring, std::wstring>;

    static CConfig& GetInstance();

    // Getters return 0, 0.0, false or empty when the key is missing or does not convert;
    // GetLastRequestError then tells why.
    int32_t GetInteger(const std::wstring& key);
    float GetFloat(const std::wstring& key);
    bool GetBoolean(const std::wstring& key);
    std::wstring GetWstring(const std::wstring& key);
    std::vector<std::wstring> GetWstringVector(const std::wstring& key);

    // The files' status when a file failed to load, else the last getter's.
    _lastRequestStatus GetLastRequestError() const;
    // Why the files failed to load, naming the file; empty when they loaded.
    std::string GetFilesErrorText() const;

    // Re-reads the highest file layer that holds the key. False when no file layer holds it
    // or the file no longer loads.
    bool Refresh(const std::wstring& key);

    // Rebuilds every layer: defaults, platform values, then the three files.
    void LoadValues();

    ~CConfig();
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

private:
    CConfig();

    bool ParseAllXMLFiles();
    bool ParseXMLFile(_variableValueOrigin origin);
    bool GetDataFromXmlTree(const pugi::xml_node& node, const std::wstring& path, _variableValueOrigin origin);

    // Finds the text in the highest layer holding the key and converts it; sets the status.
    template <typename T>
    bool GetValue(const std::wstring& key, T& value);

    static bool CheckValidity(const std::wstring& text, int32_t formSelector);
    static bool CheckValidity(const std::wstring& text, float formSelector);
    static bool CheckIfValidDecimal(const std::wstring& text);

    static bool WstringToValue(const std::wstring& text, int32_t& value);
    static bool WstringToValue(const std::wstring& text, float& value);
    static bool WstringToValue(const std::wstring& text, bool& value);
    static bool WstringToValue(const std::wstring& text, std::wstring& value);
    static bool WstringToValue(const std::wstring& text, std::vector<std::wstring>& value);

    std::array<Layer, kConfigOriginCount> m_variables;
    std::map<_variableValueOrigin, std::string> m_fileNames;
    std::atomic<_lastRequestStatus> m_lastRequestStatus{STATUS_OK};
    std::atomic<_lastRequestStatus> m_filesStatus{STATUS_OK};
    std::string m_filesError;   // why the files failed to load, under the layers' lock
    // Getters read the layers shared; LoadValues and Refresh rebuild them exclusively, so a
    // writer refreshing a file never races the engine threads reading values.
    mutable std::shared_mutex m_layersMutex;

    static ILoggerPointer s_logger;
};
