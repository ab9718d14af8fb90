#include "menus/MenuClasses.h"

#include "core/ClassRegistration.h"
#include "menus/CBoardQXL.h"

namespace brisko {

void RegisterMenuScreenClasses() {
    static const ClassInfoGetter table[] = {
        &CBoardQXL::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
