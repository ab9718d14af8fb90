#pragma once
// A mesh asset the build modes place as a building block: snapped to the block grid and put
// under the scene's root. The editor's asset types implement it beside their mesh asset.
namespace brisko {

class IBuildingBlockAsset {
public:
    virtual ~IBuildingBlockAsset() = default;
};

}  // namespace brisko
