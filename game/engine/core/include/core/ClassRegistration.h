#pragma once
// Start-up registration from one explicit table (static initialisers of static libraries
// may be dropped by the linker), and the global constants built at start-up.
#include <cstddef>
#include <string>
#include <vector>

namespace brisko {

class CClassInfo;

using ClassInfoGetter = CClassInfo* (*)();

// Builds and registers every class of the table in order; each class's ancestors are
// built first, so a table in parent-first order gives that registration order.
void RegisterClassTable(const ClassInfoGetter* table, size_t count);

// The engine core's own classes, parents first.
const ClassInfoGetter* CoreClassTable(size_t& count);
void RegisterCoreClasses();

// One row of the game program's list of registered classes (RegisteredClasses.inc), in
// registration order; the root's parent is null.
struct RegisteredClassEntry {
    const char* name;
    const char* parent;
    bool singleton;
};
const RegisteredClassEntry* RegisteredClassList(size_t& count);

// Compares the registry with the list: each registered class that the list names must
// have the listed parent and singleton flag, and the listed classes must have been
// registered in list order. With requireAll, a listed class that is not registered is a
// problem too. Registered classes the list does not name go to `unlisted`.
std::vector<std::string> CheckRegisteredClasses(bool requireAll, std::vector<std::string>* unlisted = nullptr);

// The start-up string constants.
extern const std::string WallShapesFolder;
extern const std::string HighScoreFolder;
extern const std::string HighScoreFileName;
extern const std::string PersistenceHeaderText;
extern const std::string UndefinedValueText;

}  // namespace brisko
