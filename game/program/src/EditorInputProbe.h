#pragma once
// Test probe lines for input sent to the editor from outside: where the workspace's rows and
// buttons show in the root window, what the current package holds and what the object browser lists.
#include <string>

namespace brisko {

std::string DescribeEditorInputPlaces();

}  // namespace brisko
