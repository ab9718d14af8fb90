#pragma once
// Every reflected class the program has, registered before the entry runs, in the order of the
// game's class list. Also names the renderer's singletons the application makes.
namespace brisko {

void RegisterProgramClasses();

}  // namespace brisko
