/*
 * Keeps configuration text in one map per origin and converts it to a type only when a getter
 * asks. Loading fills the code defaults first, then walks the base, spec and development XML
 * trees, checking each key against the layers already loaded. A getter searches from the
 * development layer down and stops at the first layer that holds the key. Loading and refreshing
 * hold the layer lock exclusively and getters share it, while the two status values are atomics
 * that can be read without it.
 */
#include "infra/CConfig.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <mutex>

#include "CPlatformDefaultParams.h"
#include "DefaultConfig.h"
#include "Vyr3dLogger/Logger.h"
#include "XmlNesting.h"
#include "infra/WideText.h"

ILoggerPointer CConfig::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dInfra.CConfig");

namespace {

// Accepts ASCII digits alone. The number conversions later narrow each character to its low byte,
// so U+0131 would turn into '1' if it got past this test.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The getter's own "not found" words, by result type.
const char* TypeWord(int32_t) { return "integer"; }
const char* TypeWord(float) { return "float"; }
const char* TypeWord(bool) { return "boolean"; }
const char* TypeWord(const std::wstring&) { return "wstring"; }
const char* TypeWord(const std::vector<std::wstring>&) { return "wstring"; }

}  // namespace

// Builds names such as "ConfigBase.xml" from prefix, word and extension. The code layers get empty
// names, which the trace line in GetValue prints as they are.
std::map<_variableValueOrigin, std::string> ConfigFileNames() {
    const char* const kPrefix = "Config";
    const char* const kExtension = "xml";
    auto name = [&](const char* word) { return std::string(kPrefix) + word + "." + kExtension; };
    return {{ORIGIN_CODE_DEFAULT, ""},
            {ORIGIN_PLATFORM_DEFAULT, ""},
            {ORIGIN_BASE_FILE, name("Base")},
            {ORIGIN_SPEC_FILE, name("Spec")},
            {ORIGIN_DEV_FILE, name("Dev")}};
}

CConfig& CConfig::GetInstance() {
    // Built on the first call, which also reads the files, so the working directory must be set by
    // then. The language makes concurrent first calls wait for the one construction.
    static CConfig instance;
    return instance;
}

// The file names must be in place before the body runs, since LoadValues looks them up while
// parsing.
CConfig::CConfig() : m_fileNames(ConfigFileNames()) { LoadValues(); }

CConfig::~CConfig() = default;

void CConfig::LoadValues() {
    // Held for the whole rebuild, so readers see the old values or the finished new ones, never a
    // half-filled layer. The parsing methods take no lock themselves and rely on their caller
    // holding this one, which cannot be locked twice by one thread.
    std::unique_lock<std::shared_mutex> lock(m_layersMutex);
    // The layers must start empty, because the tree walk rejects a key that its layer already
    // holds.
    for (Layer& layer : m_variables) layer.clear();
    CPlatformDefaultParams platform(m_variables[ORIGIN_PLATFORM_DEFAULT]);
    // Filled before the files are parsed, since a file parameter without a code default is
    // refused.
    Layer& defaults = m_variables[ORIGIN_CODE_DEFAULT];
    for (size_t i = 0; i < kDefaultConfigKeyCount; ++i) {
        defaults.emplace(kDefaultConfigKeys[i].key, kDefaultConfigKeys[i].value);   // never replaces
    }
    // A failure is logged, not thrown. The defaults and whatever was read before the failure stay
    // available to the getters.
    if (!ParseAllXMLFiles()) VYR_ERROR(s_logger, "One of the XML files is corrupted");
}

bool CConfig::ParseAllXMLFiles() {
    const struct {
        _variableValueOrigin origin;
        _lastRequestStatus failure;
    } kFiles[] = {{ORIGIN_BASE_FILE, STATUS_BASE_FILE_ERROR},
                  {ORIGIN_SPEC_FILE, STATUS_SPEC_FILE_ERROR},
                  {ORIGIN_DEV_FILE, STATUS_DEV_FILE_ERROR}};
    // Base comes before spec because spec keys are checked against the base layer. The first
    // failure ends the loop: with a corrupted base file the status is STATUS_BASE_FILE_ERROR, and
    // the spec and development files are not read.
    for (const auto& f : kFiles) {
        if (!ParseXMLFile(f.origin)) {
            m_filesStatus = f.failure;
            return false;
        }
    }
    m_filesStatus = STATUS_OK;
    m_filesError.clear();
    return true;
}

// Loads one file into the layer of its origin, which the caller has emptied. On failure it leaves
// the reason in m_filesError, but setting m_filesStatus is left to ParseAllXMLFiles.
bool CConfig::ParseXMLFile(_variableValueOrigin origin) {
    const std::string& name = m_fileNames[origin];
    const bool known = origin == ORIGIN_BASE_FILE || origin == ORIGIN_SPEC_FILE || origin == ORIGIN_DEV_FILE;
    if (!known) {
        VYR_FATAL(s_logger, "Unknown origin");
        return false;
    }
    // The probe separates a file that cannot be opened from one that is malformed, as load_file
    // reports failure for both. The first case is no error: the layer stays empty and lower layers
    // answer.
    if (FILE* probe = std::fopen(name.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        if (origin == ORIGIN_DEV_FILE) {
            VYR_INFO(s_logger, "No development configuration file");
        } else {
            VYR_WARNING(s_logger, "Configuration file " << name << " wasn't found");
        }
        return true;
    }
    pugi::xml_document doc;
    if (const pugi::xml_parse_result parsed = doc.load_file(name.c_str(), pugi::parse_default, pugi::encoding_auto);
        !parsed) {
        if (origin == ORIGIN_DEV_FILE) {
            VYR_ERROR(s_logger, "Development configuration file is corrupted");
        } else {
            VYR_ERROR(s_logger, "Configuration file " << name << " is corrupted");
        }
        m_filesError = "Configuration file " + name + " is corrupted: " + parsed.description() + " at byte " +
                       std::to_string(parsed.offset);
        return false;
    }
    // The tree walk below recurses once per level.
    if (infra::NestsDeeperThan(doc, infra::kXmlMaxNesting)) {
        m_filesError = "Configuration file " + name + " nests elements deeper than " +
                       std::to_string(infra::kXmlMaxNesting) + " levels";
        VYR_ERROR(s_logger, m_filesError);
        return false;
    }
    // The root's own name is not part of a key, so the path starts empty. Without a root element,
    // child() returns a null node, which the walk reports as an error.
    return GetDataFromXmlTree(doc.child("configuration"), L"", origin);
}

// Walks the tree depth first and stores each param leaf under its path. A param named MarginSize
// inside Skeleton and Head gets the key "/Skeleton/Head/MarginSize". False stops the whole walk,
// while entries stored before that point remain in the layer.
bool CConfig::GetDataFromXmlTree(const pugi::xml_node& node, const std::wstring& path, _variableValueOrigin origin) {
    if (!node) {
        m_filesError = "No configuration root to the xml tree in file " + m_fileNames[origin];
        VYR_ERROR(s_logger, m_filesError);
        return false;
    }
    if (node.first_child()) {
        for (pugi::xml_node child : node.children()) {
            // Only a node with children adds its name to the path. A leaf gets its parent's path,
            // because a param's last key part comes from its name attribute.
            const std::wstring childPath =
                child.first_child() ? path + L"/" + Utf8ToWide(child.name()) : path;
            if (!GetDataFromXmlTree(child, childPath, origin)) return false;
        }
        return true;
    }
    const std::wstring name = Utf8ToWide(node.name());
    // An element with no children that is not a param holds no value, so it gets a warning and the
    // walk goes on.
    if (name != L"param") {
        VYR_WARNING(s_logger, WstringToString(path + L"/" + name) << " is a path without any parameters.");
        return true;
    }
    const std::wstring key = path + L"/" + Utf8ToWide(node.attribute("name").value());
    const std::string& fileName = m_fileNames[origin];
    // The code defaults serve as the list of permitted keys, so a misspelt key fails the file
    // instead of being stored where no getter would look.
    if (m_variables[ORIGIN_CODE_DEFAULT].count(key) == 0) {
        VYR_ERROR(s_logger, "There is a parameter in the xml file " << fileName << " that doesn't have a default value"
                                                                    << '\t' << " or  in the code: " << WstringToString(key));
        m_filesError = "Configuration file " + fileName + " holds a parameter that has no default value: " +
                       WstringToString(key);
        return false;
    }
    Layer& layer = m_variables[origin];
    if (layer.count(key) != 0) {
        m_filesError = "There is a parameter in the xml file " + fileName + " that is defined twice: " + WstringToString(key);
        VYR_ERROR(s_logger, m_filesError);
        return false;
    }
    // A spec file may only override what the base file sets. If the base file is absent its layer
    // is empty, and any parameter in the spec file fails here. The development file is held only
    // to the code defaults.
    if (origin == ORIGIN_SPEC_FILE && m_variables[ORIGIN_BASE_FILE].count(key) == 0) {
        m_filesError = "There is a parameter in " + fileName + " that isn't defined in " + m_fileNames[ORIGIN_BASE_FILE] +
                       ": " + WstringToString(key);
        VYR_ERROR(s_logger, m_filesError);
        return false;
    }
    // pugixml gives an empty string for an absent attribute, so a param without a value is stored
    // as empty text. It still hides lower layers, and a numeric getter then reports a failed
    // conversion.
    layer.emplace(key, Utf8ToWide(node.attribute("value").value()));
    return true;
}

template <typename T>
bool CConfig::GetValue(const std::wstring& key, T& value) {
    std::shared_lock<std::shared_mutex> lock(m_layersMutex);
    // Origins double as array indexes in rising precedence, so counting down from 4 to 0 meets the
    // strongest layer first. With 5 in the base file and 7 in the development file, the result is
    // 7.
    for (int origin = ORIGIN_DEV_FILE; origin >= ORIGIN_CODE_DEFAULT; --origin) {
        const Layer& layer = m_variables[origin];
        auto it = layer.find(key);
        if (it == layer.end()) continue;
        // find, not operator[]: readers share the lock, so they must not insert.
        const auto name = m_fileNames.find(static_cast<_variableValueOrigin>(origin));
        VYR_TRACE(s_logger, "Parsing parameter: " << WstringToString(key) << " from: "
                                                  << (name != m_fileNames.end() ? name->second : std::string()));
        if (WstringToValue(it->second, value)) {
            VYR_TRACE(s_logger, "Conversion of the parameter's value was successful");
            m_lastRequestStatus = STATUS_OK;
            return true;
        }
        VYR_ERROR(s_logger, "Failed to convert the value of variable: " << WstringToString(key)
                                                                        << ". Value: " << WstringToString(it->second));
        m_lastRequestStatus = STATUS_CONVERSION_FAILED;
        return false;   // a lower layer is never consulted once a higher one holds the key
    }
    m_lastRequestStatus = STATUS_NOT_FOUND;
    return false;
}

// Generates one getter per type. The type of value picks both the WstringToValue overload and the
// word in the message. GetValue has already set the status when the neutral value is returned, so
// a caller can tell a stored 0 from a failure.
#define VYR_CONFIG_GETTER(Type, Name, Neutral)                                                            \
    Type CConfig::Name(const std::wstring& key) {                                                         \
        Type value{};                                                                                     \
        if (GetValue(key, value)) return value;                                                           \
        VYR_FATAL(s_logger, "Didn't find the " << TypeWord(value)                                         \
                                               << " variable in any of the configuration files or the defaults: " \
                                               << WstringToString(key));                                  \
        return Neutral;                                                                                   \
    }

VYR_CONFIG_GETTER(int32_t, GetInteger, 0)
VYR_CONFIG_GETTER(float, GetFloat, 0.0f)
VYR_CONFIG_GETTER(bool, GetBoolean, false)
VYR_CONFIG_GETTER(std::wstring, GetWstring, std::wstring())
VYR_CONFIG_GETTER(std::vector<std::wstring>, GetWstringVector, std::vector<std::wstring>())
#undef VYR_CONFIG_GETTER

std::string CConfig::GetFilesErrorText() const {
    // The error text is a plain string that loading rewrites under the exclusive lock, so it must
    // be copied under the shared one.
    std::shared_lock<std::shared_mutex> lock(m_layersMutex);
    return m_filesStatus != STATUS_OK ? m_filesError : std::string();
}

CConfig::_lastRequestStatus CConfig::GetLastRequestError() const {
    // A file failure hides the getters' results: after a corrupted spec file, even a successful
    // GetInteger leaves STATUS_SPEC_FILE_ERROR here until a later LoadValues succeeds.
    const _lastRequestStatus files = m_filesStatus;
    return files != STATUS_OK ? files : m_lastRequestStatus.load();
}

bool CConfig::Refresh(const std::wstring& key) {
    std::unique_lock<std::shared_mutex> lock(m_layersMutex);
    // Tries the strongest file first and re-reads just the one that supplies the key's current
    // value. A key known only from the code or platform defaults falls through to false.
    for (_variableValueOrigin origin : {ORIGIN_DEV_FILE, ORIGIN_SPEC_FILE, ORIGIN_BASE_FILE}) {
        if (m_variables[origin].count(key) == 0) continue;
        // Without this, the first parameter read again would be rejected as defined twice.
        m_variables[origin].clear();
        // The files' reason goes with their status, which a refresh leaves as the load set it.
        const std::string filesError = m_filesError;
        if (ParseXMLFile(origin)) return true;
        m_filesError = filesError;
        VYR_ERROR(s_logger, "Parameter: " << WstringToString(key) << " not found in file: " << static_cast<int>(origin));
        return false;
    }
    return false;
}

// The unnamed second parameter only selects the overload. Allows an optional minus and then
// digits: "-12" and "007" pass, while "-", "+5" and " 5" fail. Range is left to the conversion.
bool CConfig::CheckValidity(const std::wstring& text, int32_t) {
    if (text.empty()) return false;
    size_t i = 0;
    if (text[0] == L'-') {
        if (text.size() < 2) return false;
        i = 1;
    }
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

bool CConfig::CheckValidity(const std::wstring& text, float) {
    if (CheckIfValidDecimal(text)) return true;
    VYR_LOG_AS(s_logger, LogLevel::Error, "CConfig::CheckValidity", WstringToString(text) << " isn't a valid float");
    return false;
}

// Needs an integer before the point, while the digits after it may be missing: "3", "-0.5" and
// "3." pass, but ".5", "-.5" and "1e5" do not.
bool CConfig::CheckIfValidDecimal(const std::wstring& text) {
    if (text.empty()) return false;
    const size_t point = text.find(L'.');
    if (point == std::wstring::npos) return CheckValidity(text, int32_t{0});
    if (!CheckValidity(text.substr(0, point), int32_t{0})) return false;
    for (size_t i = point + 1; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

bool CConfig::WstringToValue(const std::wstring& text, int32_t& value) {
    if (!CheckValidity(text, int32_t{0})) return false;
    const std::string narrow = WstringToString(text);
    int32_t parsed = 0;
    // The form check sets no limit on length, so 2147483648 gets this far and is refused by
    // from_chars. The caller's value is assigned only after the whole text has converted.
    auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
    if (ec != std::errc() || end != narrow.data() + narrow.size()) return false;   // out of 32-bit range
    value = parsed;
    VYR_LOG_AS(s_logger, LogLevel::Trace, "CConfig::WstringToNumber", "Value of parameter: " << value);
    return true;
}

bool CConfig::WstringToValue(const std::wstring& text, float& value) {
    if (!CheckValidity(text, 0.0f)) return false;
    const std::string narrow = WstringToString(text);
    float parsed = 0.0f;
    auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
    if (ec != std::errc() || end != narrow.data() + narrow.size()) return false;   // beyond float range
    value = parsed;
    VYR_LOG_AS(s_logger, LogLevel::Trace, "CConfig::WstringToNumber", "Value of parameter: " << value);
    return true;
}

bool CConfig::WstringToValue(const std::wstring& text, bool& value) {
    // Blanks around the word are ignored, unlike in the number conversions. Other spellings, such
    // as "TRUE" or "1", fail.
    const std::wstring word = TrimWstring(text);
    if (word == L"True" || word == L"true") {
        value = true;
    } else if (word == L"False" || word == L"false") {
        value = false;
    } else {
        return false;
    }
    VYR_TRACE(s_logger, "Value of parameter: " << (value ? "true" : "false"));
    return true;
}

// Cannot fail, so an empty stored value comes back as empty text with STATUS_OK.
bool CConfig::WstringToValue(const std::wstring& text, std::wstring& value) {
    value = TrimWstring(text);
    VYR_TRACE(s_logger, "Value of parameter: " << WstringToString(value));
    return true;
}

bool CConfig::WstringToValue(const std::wstring& text, std::vector<std::wstring>& value) {
    // "1, 2,,3" gives the three pieces "1", "2" and "3", whereas a blank between two commas gives
    // an empty piece.
    value = SplitWstring(text, L",");
    VYR_TRACE(s_logger, "Value of parameter: " << WstringToString(text));
    return true;
}
