/*
 * Hands the class-info getters of three score visuals to RegisterClassTable in a single call. The
 * entry count is computed from the array, so adding a getter needs no second edit.
 */
#include "wallscore/ScoreVisualClasses.h"

#include "core/ClassRegistration.h"
#include "wallscore/CPassedWallScoreVisualization.h"
#include "wallscore/CShortWallScoreVisualization.h"

namespace brisko {

void RegisterScoreVisualClasses() {
    static const ClassInfoGetter table[] = {&CPassedWallScoreVisualization::GetClassInfo,
                                            &CShortWallScoreVisualization::GetClassInfo,
                                            &CShortWallScoreDebugVisualization::GetClassInfo};
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
