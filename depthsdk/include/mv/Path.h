#pragma once
// A file path kept as written and resolved on demand: a leading "alias:" is replaced by the
// folder registered for that alias, repeatedly, so an alias may lead to another one.
#include "mv/Array.h"
#include "mv/Export.h"
#include "mv/String.h"

namespace MV {

class ULVO_API Path {
public:
    class ULVO_API Alias {
    public:
        Alias();
        Alias(const String& name, const String& path);

        const String& getName() const { return name; }
        const String& getPath() const { return path; }
        void setName(const char* text) { name = String(text); }
        void setPath(const char* text) { path = String(text); }

    private:
        String path;
        String name;
    };

    Path();
    Path(const char* text);
    Path(const String& text);
    Path(const Path& other);
    ~Path();

    Path& operator=(const char* text);
    Path& operator=(const Path& other);

    const String& getString() const { return text; }
    // The text with its aliases resolved.
    String getPath() const;
    // The resolved text with "/" for "\"; a leading "\\" (network path) is kept.
    String getCanonicalForm() const;
    // From the last "/" of the canonical form to its end, the "/" included; without a "/",
    // the stored text.
    String getName() const;
    // The canonical form before its last "/"; empty without a "/".
    String getFolder() const;
    // True when the resolved text names a file that can be opened for reading (not a folder).
    bool exists() const;
    static bool exists(const char* text);
    static bool exists(const String& text);

    // True when both resolved texts are equal.
    bool operator==(const Path& other) const;

    // Registers (or replaces) the folder of an alias name.
    static void setAlias(const char* name, const char* path);

    static Array<Alias> aliases_;

protected:
    static String resolveAlias(const char* name);

private:
    String text;
};

}  // namespace MV
