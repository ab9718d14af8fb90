#pragma once
// What the wall objects need of the program: its options, through the application's settings.

namespace brisko {

void InstallWallObjectServices();

}  // namespace brisko
