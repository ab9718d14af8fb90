#pragma once
// Registers the decorations, their animations and the batch rendering classes.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* DecorationClassTable(size_t& count);
void RegisterDecorationClasses();

}  // namespace brisko
