/*
 * Finds faces in a rectangular region of a grey image with boosted cascades read from XML text.
 * Loading parses each text into the FaceCascade of a slot and has to come before Process, which
 * runs one slot per pass and gathers the boxes for GetNearestFace. Within a pass, RunCascade tries
 * a series of window sizes: for each one it rescales the cascade, evaluates the window positions
 * over integral images, and finally merges the overlapping hits. The flattened and scaled forms
 * are cached inside the cascade, so a detection run changes the loaded cascades as well as the
 * result arrays.
 */
#include "head/CFaceDetectCv.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "head/CascadeKernels.h"
#include "head/CascadeTexts.h"
#include "head/FaceCascade.h"
#include "xmltag/XmlTagReader.h"

ILoggerPointer CFaceDetectCv::s_logger = LoggerLauncher::GetInstance().CreateLogger("HeadDetection.FaceDetectCv");

FaceCascade::FaceCascade() = default;
FaceCascade::~FaceCascade() = default;

namespace {

// Comments, declarations and nameless tags match no name, so the parse loops can walk all children
// of a tag without filtering them first.
bool NameIs(const xmlTag_type* tag, const char* name)
{
    return tag->kind != XML_TAG_COMMENT && tag->kind != XML_TAG_DECLARATION && tag->name[0] != '\0' &&
           xmlCompareNames(tag->name, name) == 0;
}

const char* TextOf(const xmlTag_type* tag)
{
    return tag->longText != nullptr ? tag->longText : tag->text;
}

// Sizes the vectors before they are filled. The fill loops apply the same NameIs test, so their
// running index cannot pass the size counted here.
int CountUnderscores(const xmlTag_type* parent)
{
    int n = 0;
    for (const xmlTag_type* c = parent->firstChild; c != nullptr; c = c->nextSibling) {
        n += NameIs(c, "_") ? 1 : 0;
    }
    return n;
}

void ParseFeature(const xmlTag_type* featureTag, HaarFeature& feature)
{
    for (const xmlTag_type* c = featureTag->firstChild; c != nullptr; c = c->nextSibling) {
        if (NameIs(c, "rects")) {
            int k = 0;
            for (const xmlTag_type* r = c->firstChild; r != nullptr; r = r->nextSibling) {
                if (!NameIs(r, "_") || k >= 3) {
                    continue;
                }
                // A rectangle is five numbers in one text, each conversion starting where the last
                // one stopped: "2 7 16 4 -1." gives x 2, y 7, width 16, height 4 and weight -1.
                // When the text ends early, the conversions that find no number yield 0.
                HaarRect& rect = feature.rect[k++];
                const char* p = TextOf(r);
                char* end = nullptr;
                rect.x = static_cast<int32_t>(std::strtol(p, &end, 10));
                rect.y = static_cast<int32_t>(std::strtol(end, &end, 10));
                rect.width = static_cast<int32_t>(std::strtol(end, &end, 10));
                rect.height = static_cast<int32_t>(std::strtol(end, &end, 10));
                rect.weight = static_cast<float>(std::strtod(end, &end));
            }
            // Entries the text does not supply are reset, as PrepareCascade and ScaleCascade look
            // at all three.
            for (; k < 3; ++k) {
                feature.rect[k] = HaarRect();
            }
        } else if (NameIs(c, "tilted")) {
            feature.tilted = std::atoi(TextOf(c));
        }
    }
}

// One node; leaves take the next free leaf number of the tree.
void ParseTree(const xmlTag_type* nodeTag, CascadeTree& tree, CascadeTree::Node& node, int& nextLeaf)
{
    for (const xmlTag_type* c = nodeTag->firstChild; c != nullptr; c = c->nextSibling) {
        if (NameIs(c, "feature")) {
            ParseFeature(c, node.feature);
        } else if (NameIs(c, "threshold")) {
            node.threshold = static_cast<float>(std::atof(TextOf(c)));
        } else if (NameIs(c, "left_node")) {
            node.left = std::atoi(TextOf(c));
        } else if (NameIs(c, "right_node")) {
            node.right = std::atoi(TextOf(c));
        } else if (NameIs(c, "left_val") || NameIs(c, "right_val")) {
            if (nextLeaf >= static_cast<int>(tree.leaves.size())) {
                continue;   // more leaves than a tree of n nodes can hold
            }
            // A child reference is a node index when positive and a negated leaf number otherwise.
            // Zero can stand for leaf 0 because the root, node 0, is nobody's child. A root with
            // left_val and right_node 1, followed by a node with two values, gets left 0 and right
            // 1, and the second node gets -1 and -2.
            tree.leaves[static_cast<size_t>(nextLeaf)] = static_cast<float>(std::atof(TextOf(c)));
            (NameIs(c, "left_val") ? node.left : node.right) = -nextLeaf;
            ++nextLeaf;
        }
    }
}

void ParseStage(const xmlTag_type* stageTag, CascadeStage& stage)
{
    for (const xmlTag_type* c = stageTag->firstChild; c != nullptr; c = c->nextSibling) {
        if (NameIs(c, "trees")) {
            stage.trees.resize(static_cast<size_t>(CountUnderscores(c)));
            size_t t = 0;
            for (const xmlTag_type* treeTag = c->firstChild; treeTag != nullptr; treeTag = treeTag->nextSibling) {
                if (!NameIs(treeTag, "_")) {
                    continue;
                }
                CascadeTree& tree = stage.trees[t++];
                const int n = CountUnderscores(treeTag);
                tree.nodes.resize(static_cast<size_t>(n));
                // A binary tree of n nodes has n + 1 leaves, so a stump has two. The zero fill
                // gives leaves without a value in the text a defined one.
                tree.leaves.assign(static_cast<size_t>(n) + 1, 0.0f);
                // The leaf counter runs across all nodes of one tree and restarts for the next, so
                // leaf numbers are relative to their tree.
                int nextLeaf = 0;
                size_t k = 0;
                for (const xmlTag_type* nodeTag = treeTag->firstChild; nodeTag != nullptr; nodeTag = nodeTag->nextSibling) {
                    if (NameIs(nodeTag, "_")) {
                        ParseTree(nodeTag, tree, tree.nodes[k++], nextLeaf);
                    }
                }
            }
        } else if (NameIs(c, "stage_threshold")) {
            stage.threshold = static_cast<float>(std::atof(TextOf(c)));
        } else if (NameIs(c, "parent")) {
            stage.parent = std::atoi(TextOf(c));
        } else if (NameIs(c, "next")) {
            stage.next = std::atoi(TextOf(c));
        }
    }
}

// References outside a tree would walk out of its arrays: such a cascade is refused.
bool TreeReferencesValid(const CascadeTree& tree)
{
    const int n = static_cast<int>(tree.nodes.size());
    for (const CascadeTree::Node& node : tree.nodes) {
        for (int ref : {node.left, node.right}) {
            // With n nodes the valid references are -n to n - 1. For n = 2, node 1 and leaf 2
            // (stored as -2) are accepted, while 2 and -3 are refused.
            if (ref >= n || -ref > n) {
                return false;
            }
        }
    }
    // A tree without nodes is refused as well, since it has no root to start from.
    return n > 0;
}

// A stump, or a root whose one child (node 1) has leaves on both sides.
bool IsShallow(const CascadeTree& tree)
{
    const auto& n = tree.nodes;
    if (n.size() == 1) {
        return n[0].left <= 0 && n[0].right <= 0;
    }
    // Exactly one side of the root may be node 1. The limit of 1 on both sides then forces the
    // other side to be a leaf, and the child may not refer to any node.
    return n.size() == 2 && ((n[0].left == 1) != (n[0].right == 1)) && n[0].left <= 1 && n[0].right <= 1 &&
           n[1].left <= 0 && n[1].right <= 0;
}

} // namespace

// Flattens the nested stages, trees and nodes into contiguous arrays and collects flags about the
// cascade's shape. This part does not depend on the window size, so it is done once per loaded
// cascade. Nodes are appended in stage, tree, node order, and ScaleCascade relies on that same
// order to find them again.
void CFaceDetectCv::PrepareCascade(FaceCascade& cascade)
{
    auto prepared = std::make_unique<PreparedCascade>();
    PreparedCascade& p = *prepared;
    const int stageCount = static_cast<int>(cascade.stages.size());
    p.stages.resize(static_cast<size_t>(stageCount));
    for (int s = 0; s < stageCount; ++s) {
        const CascadeStage& src = cascade.stages[static_cast<size_t>(s)];
        PreparedCascade::Stage& stage = p.stages[static_cast<size_t>(s)];
        stage.firstTree = static_cast<int32_t>(p.trees.size());
        stage.treeCount = static_cast<int32_t>(src.trees.size());
        // The stored threshold is slightly lower than the parsed one, so 0.5 is kept as 0.4999.
        // EvaluateWindows is given only the prepared form and therefore sees the lowered value.
        stage.threshold = src.threshold - 0.0001f;
        stage.twoRects = true;
        // Stage links outside the cascade become -1, meaning no link. With 20 stages, 19 is kept
        // and 20 turns into -1.
        auto link = [stageCount](int v) { return v >= 0 && v < stageCount ? v : -1; };
        stage.next = link(src.next);
        // Stage 0 is not accepted as a child, so both 0 and negative values end up as no link.
        stage.child = link(src.child > 0 ? src.child : -1);
        stage.parent = link(src.parent);
        p.treeStructured = p.treeStructured || stage.next != -1;
        for (const CascadeTree& tree : src.trees) {
            // The start offsets must be taken before this tree's nodes and leaves are appended.
            // Node and leaf references stay relative to them.
            p.trees.push_back({static_cast<int32_t>(p.nodes.size()), static_cast<int32_t>(p.leaves.size())});
            if (tree.nodes.size() != 1) {
                p.stumpBased = false;
            }
            p.shallowTrees = p.shallowTrees && IsShallow(tree);
            for (const CascadeTree::Node& n : tree.nodes) {
                PreparedCascade::Node node;
                node.threshold = n.threshold;
                // Squaring while keeping the sign preserves order, so a value can be compared with
                // threshold times deviation through squares, without a square root. A threshold of
                // -0.5 gives -0.25.
                node.signedSquareThreshold = n.threshold * std::fabs(n.threshold);
                node.left = n.left;
                node.right = n.right;
                const HaarRect& third = n.feature.rect[2];
                // A third rectangle counts only if it has a weight that is not practically zero
                // and a non-empty area. One such rectangle in any node clears twoRects for the
                // whole stage.
                node.hasThird = !(std::fabs(third.weight) < 2.220446049250313e-16 || third.width == 0 || third.height == 0);
                if (node.hasThird) {
                    stage.twoRects = false;
                }
                for (const HaarRect& r : n.feature.rect) {
                    if (n.feature.tilted != 0 && r.width != 0) {
                        p.hasTilted = true;
                    }
                }
                p.nodes.push_back(node);
            }
            p.leaves.insert(p.leaves.end(), tree.leaves.begin(), tree.leaves.end());
        }
    }
    cascade.prepared = std::move(prepared);
}

namespace {

// Exchanges the current scale of a prepared cascade with a kept one.
void SwapScale(PreparedCascade& p, PreparedCascade::ScaledForm& kept)
{
    // Only the CascadeScale part changes places, so the flags, stages, trees and leaves of the
    // prepared cascade stay put. After the swap the kept entry holds what was current a moment
    // ago, which is why it receives the newest use stamp.
    std::swap(static_cast<CascadeScale&>(p), static_cast<CascadeScale&>(kept));
    kept.lastUse = ++p.scalings;
}

} // namespace

// Makes the current scale match the factor and row step, reusing an earlier result where there is
// one. Needs PrepareCascade to have run. The row step is part of the key because the corner
// offsets are computed from it, so a region of another width needs its own scaled form.
void CFaceDetectCv::ScaleCascade(FaceCascade& cascade, float factor, int step)
{
    PreparedCascade& p = *cascade.prepared;
    // A step of 0 marks a cascade that has not been scaled yet, so there is nothing to reuse or
    // keep.
    if (p.step != 0) {
        // Exact float comparison works here because RunCascade arrives at identical factors
        // whenever it is called with the same parameters.
        if (p.step == step && p.scale == factor) {
            return;
        }
        for (PreparedCascade::ScaledForm& kept : p.keptScales) {
            if (kept.step == step && kept.scale == factor) {
                SwapScale(p, kept);
                return;
            }
        }
        // Keep the current scale in a new slot or in the least recently used one, then rescale.
        if (p.keptScales.size() < PreparedCascade::kKeptScales) {
            p.keptScales.emplace_back();
            // The new slot needs its own copy of the nodes before the swap. The copy becomes
            // current, and the loop below rewrites only its slots, relying on thresholds, child
            // references and hasThird being filled already.
            p.keptScales.back().nodes = p.nodes;
            SwapScale(p, p.keptScales.back());
        } else {
            auto oldest = std::min_element(p.keptScales.begin(), p.keptScales.end(),
                                           [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
            // The evicted entry becomes current and has all its slots overwritten below. Its node
            // array already has the right length and contents, so no copy is needed.
            SwapScale(p, *oldest);
        }
    }
    p.step = step;
    p.scale = factor;
    p.realWidth = static_cast<int32_t>(static_cast<float>(cascade.windowWidth) * factor + 0.5f);
    p.realHeight = static_cast<int32_t>(static_cast<float>(cascade.windowHeight) * factor + 0.5f);
    // Brightness normalisation uses the window without a border of one unscaled pixel. A 20 by 20
    // window at factor 2 gives an inset of 2 and an inner area of 36 by 36, so the inverse area is
    // 1/1296.
    const int o = static_cast<int>(factor + 0.5f);
    const int nw = static_cast<int>(static_cast<float>(cascade.windowWidth - 2) * factor + 0.5f);
    const int nh = static_cast<int>(static_cast<float>(cascade.windowHeight - 2) * factor + 0.5f);
    p.invWindowArea = 1.0f / static_cast<float>(nw * nh);
    // Corner offsets of the inner area relative to the window's own offset, in the order top left,
    // top right, bottom left, bottom right. The rectangle slots use the same order.
    p.norm0 = o * step + o;
    p.norm1 = o * step + o + nw;
    p.norm2 = (o + nh) * step + o;
    p.norm3 = (o + nh) * step + o + nw;
    // The factor in 1/256 units; adding 128 before the shift rounds to the nearest pixel. At
    // factor 1.5, k is 384 and x = 3 becomes (1152 + 128) >> 8 = 5.
    const int k = static_cast<int>(factor * 256.0f);
    size_t nodeIndex = 0;
    for (const CascadeStage& stage : cascade.stages) {
        for (const CascadeTree& tree : stage.trees) {
            for (const CascadeTree::Node& n : tree.nodes) {
                PreparedCascade::Node& node = p.nodes[nodeIndex++];
                float sumOthers = 0.0f;
                float firstArea = 0.0f;
                const int present = node.hasThird ? 3 : 2;
                for (int r = 0; r < 3; ++r) {
                    PreparedCascade::Slot& slot = node.slot[r];
                    if (r >= present) {
                        slot = PreparedCascade::Slot();
                        continue;
                    }
                    const HaarRect& src = n.feature.rect[r];
                    const int x = (src.x * k + 128) >> 8;
                    const int y = (src.y * k + 128) >> 8;
                    const int w = (src.width * k + 128) >> 8;
                    const int h = (src.height * k + 128) >> 8;
                    // With these corners the pixel sum of the rectangle is p3 - p1 - p2 + p0 in
                    // the integral image.
                    slot.p0 = y * step + x;
                    slot.p1 = y * step + x + w;
                    slot.p2 = (y + h) * step + x;
                    slot.p3 = (y + h) * step + x + w;
                    slot.weight = src.weight * p.invWindowArea;
                    if (r == 0) {
                        firstArea = static_cast<float>(w * h);
                    } else {
                        sumOthers += slot.weight * static_cast<float>(w * h);
                    }
                }
                // Rounding changes the area ratios, so the first weight is derived anew to make
                // the weighted areas add up to zero. An evenly lit patch then gives a response of
                // 0. If the second weight is 3 units over 100 pixels and the first rectangle
                // covers 310, its weight becomes -300/310 units instead of the -1 read from the
                // text.
                node.slot[0].weight = -sumOthers / firstArea;
            }
        }
    }
}

namespace {

// Tolerances are a fifth of the width, and heights are not compared. For a box a of width 50, b
// may be shifted by up to 10 pixels in each direction and be 42 to 60 wide. The shift limit comes
// from a alone, so swapping the arguments can change the answer.
bool Similar(const FaceBox& a, const FaceBox& b)
{
    const int aw = a.right - a.left;
    const int bw = b.right - b.left;
    const int d = static_cast<int>(aw * 0.2 + 0.5);
    return std::abs(b.left - a.left) <= d && std::abs(b.top - a.top) <= d && bw <= static_cast<int>(aw * 1.2 + 0.5) &&
           aw <= static_cast<int>(bw * 1.2 + 0.5);
}

} // namespace

// The empty parentheses set all slots to null, which the delete calls in LoadCascadeText and the
// destructor depend on.
CFaceDetectCv::CFaceDetectCv() : m_cascades(new FaceCascade*[kNumSlots]())
{
    // A detector constructed during static initialisation of another source file may run before
    // s_logger has been set up.
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("HeadDetection.FaceDetectCv");
    }
}

CFaceDetectCv::~CFaceDetectCv()
{
    for (int i = 0; i < kNumSlots; ++i) {
        delete m_cascades[i];
    }
    delete[] m_cascades;
}

// Returns a new cascade owned by the caller, or null if the text is not usable. The first named
// element below the root is taken as the cascade whatever it is called. Parsing ends at the stages
// element, so size has to stand before it to be read.
FaceCascade* CFaceDetectCv::ParseCascade(const xmlTag_type* root)
{
    if (root == nullptr || !NameIs(root, "opencv_storage")) {
        return nullptr;
    }
    const xmlTag_type* top = root->firstChild;
    while (top != nullptr && (top->kind == XML_TAG_COMMENT || top->name[0] == '\0')) {
        top = top->nextSibling;
    }
    if (top == nullptr) {
        return nullptr;
    }
    auto cascade = std::make_unique<FaceCascade>();
    for (const xmlTag_type* c = top->firstChild; c != nullptr; c = c->nextSibling) {
        if (NameIs(c, "size")) {
            char* end = nullptr;
            cascade->windowWidth = static_cast<int32_t>(std::strtol(TextOf(c), &end, 10));
            cascade->windowHeight = static_cast<int32_t>(std::strtol(end, &end, 10));
        } else if (NameIs(c, "stages")) {
            cascade->stages.resize(static_cast<size_t>(CountUnderscores(c)));
            size_t s = 0;
            for (const xmlTag_type* stageTag = c->firstChild; stageTag != nullptr; stageTag = stageTag->nextSibling) {
                if (NameIs(stageTag, "_")) {
                    ParseStage(stageTag, cascade->stages[s++]);
                }
            }
            for (const CascadeStage& stage : cascade->stages) {
                for (const CascadeTree& tree : stage.trees) {
                    // One bad tree rejects the whole cascade; the unique_ptr frees what was parsed
                    // so far.
                    if (!TreeReferencesValid(tree)) {
                        return nullptr;
                    }
                }
            }
            return cascade.release();
        }
    }
    return nullptr;
}

bool CFaceDetectCv::LoadCascadeText(int slot, const char* text, size_t length)
{
    if (slot < 0 || slot >= kNumSlots) {
        return false;
    }
    // The old cascade goes before the new text is parsed, together with its cached scales. If
    // parsing fails the slot is therefore left empty, not with its former content. Clearing the
    // log flag lets Process report the slot once more.
    delete m_cascades[slot];
    m_cascades[slot] = nullptr;
    m_emptySlotLogged[slot] = false;
    xmlDocument_type* doc = xmlReadBuffer(text, length);
    if (doc != nullptr) {
        m_cascades[slot] = ParseCascade(doc->root);
        // The document can go at once, as ParseCascade has converted its texts to numbers and
        // keeps no pointer into it.
        xmlFreeDocument(doc);
    }
    return m_cascades[slot] != nullptr;
}

int CFaceDetectCv::LoadCascades(const char* /*unused*/)
{
    const std::string frontal = JoinCascadeLines(kFrontalFaceAlt2Lines, kFrontalFaceAlt2LinesCount);
    LoadCascadeText(0, frontal.data(), frontal.size());
    const std::string profile = JoinCascadeLines(kProfileFaceLines, kProfileFaceLinesCount);
    LoadCascadeText(1, profile.data(), profile.size());
    // Slot 2 holds the profile cascade again, for the pass over the mirrored image. Being a
    // separate object, it has its own scale cache. The return value does not reflect parse
    // results; an empty slot shows up in the log when Process reaches it.
    LoadCascadeText(2, profile.data(), profile.size());
    return 1;
}

// Merges hits in two phases: similar boxes are first averaged into groups, then groups lying
// within stronger ones are removed. Writes at most maxFaces boxes and returns their number.
int CFaceDetectCv::GroupHits(const FaceBox* hits, int hitCount, int minNeighbours, FaceBox* faces, int maxFaces)
{
    std::vector<FaceBox> remaining(hits, hits + hitCount);
    std::vector<FaceBox> grouped;
    std::vector<int> sizes;
    std::vector<FaceBox> group;
    std::vector<FaceBox> rest;
    while (!remaining.empty()) {
        group.assign(1, remaining.front());
        rest.clear();
        for (size_t i = 1; i < remaining.size(); ++i) {
            const FaceBox& b = remaining[i];
            // One scan builds the group, and a box joins if it resembles any member so far, so a
            // chain of similar boxes can link distant ones. A box passed over before its link has
            // joined is left for a later group, which makes the result depend on hit order.
            const bool joins = std::any_of(group.begin(), group.end(), [&b](const FaceBox& a) { return Similar(a, b); });
            (joins ? group : rest).push_back(b);
        }
        remaining.swap(rest);
        const int n = static_cast<int>(group.size());
        if (n >= minNeighbours) {
            long sl = 0, sr = 0, st = 0, sb = 0;
            for (const FaceBox& m : group) {
                sl += m.left;
                sr += m.right;
                st += m.top;
                sb += m.bottom;
            }
            // Integer mean rounded to nearest for coordinates that are not negative: for 3 hits
            // with a sum of 32 this is (3 + 64) / 6 = 11.
            const long twoN = 2L * n;
            grouped.push_back({static_cast<int32_t>((n + 2 * sl) / twoN), static_cast<int32_t>((n + 2 * sr) / twoN),
                               static_cast<int32_t>((n + 2 * st) / twoN), static_cast<int32_t>((n + 2 * sb) / twoN)});
            sizes.push_back(n);
        }
    }
    int count = 0;
    for (size_t i = 0; i < grouped.size() && count < maxFaces; ++i) {
        const FaceBox& fi = grouped[i];
        bool dropped = false;
        for (size_t j = 0; j < grouped.size() && !dropped; ++j) {
            if (j == i) {
                continue;
            }
            const FaceBox& fj = grouped[j];
            const int dj = static_cast<int>((fj.right - fj.left) * 0.2 + 0.5);
            const bool holds = fj.left - dj <= fi.left && fj.top - dj <= fi.top && fi.right <= fj.right + dj &&
                               fi.bottom <= fj.bottom + dj;
            // Box i goes if it fits inside box j widened by a fifth of j's width, and either j has
            // more hits than both i and 3, or i has fewer than 3. Of 4 hits inside 5 the smaller
            // group goes, 4 inside 4 stays, and 2 goes inside any. The test uses all groups, so a
            // box that is itself dropped can still remove others.
            dropped = holds && (sizes[j] > std::max(sizes[i], 3) || sizes[i] < 3);
        }
        if (!dropped) {
            faces[count++] = fi;
        }
    }
    return count;
}

// Searches one view of cols by rows pixels and returns boxes relative to its top left corner,
// right and bottom being exclusive. Process adds the region's position afterwards.
int CFaceDetectCv::RunCascade(FaceCascade& cascade, const uint8_t* pixels, int stride, int cols, int rows,
                              const DetectMultiScaleParams* params, float scaleFactor, int minNeighbours,
                              const CImage* mask, FaceBox* faces, int maxFaces)
{
    if (cols <= 0 || rows <= 0 || cascade.windowWidth <= 0 || cascade.windowHeight <= 0) {
        return 0;
    }
    // Integral images have one more column and row than the view, so a rectangle touching the left
    // or top edge still has valid corner entries.
    const int step = cols + 1;
    // Per-run buffers, as the integral images live for one run.
    std::vector<int32_t> sum(static_cast<size_t>(step) * static_cast<size_t>(rows + 1));
    std::vector<int32_t> sq(sum.size());
    CascadeIntegrals(pixels, stride, cols, rows, sum.data(), sq.data());
    if (!cascade.prepared) {
        PrepareCascade(cascade);
    }
    const unsigned mode = static_cast<unsigned>(params->m_mode);
    const float w0 = static_cast<float>(cascade.windowWidth);
    const float h0 = static_cast<float>(cascade.windowHeight);
    float factor = 1.0f;
    if (mode != 0) {
        // Starts the series so that m_size is its geometric middle and m_range the number of
        // scales. With m_size 40, a window of 20, scaleFactor 1.2 and m_range 5, the first factor
        // is 2 / 1.44 = 1.39 and the widths are 28, 33, 40, 48 and 58.
        factor = (static_cast<float>(params->m_size) / w0) /
                 std::pow(scaleFactor, static_cast<float>(params->m_range - 1) * 0.5f);
    }
    FaceBox hits[kMaxHits];
    int hitCount = 0;
    int tried = 0;
    const uint8_t* maskData = mask != nullptr ? mask->m_data : nullptr;
    std::vector<int32_t> windowX;
    std::vector<int32_t> windowY;
    std::vector<int32_t> windowOffsets;
    std::vector<uint8_t> windowPass;
    // Window sizes grow until one no longer fits the region or the hit buffer is full. The scale
    // factor must exceed 1 for the size to grow. Mode 1 additionally stops after m_range scales,
    // while mode 0 treats m_size and m_range as the smallest and largest width.
    for (; w0 * factor < static_cast<float>(cols) && hitCount < kMaxHits;
         factor = static_cast<float>(factor * scaleFactor), ++tried) {
        if (static_cast<float>(rows) <= h0 * factor) {
            break;
        }
        const int w = static_cast<int>(w0 * factor + 0.5f);
        const int h = static_cast<int>(h0 * factor + 0.5f);
        if (mode == 0) {
            if (w > params->m_range) {
                break;
            }
            if (w < params->m_size) {
                // Skipping a width that is too small still advances the factor through the loop
                // header.
                continue;
            }
        } else if (mode == 1 && tried >= params->m_range) {
            break;
        }
        ScaleCascade(cascade, factor, step);
        const PreparedCascade& p = *cascade.prepared;
        // Positions are in 1/256 pixel, and windows lie max(factor, 2) pixels apart. Starting at
        // 128 rounds to the nearest pixel: at factor 2.5 the step is 640 and the windows start at
        // 0, 3 and 5.
        const int stepFixed = static_cast<int>(std::max(factor, 2.0f) * 256.0f);
        const int yEnd = (rows - h) * 256;
        const int xEnd = (cols - w) * 256;
        // The scale's admitted windows in scan order, evaluated together.
        windowX.clear();
        windowY.clear();
        windowOffsets.clear();
        for (int y = 128; y < yEnd; y += stepFixed) {
            const int py = y >> 8;
            const uint8_t* maskRow = nullptr;
            if (maskData != nullptr) {
                // The mask has a quarter of the image resolution, and its region of interest was
                // set by Process. Rows outside the mask admit no window.
                const int my = mask->m_roiTop + py / 4;
                if (my < 0 || my >= mask->m_height) {
                    continue;
                }
                maskRow = maskData + static_cast<ptrdiff_t>(my) * mask->m_stride;
            }
            for (int x = 128; x < xEnd; x += stepFixed) {
                const int px = x >> 8;
                if (maskRow != nullptr) {
                    const int mx = mask->m_roiLeft + px / 4;
                    // The mask pixel tested is the one under the window's top left corner, and
                    // only the value 255 admits the window.
                    if (mx < 0 || mx >= mask->m_width || maskRow[mx] != 255) {
                        continue;
                    }
                }
                windowX.push_back(px);
                windowY.push_back(py);
                windowOffsets.push_back(py * step + px);
            }
        }
        const int count = static_cast<int>(windowOffsets.size());
        windowPass.resize(windowOffsets.size());
        EvaluateWindows(p, sum.data(), sq.data(), windowOffsets.data(), count, windowPass.data());
        // Hits beyond kMaxHits are discarded, and the full buffer also ends the loop over the
        // scales.
        for (int i = 0; i < count && hitCount < kMaxHits; ++i) {
            if (windowPass[static_cast<size_t>(i)] != 0) {
                const int px = windowX[static_cast<size_t>(i)];
                const int py = windowY[static_cast<size_t>(i)];
                hits[hitCount++] = {px, px + w, py, py + h};
            }
        }
    }
    return GroupHits(hits, hitCount, minNeighbours, faces, maxFaces);
}

// Replaces the results of the previous call, even when it returns early with 0. Pass 0 is the
// frontal cascade; with profile set, pass 1 runs the profile cascade and pass 2 runs it on the
// mirrored image.
int CFaceDetectCv::Process(const image_type* image, int centreX, int centreY, int halfWidth, int halfHeight,
                           const DetectMultiScaleParams* params, float scaleFactor, int minNeighbours, bool profile,
                           std::shared_ptr<CImage> mask)
{
    m_faceCount = 0;
    if (image == nullptr || image->data == nullptr || params == nullptr) {
        return 0;
    }
    const int width = image->width;
    const int height = image->height;
    const int x0 = std::max(0, centreX - halfWidth);
    const int y0 = std::max(0, centreY - halfHeight);
    // The far edge is measured from the clamped near edge, so a region cut off at 0 keeps its full
    // width: centre 30 with half width 50 gives 0 to 100, not 0 to 80. The last column and row of
    // the image are the upper limit.
    const int x1 = std::min(x0 + 2 * halfWidth, width - 1);
    const int y1 = std::min(y0 + 2 * halfHeight, height - 1);
    if (mask) {
        // Changes the caller's mask object, whose region of interest stays set after the call.
        mask->SetROI(x0 / 4, x1 / 4, y0 / 4, y1 / 4);
    }
    const int cols = x1 - x0;
    const int rows = y1 - y0;
    std::vector<uint8_t> mirrored;
    const int passes = profile ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        FaceCascade* cascade = m_cascades[pass];
        if (cascade == nullptr) {
            // A slot whose text did not parse finds nothing instead of running a null cascade.
            if (!m_emptySlotLogged[pass]) {
                m_emptySlotLogged[pass] = true;
                VYR_ERROR(s_logger, "Cascade " << pass << " is not loaded, its pass finds nothing");
            }
            continue;
        }
        if (cols <= 0 || rows <= 0) {
            continue;
        }
        const uint8_t* view = nullptr;
        int stride = image->step;
        if (pass < 2) {
            view = image->data + static_cast<ptrdiff_t>(y0) * stride + x0;
        } else {
            if (mirrored.empty()) {
                mirrored.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
                for (int y = 0; y < height; ++y) {
                    const uint8_t* src = image->data + static_cast<ptrdiff_t>(y) * image->step;
                    uint8_t* dst = mirrored.data() + static_cast<ptrdiff_t>(y) * width;
                    for (int x = 0; x < width; ++x) {
                        dst[x] = src[width - 1 - x];
                    }
                }
            }
            stride = width;
            // Mirrored column c shows image column width - 1 - c, so the view starts at image
            // column x1 and runs leftwards.
            view = mirrored.data() + static_cast<ptrdiff_t>(y0) * stride + (width - 1 - x1);
        }
        FaceBox found[kMaxFaces];
        const int n = RunCascade(*cascade, view, stride, cols, rows, params, scaleFactor, minNeighbours, mask.get(),
                                 found, kMaxFaces);
        int keep = n;
        if (m_faceCount + n > kMaxFaces) {
            VYR_ERROR(s_logger, "Number of detected faces exceeds buffer size (" << kMaxFaces << ")");
            // Boxes from earlier passes take precedence; only as many new ones are added as there
            // is room for.
            keep = kMaxFaces - m_faceCount;
        }
        for (int i = 0; i < keep; ++i) {
            FaceBox f = found[i];
            if (pass < 2) {
                f.left += x0;
                f.right += x0;
            } else {
                const int l = f.left;
                // Left and right trade places when mirrored back, and the 1 keeps the right edge
                // exclusive. With x1 = 100, a box from 10 to 30 becomes 71 to 91.
                f.left = x1 + 1 - f.right;
                f.right = x1 + 1 - l;
            }
            f.top += y0;
            f.bottom += y0;
            m_faces[m_faceCount] = f;
            m_facePass[m_faceCount] = pass;
            ++m_faceCount;
        }
    }
    return m_faceCount;
}

// Picks the box whose centre is closest to the point, comparing squared distances; on a tie the
// earlier box wins. The output order is left, right, top, bottom. With no faces it returns 0 and
// leaves the output untouched.
int CFaceDetectCv::GetNearestFace(const float point[2], float face[4]) const
{
    if (m_faceCount == 0) {
        return 0;
    }
    int best = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < m_faceCount; ++i) {
        const float cx = static_cast<float>(m_faces[i].left + m_faces[i].right) / 2.0f;
        const float cy = static_cast<float>(m_faces[i].top + m_faces[i].bottom) / 2.0f;
        const float d = (cx - point[0]) * (cx - point[0]) + (cy - point[1]) * (cy - point[1]);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    face[0] = static_cast<float>(m_faces[best].left);
    face[1] = static_cast<float>(m_faces[best].right);
    face[2] = static_cast<float>(m_faces[best].top);
    face[3] = static_cast<float>(m_faces[best].bottom);
    return 1;
}

void CFaceDetectCv::GetWindowSizeRange(const DetectMultiScaleParams* params, float scaleFactor, int* minWidth,
                                       int* maxWidth)
{
    const unsigned mode = static_cast<unsigned>(params->m_mode);
    if (mode == 0) {
        *minWidth = params->m_size;
        *maxWidth = params->m_range;
    } else if (mode == 1) {
        // Gives the ends of the series RunCascade builds in mode 1. For m_size 40, scaleFactor 1.2
        // and m_range 5, f is 1.44 and the range is 28 to 58. Modes other than 0 and 1 have no
        // limits in the parameters and report -1 for both.
        const float f = std::pow(scaleFactor, static_cast<float>(params->m_range - 1) * 0.5f);
        *minWidth = static_cast<int>(static_cast<float>(params->m_size) / f + 0.5f);
        *maxWidth = static_cast<int>(static_cast<float>(params->m_size) * f + 0.5f);
    } else {
        *minWidth = -1;
        *maxWidth = -1;
    }
}
