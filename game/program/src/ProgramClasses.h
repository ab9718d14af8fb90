#pragma once
// Every reflected class the program has, registered before the entry runs, in the order of the
// program's class list (ProgramClassList.inc).
#include <string>
#include <vector>

namespace brisko {

// The classes of the shell, core, scene, wall game, screens and tracking modules; also names the
// renderer's singletons the application makes.
void RegisterProgramClasses();

// The program's class list, in its order.
const std::vector<std::string>& ProgramClassNames();
// Registers every class of the program, the window toolkit, HUD, boards, render pipeline and
// editor included, and puts the registry in the order of the class list. Returns one line for each
// listed class that is not registered and each registered class that is not listed (none when the
// two agree); the program warns with them.
std::vector<std::string> RegisterAllProgramClasses();

}  // namespace brisko
