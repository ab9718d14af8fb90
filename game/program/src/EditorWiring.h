#pragma once
// The in-game editor's classes and services, installed into the program.
namespace brisko {

void InstallEditor();

}  // namespace brisko
