#pragma once
// In-memory Haar cascade as read from the old "opencv-haar-classifier" text, and the form
// prepared for scanning (rectangles as offsets into the integral image at one scale).
#include <cstdint>
#include <memory>
#include <vector>

struct HaarRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float weight = 0.0f;
};

struct HaarFeature {
    int32_t tilted = 0;
    HaarRect rect[3];
};

// Node references above 0 name another node of the tree; 0 or below name leaf -reference.
struct CascadeTree {
    struct Node {
        HaarFeature feature;
        float threshold = 0.0f;
        int32_t left = 0;
        int32_t right = 0;
    };
    std::vector<Node> nodes;
    std::vector<float> leaves;   // nodes + 1 values
};

struct CascadeStage {
    float threshold = 0.0f;
    std::vector<CascadeTree> trees;
    int32_t next = -1;
    int32_t child = 0;
    int32_t parent = -1;
};

struct PreparedCascade;

struct FaceCascade {
    FaceCascade();
    ~FaceCascade();
    FaceCascade(const FaceCascade&) = delete;
    FaceCascade& operator=(const FaceCascade&) = delete;

    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    std::vector<CascadeStage> stages;
    std::unique_ptr<PreparedCascade> prepared;   // built on the first run
};

// What one scale of a prepared cascade sets: its nodes' rectangles as offsets into integral
// images of row length step (0 before any scale), its window and the normalisation corners.
struct CascadeScale {
    struct Slot {
        int32_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;   // corner offsets in the integral image
        float weight = 0.0f;
    };
    struct Node {
        Slot slot[3];
        bool hasThird = false;
        float threshold = 0.0f;
        float signedSquareThreshold = 0.0f;   // t * |t|
        int32_t left = 0;
        int32_t right = 0;
    };
    std::vector<Node> nodes;
    int32_t step = 0;
    float scale = 0.0f;
    int32_t realWidth = 0;
    int32_t realHeight = 0;
    float invWindowArea = 0.0f;
    int32_t norm0 = 0, norm1 = 0, norm2 = 0, norm3 = 0;   // normalisation window corners
};

// Flattened cascade: stages hold ranges of trees, trees ranges of nodes and leaves; the base
// holds the current scale.
struct PreparedCascade : CascadeScale {
    struct Tree {
        int32_t firstNode = 0;
        int32_t firstLeaf = 0;
    };
    struct Stage {
        int32_t firstTree = 0;
        int32_t treeCount = 0;
        float threshold = 0.0f;   // text threshold minus 0.0001
        bool twoRects = true;
        int32_t next = -1, child = -1, parent = -1;   // stage indices, -1 for none
    };

    bool stumpBased = true;
    bool hasTilted = false;
    bool treeStructured = false;
    // Every tree is a stump or a root with one child node whose sides are leaves: the shapes the
    // eight-window evaluation handles.
    bool shallowTrees = true;
    std::vector<Stage> stages;
    std::vector<Tree> trees;
    std::vector<float> leaves;

    // Earlier scales kept as they were, so that a scale met again (the tracker asks for the same
    // sizes frame after frame) is swapped in instead of rescaled; the least recently used goes.
    struct ScaledForm : CascadeScale {
        uint64_t lastUse = 0;
    };
    static constexpr size_t kKeptScales = 8;
    std::vector<ScaledForm> keptScales;
    uint64_t scalings = 0;
};
