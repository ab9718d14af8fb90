/*
 * Collects the class-info getters of the filter classes in one static table and hands it to the
 * class registration in a single call. A further class needs only its entry in the table, since
 * the count follows from the array size.
 */
#include "filters/FilterClasses.h"

#include "filters/CPhysicalFilter.h"
#include "filters/CPhysicalOrientationFilter.h"
#include "filters/CTaylorSeriesPositionFilter.h"
#include "filters/CValueHistory.h"

namespace brisko {

const ClassInfoGetter* FilterClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CValueHistory::GetClassInfo,
        &CTaylorSeriesPositionFilter::GetClassInfo,
        &CPhysicalFilter::GetClassInfo,
        &CPhysicalOrientationFilter::GetClassInfo,
        &CPhysicalPositionFilter::GetClassInfo,
        &CPhysicalValueFilter::GetClassInfo,
    };
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterFilterClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = FilterClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
