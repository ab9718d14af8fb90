#pragma once
// Start-up registration from one explicit table (static initialisers of static libraries
// may be dropped by the linker), and the global constants built at start-up.
#include <cstddef>
#include <string>

namespace brisko {

class CClassInfo;

using ClassInfoGetter = CClassInfo* (*)();

// Builds and registers every class of the table in order; each class's ancestors are
// built first, so a table in parent-first order gives that registration order.
void RegisterClassTable(const ClassInfoGetter* table, size_t count);

// The engine core's own classes, parents first.
const ClassInfoGetter* CoreClassTable(size_t& count);
void RegisterCoreClasses();

// The start-up string constants.
extern const std::string WallShapesFolder;
extern const std::string HighScoreFolder;
extern const std::string HighScoreFileName;
extern const std::string PersistenceHeaderText;
extern const std::string UndefinedValueText;

}  // namespace brisko
