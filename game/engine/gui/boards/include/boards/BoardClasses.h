#pragma once
// Registers the boards, their transitions, the translation component and the toggle bitmap.

namespace brisko {

void RegisterBoardClasses();

}  // namespace brisko
