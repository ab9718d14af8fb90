#pragma once
// Every reflected class the program has, registered before the entry runs, in the order of the
// game's class list. Also names the singletons the application makes for the subsystems above it.
namespace brisko {

void RegisterProgramClasses();

}  // namespace brisko
