#pragma once
// Registers the wall score visuals.
namespace brisko {
void RegisterScoreVisualClasses();
}  // namespace brisko
