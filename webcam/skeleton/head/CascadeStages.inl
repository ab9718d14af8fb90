// The stage code over a vector of windows, written once for both widths. CascadeKernels.cpp
// includes it once per instruction set, each time in its own namespace with CASCADE_STAGE_TARGET
// naming the set: every function that takes or returns a vector is compiled for the vector's
// instruction set (a wide vector crossing a function of a narrower set changes the calling
// convention, which clang refuses).

// Lanes whose node test takes the left side, as the scalar test decides it.
template <class V>
__attribute__((target(CASCADE_STAGE_TARGET), always_inline)) inline
typename V::Mask GoesLeft(const int32_t* sum, const typename V::Windows& at,
                 const PreparedCascade::Node& node, typename V::Float v)
{
    typename V::Float value = V::Add(V::Mul(V::Set(node.slot[0].weight), V::RectSum(sum, at, node.slot[0])),
                                     V::Mul(V::Set(node.slot[1].weight), V::RectSum(sum, at, node.slot[1])));
    if (node.hasThird) {
        value = V::Add(value, V::Mul(V::Set(node.slot[2].weight), V::RectSum(sum, at, node.slot[2])));
    }
    return V::Less(V::Mul(value, V::Abs(value)), V::Mul(V::Set(node.signedSquareThreshold), v));
}

// One stage on a vector of windows; the lanes whose stage sum reaches the threshold. Only the lanes
// set in lanes count: the others may take any value.
template <class V>
__attribute__((target(CASCADE_STAGE_TARGET), always_inline)) inline
int StagePasses(const PreparedCascade& p, const PreparedCascade::Stage& stage,
                 const int32_t* sum, const typename V::Windows& at,
                 typename V::Float v, int lanes)
{
    const PreparedCascade::Node* nodes = p.nodes.data();
    const float* leaves = p.leaves.data();
    const PreparedCascade::Tree* trees = p.trees.data();
    typename V::Float stageSum = V::Set(0.0f);
    for (int t = 0; t < stage.treeCount; ++t) {
        const PreparedCascade::Tree& tree = trees[stage.firstTree + t];
        const PreparedCascade::Node& root = nodes[tree.firstNode];
        const typename V::Mask left0 = GoesLeft<V>(sum, at, root, v);
        // Each side of the root is a leaf or the child node 1, whose sides are leaves.
        // The child only when some lane that counts goes its way.
        typename V::Float child = V::Set(0.0f);
        const int toChild = (root.left > 0 ? V::Bits(left0) : ~V::Bits(left0)) & lanes;
        if ((root.left > 0 || root.right > 0) && toChild != 0) {
            const PreparedCascade::Node& node1 = nodes[tree.firstNode + 1];
            child = V::Select(GoesLeft<V>(sum, at, node1, v), V::Set(leaves[tree.firstLeaf - node1.right]),
                              V::Set(leaves[tree.firstLeaf - node1.left]));
        }
        const typename V::Float leftValue = root.left > 0 ? child : V::Set(leaves[tree.firstLeaf - root.left]);
        const typename V::Float rightValue = root.right > 0 ? child : V::Set(leaves[tree.firstLeaf - root.right]);
        stageSum = V::Add(stageSum, V::Select(left0, rightValue, leftValue));
    }
    return ~V::Bits(V::Less(stageSum, V::Set(stage.threshold))) & ((1 << V::kLanes) - 1);
}

// One stage over the live lists a vector at a time (the last window repeated past the end),
// survivors packed to the front; the new count. Writes never pass the group just read.
template <class V>
__attribute__((target(CASCADE_STAGE_TARGET), always_inline)) inline
int StageOverLive(const PreparedCascade& p, const PreparedCascade::Stage& stage,
                 const int32_t* sum, int32_t* offset, int32_t* index,
                 float* variance, int live)
{
    alignas(64) int32_t lane[V::kLanes];
    alignas(64) float laneVariance[V::kLanes];
    int kept = 0;
    for (int i = 0; i < live; i += V::kLanes) {
        const int n = std::min(V::kLanes, live - i);
        for (int j = 0; j < V::kLanes; ++j) {
            lane[j] = offset[i + std::min(j, n - 1)];
            laneVariance[j] = variance[i + std::min(j, n - 1)];
        }
        int alive = ((1 << n) - 1) & StagePasses<V>(p, stage, sum, V::Gathered(lane), V::Load(laneVariance), (1 << n) - 1);
        for (; alive != 0; alive &= alive - 1) {
            const int j = __builtin_ctz(static_cast<unsigned>(alive));
            offset[kept] = lane[j];
            index[kept] = index[i + j];
            variance[kept] = laneVariance[j];
            ++kept;
        }
    }
    return kept;
}
