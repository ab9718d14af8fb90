#pragma once
// An XML configuration file: its path and its parsed document, with typed reads and writes
// addressed by XPath. Every operation takes the object's lock, so copies of a configurator
// that share one file may use it from several threads.
#include <mutex>

#include "mv/Array.h"
#include "mv/Export.h"
#include "mv/Path.h"
#include "mv/Return.h"
#include "mv/String.h"
#include "mv/XPathDocument.h"

namespace MV {

class ULVO_API ConfigurationFile {
public:
    ConfigurationFile();
    explicit ConfigurationFile(const Path& path);

    Return<void> load();
    Return<void> save();
    bool isLoaded() const;
    // Replaces the document by the empty configuration "<?xml version="1.0"?><CONFIG/>".
    bool reset();

    String getString(const String& xpath) const;
    void setString(const String& xpath, const String& value);
    int32_t getInt(const String& xpath) const;
    void setInt(const String& xpath, int32_t value);
    float getFloat(const String& xpath) const;
    void setFloat(const String& xpath, float value);
    bool getBool(const String& xpath) const;
    void setBool(const String& xpath, bool value);
    void getFloatVector(const String& xpath, float* values, const int32_t* count) const;
    bool hasNode(const String& xpath) const;
    // The text of the node at xpath in value, with one look-up; false (value unchanged) when
    // there is no such node.
    bool findString(const String& xpath, String& value) const;
    String toString() const;
    Array<CXPathNode> getAllNodes() const;
    Path getPath() const;
    void setPath(const Path& path);

private:
    mutable std::recursive_mutex lock;
    String path;
    CXPathDocument document;
};

}  // namespace MV
