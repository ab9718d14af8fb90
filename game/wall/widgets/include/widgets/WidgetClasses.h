#pragma once
// Registers the score and menu widgets' classes.

namespace brisko {

void RegisterScreenWidgetClasses();

}  // namespace brisko
