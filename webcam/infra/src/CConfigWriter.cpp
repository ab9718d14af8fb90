#include "infra/CConfigWriter.h"

#include <pugixml.hpp>

#include <cstdio>
#include <locale>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "infra/WideText.h"

CConfigWriter* CConfigWriter::s_instance = nullptr;
ILoggerPointer CConfigWriter::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dInfra.CConfigWriter");

namespace {
// Comments and the declaration are kept; character references are decoded so that saving
// escapes them again instead of doubling them ("&amp;" must not become "&amp;amp;"); CDATA,
// processing instructions and the document type are kept so that a write loses nothing.
constexpr unsigned kEditParseOptions = pugi::parse_comments | pugi::parse_declaration | pugi::parse_escapes |
                                       pugi::parse_cdata | pugi::parse_pi | pugi::parse_doctype;

// The param that sets the key below `node`. An area element may appear more than once under
// the same parent (the store reads them all), so every element of each name is searched.
pugi::xml_node FindParam(pugi::xml_node node, const std::vector<std::string>& parts, size_t depth) {
    if (depth + 1 == parts.size()) return node.find_child_by_attribute("name", parts.back().c_str());
    for (pugi::xml_node area : node.children(parts[depth].c_str())) {
        if (pugi::xml_node param = FindParam(area, parts, depth + 1)) return param;
    }
    return {};
}

std::vector<std::string> Utf8Parts(const std::vector<std::wstring>& parts) {
    std::vector<std::string> out;
    out.reserve(parts.size());
    for (const std::wstring& part : parts) out.push_back(WideToUtf8(part));
    return out;
}
}  // namespace

CConfigWriter* CConfigWriter::GetInstance() {
    static std::once_flag once;
    std::call_once(once, [] { s_instance = new (std::nothrow) CConfigWriter; });
    return s_instance;
}

CConfigWriter::CConfigWriter() : m_fileNames(ConfigFileNames()) {}

CConfigWriter::~CConfigWriter() = default;

bool CConfigWriter::WriteToConfig(const std::wstring& key, const wchar_t* value) {
    return ChangeValueInFile(key, value != nullptr ? std::wstring(value) : std::wstring());
}

bool CConfigWriter::WriteToConfig(const std::wstring& key, const std::wstring& value) {
    return ChangeValueInFile(key, value);
}

bool CConfigWriter::WriteToConfig(const std::wstring& key, int32_t value) {
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return ChangeValueInFile(key, text.str());
}

bool CConfigWriter::WriteToConfig(const std::wstring& key, float value) {
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return ChangeValueInFile(key, text.str());
}

bool CConfigWriter::WriteToConfig(const std::wstring& key, bool value) {
    return ChangeValueInFile(key, value ? L"true" : L"false");
}

bool CConfigWriter::foundInFile(_variableValueOrigin origin, const std::vector<std::wstring>& parts) {
    pugi::xml_document doc;
    if (parts.empty() || !doc.load_file(m_fileNames[origin].c_str())) return false;
    return static_cast<bool>(FindParam(doc.child("configuration"), Utf8Parts(parts), 0));
}

bool CConfigWriter::ChangeValueInFile(const std::wstring& key, const std::wstring& value) {
    const std::vector<std::wstring> parts = SplitWstring(key, L"/");
    if (parts.empty()) {
        VYR_ERROR(s_logger, "Key without a name part: \"" << WstringToString(key) << "\"");
        return false;
    }
    pugi::xml_document doc;
    std::string chosen;
    if (doc.load_file(m_fileNames[ORIGIN_DEV_FILE].c_str(), kEditParseOptions)) {
        chosen = m_fileNames[ORIGIN_DEV_FILE];
    } else if (doc.load_file(m_fileNames[ORIGIN_SPEC_FILE].c_str(), kEditParseOptions) &&
               foundInFile(ORIGIN_SPEC_FILE, parts)) {
        chosen = m_fileNames[ORIGIN_SPEC_FILE];
        VYR_INFO(s_logger, kLogMiddleLayerEdited);
    } else if (doc.load_file(m_fileNames[ORIGIN_BASE_FILE].c_str(), kEditParseOptions)) {
        chosen = m_fileNames[ORIGIN_BASE_FILE];
        VYR_INFO(s_logger, kLogBaseEdited);
    } else {
        VYR_WARNING(s_logger, "Failed to load any xml file for changing");
        return false;
    }

    pugi::xml_node node = doc.child("configuration");
    if (!node) {
        doc.append_child(pugi::node_comment).set_value("This is the tree roots");
        node = doc.append_child("configuration");
    }
    const std::vector<std::string> names = Utf8Parts(parts);
    const std::string text = WideToUtf8(value);
    if (pugi::xml_node param = FindParam(node, names, 0)) {
        // A param that lacks its value attribute gets one: the write must land.
        pugi::xml_attribute attr = param.attribute("value");
        if (!attr) attr = param.append_attribute("value");
        attr.set_value(text.c_str());
    } else {
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            pugi::xml_node next = node.child(names[i].c_str());
            node = next ? next : node.append_child(names[i].c_str());
        }
        pugi::xml_node added = node.append_child("param");
        added.append_attribute("name").set_value(names.back().c_str());
        added.append_attribute("value").set_value(text.c_str());
    }

    // Saved beside the file and moved over it, so a failed save leaves the file as it was.
    const std::string temporary = chosen + ".tmp";
    if (!doc.save_file(temporary.c_str(), "\t", pugi::format_indent, pugi::encoding_utf8) ||
        std::rename(temporary.c_str(), chosen.c_str()) != 0) {
        std::remove(temporary.c_str());
        VYR_ERROR(s_logger, "Failed to save " << chosen);
        return false;
    }
    if (!CConfig::GetInstance().Refresh(key)) {
        VYR_ERROR(s_logger, "CConfig::Refresh returned false!");
        return false;
    }
    return true;
}
