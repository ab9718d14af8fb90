/*
 * Reads and writes single settings of an XML document by XPath, with a mutex taken around each
 * access to the document or path. Getters look a node up, while setters create it when it is
 * missing. Changes stay in memory until save is called, and load must come first if the settings
 * of an existing file are wanted.
 */
#include "mv/ConfigurationFile.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

#include "XPathQuery.h"

namespace MV {

namespace {
// The smallest document with a CONFIG root, so that after reset the "/CONFIG/..." paths have a
// root to start from.
constexpr const char* kEmptyDocument = "<?xml version=\"1.0\"?><CONFIG/>";
}

ConfigurationFile::ConfigurationFile() = default;

// Only stores the path; nothing is read until load.
ConfigurationFile::ConfigurationFile(const Path& p) : path(p.getPath()) {}

Return<void> ConfigurationFile::load() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (document.loadFile(path.ptr())) {
        return Return<void>::NoError;
    }
    ErrorMessage message("Failed to load '");
    message << path << "' - " << document.getErrorDescription();
    return Return<void>(message, 769, 0);
}

// Writes to the current path, which setPath may have changed since load: loading a.xml, setting
// b.xml and saving writes b.xml.
Return<void> ConfigurationFile::save() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (document.saveFile(path.ptr())) {
        return Return<void>::NoError;
    }
    ErrorMessage message("Failed to save configuration file ");
    message << document.getErrorDescription();
    return Return<void>(message, 769, 0);
}

// Tests for a root node, not for a past load, so a document made by reset counts as loaded too.
bool ConfigurationFile::isLoaded() const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return document.hasRootNode();
}

bool ConfigurationFile::reset() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return document.loadFromString(kEmptyDocument);
}

// The result does not say whether the node was found; callers that must tell a missing node from
// an empty one use hasNode or findString.
String ConfigurationFile::getString(const String& xpath) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return String(document.findNode(xpath.ptr()).readXmlString().c_str());
}

// Creates the node if the path does not exist yet, so a mistyped path adds a node rather than
// failing.
void ConfigurationFile::setString(const String& xpath, const String& value) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    document.findormakeNode(xpath.ptr()).writeXmlString(value.ptr());
}

int32_t ConfigurationFile::getInt(const String& xpath) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return document.findNode(xpath.ptr()).readXmlInt();
}

void ConfigurationFile::setInt(const String& xpath, int32_t value) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    document.findormakeNode(xpath.ptr()).writeXmlInt(value);
}

float ConfigurationFile::getFloat(const String& xpath) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return document.findNode(xpath.ptr()).readXmlFloat();
}

void ConfigurationFile::setFloat(const String& xpath, float value) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    document.findormakeNode(xpath.ptr()).writeXmlFloat(value);
}

bool ConfigurationFile::getBool(const String& xpath) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return document.findNode(xpath.ptr()).readXmlBool();
}

void ConfigurationFile::setBool(const String& xpath, bool value) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    document.findormakeNode(xpath.ptr()).writeXmlBool(value);
}

// values must have room for *count floats. With a null pointer or a count of zero or less the
// buffer is left untouched.
void ConfigurationFile::getFloatVector(const String& xpath, float* values, const int32_t* count) const {
    if (values == nullptr || count == nullptr || *count <= 0) {
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(lock);
    document.findNode(xpath.ptr()).readXmlFloatVector(values, *count);
}

bool ConfigurationFile::hasNode(const String& xpath) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return document.findNode(xpath.ptr()).exist();
}

// Returns false and leaves value alone if the node is missing; a node without text gives true and
// an empty value.
bool ConfigurationFile::findString(const String& xpath, String& value) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const CXPathNode node = document.findNode(xpath.ptr());
    if (!node.exist()) {
        return false;
    }
    // Copied once, from the document, by its known length: a long text is neither measured
    // again nor copied twice.
    const std::string* text = xpath::firstText(node.getElement());
    // A null text pointer counts as length 0, which also keeps the copy below from reading through
    // it.
    const size_t length = text != nullptr ? text->size() : 0;
    value.resize(static_cast<unsigned int>(length));
    if (length != 0) {
        std::memcpy(value.ptr(), text->data(), length);
    }
    return true;
}

String ConfigurationFile::toString() const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return String(document.toString().c_str());
}

Array<CXPathNode> ConfigurationFile::getAllNodes() const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return Array<CXPathNode>(document.findNodes("//*"));
}

Path ConfigurationFile::getPath() const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return Path(path);
}

// Changes only where the next load or save goes; the document in memory stays as it is.
void ConfigurationFile::setPath(const Path& p) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    path = p.getPath();
}

}  // namespace MV
