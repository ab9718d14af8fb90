#pragma once
// One reflected object to and from a structured storage, object-pointer references
// (NULL, REF, FILE, INPLACE), and property copying and cloning.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ResultCodes.h"

namespace brisko {

class CBaseClass;
class CStructuredStorage;
class ISerializer;

// Installs the object-pointer serializer, the unknown-property handler, the array
// reference filter and the load observer into the object model. Idempotent.
void InstallObjectSerialization();

// Told of each object just before its properties are written (true) and just after (false): a
// state shown for a while that is no part of what the user made (an editor's preview) puts the
// made one back for the write. The handle removes it.
using SaveObserver = std::function<void(CBaseClass* object, bool before)>;
int32_t AddSaveObserver(SaveObserver observer);
void RemoveSaveObserver(int32_t handle);

// Writes the object with its Id (none when empty). Returns 0.
Result SaveObject(CBaseClass* object, CStructuredStorage& storage, const std::string& id);
// Group 0: value properties with a pre-initialisation setter; group 1: the rest.
Result SaveProperties(CBaseClass* object, CStructuredStorage& storage, int32_t group);

// Reads, creates, loads and initialises one object; registers its Id during a package
// load. Null when the class is not registered or has no factory (a warning says which).
CBaseClass* ReadObject(CStructuredStorage& storage);
Result LoadProperties(CBaseClass* object, CStructuredStorage& storage, int32_t group);
// Logs "Class::Name : Unknown or obsolete property." and skips the whole value.
Result SkipUnknownProperty(CBaseClass* object, const std::string& name, CStructuredStorage& storage, int32_t group);

// A text value of the property being loaded that its type cannot take: skips the rest of its line
// and adds a load warning that names the object, the property and the text (what was read of it
// first, then the rest of the line). Returns kErrIncorrectData; the property keeps its value, an
// array element is left empty in its place.
Result SkipUnreadableValue(CStructuredStorage& storage, const std::string& textRead);
// Text storage: skips the blanks before a value; false when its line ends first (the value is
// missing). True at the end of the stream, which the reader of the value then reports.
bool ValueOnTheLine(CStructuredStorage& storage);
// Reads the value of a value property being loaded. In text storage a value ends its line (blanks,
// a comment or a closing bracket may follow it): text after it makes the line unreadable, skipped
// and named as SkipUnreadableValue does, and the value is not delivered.
Result ReadValueOnItsLine(const ISerializer& serializer, void* value, CStructuredStorage& storage);
// Text storage, after an array's "{" or one of its elements: true when the array has lost its
// closing brace, so that the next line is a property line or the next object's header, or when
// the brace rotted into a line of one character that no element begins with, which is then read.
// A warning names the object and the array.
bool ArrayBraceLost(CStructuredStorage& storage);

// Flags of CopyProperties.
enum CopyFlags : uint32_t {
    kCopyInitSetter = 1,      // values with a pre-initialisation setter (and no arrays)
    kCopySetter = 2,          // values with a setter
    kCopyLateOnly = 4,        // values with a setter but no pre-initialisation setter
    kCopySavedOnly = 8,
    kCopyVisibleOnly = 16,
};
void CopyProperties(CBaseClass* destination, CBaseClass* source, uint32_t flags,
                    const std::vector<std::string>& excludedNames);
// A new object of the same class with the copied properties (not the Id, not Children).
CBaseClass* Clone(CBaseClass* object, bool joinPackage);

// Deepest chain of FILE: references read inside one another.
constexpr int32_t kMaxFileReferenceDepth = 16;

}  // namespace brisko
