#pragma once
// Every reflected class the program has, registered before the entry runs, in the order of the
// game's class list.
namespace brisko {

void RegisterProgramClasses();

}  // namespace brisko
