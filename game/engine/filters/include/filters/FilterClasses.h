#pragma once
// Registration of the value history and the chase filters in the class table.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* FilterClassTable(size_t& count);
void RegisterFilterClasses();

}  // namespace brisko
