#pragma once
// The game program's entry: brings everything to life in a fixed order, runs the message loop
// and tears down in reverse. Returns the process exit code (0, or -1 on the failures the
// program reports).
#include <cstdint>
#include <string>

namespace brisko {

// commandLine: the arguments as one text, as the system hands them over (no program name).
int32_t WinMain(const std::string& commandLine);

// The arguments after the program name joined by single spaces.
std::string CommandLineText(int argc, char** argv);

}  // namespace brisko
