#pragma once
// Reaching the screens and managers of the game through the interfaces they implement.
#include "shell/EngineSingletons.h"
#include "boards/CBoard.h"
#include "core/CBaseClass.h"
#include "wallgame/GameBoards.h"

namespace brisko {

// The interface I of an object, or null when the object is missing or does not implement it.
template <typename I>
I* As(CBaseClass* o) {
    return o ? dynamic_cast<I*>(o) : nullptr;
}

// The object as a board, or null.
inline CBoard* BoardOf(CBaseClass* o) { return o && o->IsKindOf("CBoard") ? static_cast<CBoard*>(o) : nullptr; }

// The level selection manager, or null when the program has none.
inline ILevelSelectionFlow* LevelSelection() {
    return As<ILevelSelectionFlow>(FindSingleton("CLevelSelectionManager"));
}

}  // namespace brisko
