#pragma once
// Test probe lines for input sent to the editor from outside: where the workspace's rows and
// buttons show in the root window, and what the current package holds.
#include <string>

namespace brisko {

std::string DescribeEditorInputPlaces();

}  // namespace brisko
