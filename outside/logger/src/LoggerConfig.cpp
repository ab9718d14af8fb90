/*
 * Reads logging settings from an XML file and decides which level applies to a logger name. Load
 * is all or nothing: an unknown level or a nameless rule rejects the whole file, so a caller never
 * gets half of a configuration. A root attribute that is absent leaves its default in place.
 */
#include "LoggerConfig.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

// Ignores case but not spaces: "WARN" gives Warning, while " info" gives nullopt.
std::optional<LogLevel> ParseLogLevel(const std::string& text) {
    std::string t = text;
    // The unsigned char parameter matters, as tolower is undefined for negative char values.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    static const struct {
        const char* name;
        LogLevel level;
    } kNames[] = {{"trace", LogLevel::Trace}, {"debug", LogLevel::Debug},
                  {"info", LogLevel::Info},   {"warning", LogLevel::Warning},
                  {"warn", LogLevel::Warning}, {"error", LogLevel::Error},
                  {"fatal", LogLevel::Fatal}, {"off", LogLevel::Off}};
    for (const auto& n : kNames) {
        if (t == n.name) return n.level;
    }
    return std::nullopt;
}

LogLevel LoggerConfig::LevelFor(const std::string& loggerName) const {
    // The longest matching rule wins: an exact name, or a prefix followed by '.'.
    const Rule* best = nullptr;
    for (const Rule& r : rules) {
        // The dot check stops a rule from covering names that merely start alike: "Vyr3dInfra"
        // covers "Vyr3dInfra.X" but not "Vyr3dInfraX".
        bool match = loggerName == r.name ||
                     (loggerName.size() > r.name.size() && loggerName.compare(0, r.name.size(), r.name) == 0 &&
                      loggerName[r.name.size()] == '.');
        // Two matching rules of equal length must have the same name, and >= lets the later one in
        // the file win.
        if (match && (best == nullptr || r.name.size() >= best->name.size())) best = &r;
    }
    return best != nullptr ? best->level : rootLevel;
}

std::optional<LoggerConfig> LoggerConfig::Load(const std::string& fileName, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_file(fileName.c_str());
    // A file that cannot be opened also ends here, with the reason in the parse result.
    if (!parsed) {
        error = fileName + ": " + parsed.description() + " at offset " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("logging");
    if (!root) {
        error = fileName + ": no <logging> root element";
        return std::nullopt;
    }
    LoggerConfig config;
    if (pugi::xml_attribute a = root.attribute("level")) {
        auto level = ParseLogLevel(a.value());
        if (!level) {
            error = fileName + ": unknown level \"" + a.value() + "\"";
            return std::nullopt;
        }
        config.rootLevel = *level;
    }
    if (pugi::xml_attribute a = root.attribute("output")) config.output = a.value();
    for (pugi::xml_node node : root.children("logger")) {
        std::string name = node.attribute("name").value();
        // A missing attribute reads as empty text, so a rule without a level is rejected like one
        // with an unknown level.
        auto level = ParseLogLevel(node.attribute("level").value());
        if (name.empty() || !level) {
            error = fileName + ": <logger> needs a name and a known level (offset " +
                    std::to_string(node.offset_debug()) + ")";
            return std::nullopt;
        }
        config.rules.push_back({name, *level});
    }
    return config;
}
