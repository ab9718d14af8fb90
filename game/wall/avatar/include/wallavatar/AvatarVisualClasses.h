#pragma once
// Registers the avatar pictures: the depth-map silhouette and the 3D avatar node.
namespace brisko {
void RegisterAvatarVisualClasses();
}  // namespace brisko
