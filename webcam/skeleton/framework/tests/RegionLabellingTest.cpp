/*
 * Tests region growing, small-blob marking and component labelling, first on tiny maps that show
 * the border rules and then on random maps against a plain reference or the scalar body.
 * Connectivity differs between the kernels: region growing joins pixels that touch at a corner,
 * while bitmap components need a shared edge. The outer frame differs too: growing labels a border
 * pixel it reaches without continuing from it, and bitmap labelling ignores the frame entirely.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>

#include "KernelTestUtil.h"
#include "framework/kernels/RegionLabelling.h"

namespace {

// The count starts at -1, so a call that never writes it cannot pass for an empty region.
struct Grown {
    std::vector<uint8_t> labels, visited;
    int count = -1;
};

// Grows with label 3 on cleared maps. The seed rectangle includes left and top but not right and
// bottom. This variant of the kernel takes no work stack from the caller, unlike GrowRegionData.
Grown Grow(const std::vector<uint8_t>& mask, int w, int h, int left, int top, int right, int bottom)
{
    Grown g{std::vector<uint8_t>(w * h, 0), std::vector<uint8_t>(w * h, 0)};
    GrowRegionAllocData(mask.data(), g.labels.data(), g.visited.data(), left, top, right, bottom, 3, &g.count, w,
                        h);
    return g;
}

} // namespace

TEST(GrowRegion, SeedInRowZeroLabelsNothing)
{
    const int w = 8, h = 8;
    std::vector<uint8_t> mask(w * h, 1);
    // The rectangle covers only row 0. Seeds start at row 1 at the earliest, so even a fully set
    // mask gives no region.
    const Grown g = Grow(mask, w, h, 0, 0, 8, 1);
    EXPECT_EQ(g.count, 0);
    EXPECT_EQ(std::count(g.visited.begin(), g.visited.end(), 255), 0);
}

TEST(GrowRegion, CornerContactJoinsAndBorderPixelsAreNotExpanded)
{
    const int w = 10, h = 8;
    std::vector<uint8_t> mask(w * h, 0);
    const auto set = [&](int x, int y) { mask[y * w + x] = 1; };
    set(3, 2);                 // the seed
    set(2, 3);                 // touches the seed only at a corner
    set(3, 1);                 // leads to the first row
    set(4, 0);                 // row 0: labelled, never expanded
    set(5, 0);                 // reachable only through (4, 0)
    for (int x = 4; x <= 9; ++x) {
        set(x, 2);             // a run ending in column w - 1
    }
    // A rectangle of one pixel, (3, 2), is the only seed.
    const Grown g = Grow(mask, w, h, 3, 2, 4, 3);
    // The seed, (2, 3), (3, 1), (4, 0) and the six pixels from (4, 2) to (9, 2) make 10. (5, 0) is
    // missing because its only set neighbour lies in row 0.
    EXPECT_EQ(g.count, 10);
    EXPECT_EQ(g.labels[3 * w + 2], 3);
    EXPECT_EQ(g.visited[0 * w + 4], 255);
    EXPECT_EQ(g.visited[0 * w + 5], 0);
    EXPECT_EQ(g.visited[2 * w + 9], 255);
}

TEST(GrowRegion, MatchesBreadthFirstReferenceAndCallerStack)
{
    const int w = 160, h = 120;
    const auto mask = kt::RandomMask(w * h, 91, 45, 1);
    // Reference: 8-connected closure of the seeds through non-border pixels.
    const int left = 30, top = 20, right = 60, bottom = 50;
    std::vector<uint8_t> ref(w * h, 0);
    std::deque<int> q;
    // Seeds are limited to rows 1 to h - 3 and columns 1 to w - 3. The rectangle used here lies
    // well inside those limits.
    for (int y = std::max(top, 1); y < std::min(bottom, h - 2); ++y) {
        for (int x = std::max(left, 1); x < std::min(right, w - 2); ++x) {
            if (mask[y * w + x]) {
                ref[y * w + x] = 1;
                q.push_back(y * w + x);
            }
        }
    }
    while (!q.empty()) {
        const int i = q.front();
        q.pop_front();
        const int x = i % w, y = i / w;
        // A border pixel stays in the region but is not expanded. This also keeps the neighbour
        // index j inside the map.
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
            continue;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int j = i + dy * w + dx;
                if (mask[j] && !ref[j]) {
                    // Marked when queued, not when taken out, so each pixel enters the queue once.
                    ref[j] = 1;
                    q.push_back(j);
                }
            }
        }
    }
    // The caller provides the work stack, with one entry for each pixel of the map.
    std::vector<int32_t> stack(w * h);
    std::vector<uint8_t> labels(w * h, 0), visited(w * h, 0);
    int count = -1;
    GrowRegionData(stack.data(), w, h, mask.data(), labels.data(), visited.data(), left, top, right, bottom, 9,
                   &count);
    EXPECT_EQ(count, std::count(ref.begin(), ref.end(), 1));
    for (int i = 0; i < w * h; ++i) {
        // The region must match the reference pixel by pixel: visited holds 255 and labels the
        // requested 9, with 0 everywhere else.
        ASSERT_EQ(visited[i], ref[i] ? 255 : 0) << i;
        ASSERT_EQ(labels[i], ref[i] ? 9 : 0) << i;
    }
}

TEST(MarkSmallBlobSeeds, MarksSmallBlobsAtTheirFirstPixel)
{
    const int w = 12, h = 12;
    std::vector<uint8_t> mask(w * h, 0), out(w * h, 7);
    mask[3 * w + 2] = mask[3 * w + 3] = mask[3 * w + 4] = 1; // three in a row
    mask[7 * w + 6] = mask[7 * w + 7] = 1;                   // 2 x 2 block
    mask[8 * w + 6] = mask[8 * w + 7] = 1;
    // The limit 4 is exclusive: the row of three is marked at (2, 3), its first pixel in scan
    // order, and the block of four is not. Two regions return 3, so the result is one more than
    // the number grown. The 7 in out must be overwritten with 0.
    const int counter = MarkSmallBlobSeeds(mask.data(), out.data(), 200, 4, w, h);
    EXPECT_EQ(counter, 3);
    for (int i = 0; i < w * h; ++i) {
        EXPECT_EQ(out[i], i == 3 * w + 2 ? 255 : 0) << i;
    }
    // The label limit stops new regions: with limit 2 only the first region is grown.
    out.assign(w * h, 0);
    mask[9 * w + 2] = 1;
    // After the first region the counter reaches the limit of 2, so the single pixel at (2, 9) is
    // never examined, although it is small enough to be marked.
    EXPECT_EQ(MarkSmallBlobSeeds(mask.data(), out.data(), 2, 4, w, h), 2);
    EXPECT_EQ(out[3 * w + 2], 255);
    EXPECT_EQ(out[9 * w + 2], 0);
}

namespace {

struct Component {
    std::vector<std::pair<int, int>> points;
};

// Callback for LabelBitmapComponents, called once for each component. The vector to fill arrives
// through user, and the coordinates are copied, so the result does not depend on the lifetime of
// the two arrays.
void Collect(void* user, const int16_t* xs, const int16_t* ys, int count)
{
    auto* out = static_cast<std::vector<Component>*>(user);
    Component c;
    for (int i = 0; i < count; ++i) {
        c.points.emplace_back(xs[i], ys[i]);
    }
    out->push_back(std::move(c));
}

} // namespace

TEST(CBitMap, GeometryAndOperations)
{
    CBitMap map(40, 3);
    // A row is rounded up from 40 to 64 bits, which is two 32-bit words, so three rows take six.
    EXPECT_EQ(map.RowBits(), 64);
    EXPECT_EQ(map.WordCount(), 6);
    map.SetAll();
    // Word 1 covers columns 32 to 63, and only 32 to 39 are inside the map, which leaves the low 8
    // bits set.
    EXPECT_EQ(map.Words()[1], 0xFFu); // bits beyond the width stay 0
    CBitMap other(40, 3);
    other.Set(39, 2, true);
    map.And(other);
    EXPECT_TRUE(map.Get(39, 2));
    EXPECT_FALSE(map.Get(0, 0));
    map.Clear();
    EXPECT_FALSE(map.Get(39, 2));
    CBitMap empty(0, 5);
    // A map without columns has no storage, so its word pointer is null.
    EXPECT_EQ(empty.Words(), nullptr);
}

TEST(LabelBitmapComponents, SingleBitFrameAndDiagonals)
{
    CBitMap map(64, 10);
    map.Set(5, 4, true);
    map.Set(7, 0, true); // first row: ignored
    map.Set(0, 5, true); // first column: ignored
    map.Set(20, 5, true);
    map.Set(21, 6, true); // touches (20, 5) only at a corner: separate
    std::vector<Component> found;
    LabelBitmapComponents(map, Collect, &found);
    ASSERT_EQ(found.size(), 3u);
    // The first point of a component is listed twice, so a single pixel gives two entries and the
    // list is one longer than the number of pixels.
    EXPECT_EQ(found[0].points, (std::vector<std::pair<int, int>>{{5, 4}, {5, 4}}));
    EXPECT_EQ(found[1].points.size(), 2u);
    EXPECT_EQ(found[2].points.size(), 2u);
    EXPECT_TRUE(map.Get(5, 4)); // the input is not changed
}

TEST(LabelBitmapComponents, MatchesFloodFillOnRandomMaps)
{
    const int w = 640, h = 480;
    const auto bits = kt::RandomMask(w * h, 97, 55, 1);
    CBitMap map(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            map.Set(x, y, bits[y * w + x] != 0);
        }
    }
    std::vector<Component> found;
    LabelBitmapComponents(map, Collect, &found);
    // Reference: 4-connected flood fill of the interior, seeds in scan order.
    std::vector<int> label(w * h, -1);
    int components = 0;
    size_t pixels = 0;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            // Clear pixels and pixels already filled from an earlier seed do not start a
            // component.
            if (!bits[y * w + x] || label[y * w + x] >= 0) {
                continue;
            }
            std::deque<int> q{y * w + x};
            label[y * w + x] = components;
            while (!q.empty()) {
                const int i = q.front();
                q.pop_front();
                ++pixels;
                for (int j : {i - 1, i + 1, i - w, i + w}) {
                    const int jx = j % w, jy = j / w;
                    // Neighbours on the frame are left out, so two parts joined only through a
                    // border pixel stay separate. Queued pixels are therefore interior, and all
                    // four neighbours exist.
                    if (jx > 0 && jx < w - 1 && jy > 0 && jy < h - 1 && bits[j] && label[j] < 0) {
                        label[j] = components;
                        q.push_back(j);
                    }
                }
            }
            ++components;
        }
    }
    ASSERT_EQ(static_cast<int>(found.size()), components);
    size_t listed = 0;
    for (size_t c = 0; c < found.size(); ++c) {
        const auto& pts = found[c].points;
        ASSERT_GE(pts.size(), 2u);
        EXPECT_EQ(pts[0], pts[1]);
        // The matching reference component is found through the first point, so the order in which
        // components are reported does not matter here.
        const int id = label[pts[0].second * w + pts[0].first];
        // Starts at the second entry to skip the repeated first point. An equal size then shows
        // that no other point is listed twice.
        std::set<std::pair<int, int>> unique(pts.begin() + 1, pts.end());
        EXPECT_EQ(unique.size(), pts.size() - 1);
        for (const auto& p : unique) {
            ASSERT_EQ(label[p.second * w + p.first], id);
        }
        listed += unique.size();
    }
    // The total must agree as well, so a component that lost some of its pixels is noticed even
    // though the rest carry the right label.
    EXPECT_EQ(listed, pixels);
}

TEST(GrowRegion, RunsAndPixelByPixelGiveTheSameRegion)
{
    // With seeds limited to rows 1 to h - 3, a map of 3 rows has no seed row and one of 4 rows has
    // exactly one. The width of 2300 allows very long runs.
    struct Size {
        int w, h, percent;
    } sizes[] = {{160, 120, 45}, {160, 120, 70}, {50, 50, 30}, {320, 240, 60}, {5, 4, 80}, {3, 3, 100}, {2300, 3, 90}, {2300, 4, 100}};
    std::mt19937 rng(7);
    for (const Size& s : sizes) {
        const int w = s.w, h = s.h;
        for (int trial = 0; trial < 6; ++trial) {
            const auto mask = kt::RandomMask(w * h, 100 + trial, s.percent, static_cast<uint8_t>(1 + trial));
            // Some pixels visited by an earlier call: they block growth but still take seeds.
            const auto before = kt::RandomMask(w * h, 200 + trial, trial % 2 == 0 ? 0 : 5);
            // The first trial seeds the whole map (runs longer than one packed span included).
            const int left = trial == 0 ? -1 : static_cast<int>(rng() % (w + 2)) - 1;
            // Later trials start anywhere from -1 to h and end at least one row further on,
            // possibly past the map, so clipping is tested on both sides. The columns are chosen
            // in the same way.
            const int top = trial == 0 ? -1 : static_cast<int>(rng() % (h + 2)) - 1;
            const int right = trial == 0 ? w + 1 : left + 1 + static_cast<int>(rng() % (w + 1));
            const int bottom = trial == 0 ? h + 1 : top + 1 + static_cast<int>(rng() % (h + 1));
            std::vector<int32_t> stackA(w * h), stackB(w * h);
            std::vector<uint8_t> labelsA(w * h, 0), labelsB(w * h, 0);
            // Both bodies start from the same visited map. It is empty in even trials and about 5
            // percent set in odd ones.
            std::vector<uint8_t> visitedA(before), visitedB(before);
            // Different starting values, so the counts cannot agree if neither body writes them.
            int countA = -1, countB = -2;
            GrowRegionData(stackA.data(), w, h, mask.data(), labelsA.data(), visitedA.data(), left, top, right,
                           bottom, 5, &countA);
            scalar::GrowRegionData(stackB.data(), w, h, mask.data(), labelsB.data(), visitedB.data(), left, top,
                                   right, bottom, 5, &countB);
            ASSERT_EQ(countA, countB) << w << "x" << h << " trial " << trial;
            ASSERT_EQ(labelsA, labelsB) << w << "x" << h << " trial " << trial;
            ASSERT_EQ(visitedA, visitedB) << w << "x" << h << " trial " << trial;
        }
    }
}

TEST(LabelComponents, RunsGiveTheLabellingOfTheSeedLoop)
{
    // Sparse and dense maps (hundreds of components: labels wrap past 255), frames set or clear,
    // sizes down to those with no seed pixel, label limits that stop the labelling early, and
    // every other column set (the most runs a row can hold).
    struct Case {
        int w, h, percent, maxLabels;
        bool clearFrame;
        bool oddColumns = false;
    } cases[] = {{160, 120, 100, 500, false, true}, {9, 7, 100, 500, false, true}, {8, 5, 100, 3, false, true},
                 {160, 120, 45, 500, false}, {160, 120, 45, 500, true},  {160, 120, 20, 500, false},
                 {160, 120, 70, 500, false}, {160, 120, 30, 7, false},   {160, 120, 60, 1, false},
                 {160, 120, 60, 0, false},   {50, 50, 30, 100000, false}, {320, 240, 55, 100000, false},
                 {5, 4, 80, 10, false},      {4, 4, 100, 10, false},     {4, 5, 60, 10, false},
                 {3, 3, 100, 10, false},     {2, 7, 100, 10, false},     {1, 1, 100, 10, false},
                 {300, 6, 50, 1000, false},  {7, 300, 50, 1000, false},  {161, 121, 100, 500, false}};
    for (const Case& c : cases) {
        const int w = c.w, h = c.h;
        for (int trial = 0; trial < 4; ++trial) {
            // The set value is 1, 61, 121 or 181 depending on the trial, so the labelling must
            // react to nonzero and not to one particular value.
            auto mask = kt::RandomMask(w * h, 300 + trial, c.percent, static_cast<uint8_t>(1 + 60 * trial));
            if (c.oddColumns) {
                for (int i = 0; i < w * h; ++i) {
                    // i % w is the column, and only odd ones are kept. No two set pixels in a row
                    // then touch, so each run is one pixel long.
                    mask[i] = i % w % 2 == 1 ? mask[i] : 0;
                }
            }
            if (c.clearFrame) {
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                            mask[y * w + x] = 0;
                        }
                    }
                }
            }
            // One entry more than the label limit, and at least two even when the limit is 0.
            const int areasSize = std::max(c.maxLabels, 1) + 1;
            std::vector<int32_t> work(w * h), stack(w * h);
            // The label maps start with different bytes, so a pixel that neither body writes makes
            // the comparison fail. The areas start equal at -1, so entries both bodies leave alone
            // still match, while a write by only one of them shows.
            std::vector<uint8_t> labelsA(w * h, 77), labelsB(w * h, 99), visited(w * h);
            std::vector<int32_t> areasA(areasSize, -1), areasB(areasSize, -1);
            // This form needs one work buffer of a pixel count, where the scalar one takes a stack
            // and a visited map.
            const int nA = LabelComponentsData(mask.data(), labelsA.data(), areasA.data(), c.maxLabels, w, h,
                                               work.data());
            const int nB = scalar::LabelComponentsData(mask.data(), labelsB.data(), areasB.data(), c.maxLabels, w,
                                                       h, stack.data(), visited.data());
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + " " +
                                      std::to_string(c.percent) + "% trial " + std::to_string(trial);
            ASSERT_EQ(nA, nB) << where;
            ASSERT_EQ(labelsA, labelsB) << where;
            ASSERT_EQ(areasA, areasB) << where;
            if (w == 160 && c.percent == 20) {
                // A label byte keeps only the low 8 bits, so label 257 is stored as 1. The
                // equality checks above cover that case only if the map has this many components.
                EXPECT_GT(nA, 256) << where; // the wrap of the label bytes is exercised
            }
        }
    }
}
