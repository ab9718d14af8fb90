#pragma once
// The mesh and animation loading the application shell's sample games call.
namespace brisko {

// Installs it into the shell's services (once).
void InstallAssetServices();

}  // namespace brisko
