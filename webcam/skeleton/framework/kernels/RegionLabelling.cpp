#include "framework/kernels/RegionLabelling.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// ---- CBitMap

void CBitMap::SetGeometry(int width, int height)
{
    m_width = width;
    m_height = height;
    m_rowBits = width > 0 ? (width + 31) / 32 * 32 : 0;
    m_wordCount = (width > 0 && height > 0) ? height * (m_rowBits / 32) : 0;
}

CBitMap::CBitMap(int width, int height)
{
    SetGeometry(width, height);
    if (m_wordCount > 0) {
        m_words = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(m_wordCount), sizeof(uint32_t)));
        if (m_words == nullptr) {
            throw std::bad_alloc();
        }
        m_owns = true;
    }
}

CBitMap::CBitMap(uint32_t* words, int width, int height) : m_words(words)
{
    SetGeometry(width, height);
}

CBitMap::~CBitMap()
{
    Free();
}

void CBitMap::Clear()
{
    if (m_words != nullptr) {
        std::memset(m_words, 0, sizeof(uint32_t) * static_cast<size_t>(m_wordCount));
    }
}

void CBitMap::SetAll()
{
    if (m_words == nullptr) {
        return;
    }
    const int wordsPerRow = m_rowBits / 32;
    const int tailBits = m_width % 32;
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = m_words + static_cast<size_t>(y) * wordsPerRow;
        std::fill(row, row + wordsPerRow, 0xFFFFFFFFu);
        if (tailBits != 0) {
            row[wordsPerRow - 1] = (1u << tailBits) - 1;
        }
    }
}

void CBitMap::And(const CBitMap& other)
{
    if (m_words == nullptr || other.m_words == nullptr) {
        return;
    }
    const int n = std::min(m_wordCount, other.m_wordCount);
    for (int i = 0; i < n; ++i) {
        m_words[i] &= other.m_words[i];
    }
}

void CBitMap::Forget()
{
    m_words = nullptr;
    m_owns = false;
}

void CBitMap::Free()
{
    if (m_owns) {
        std::free(m_words);
    }
    Forget();
}

bool CBitMap::Get(int x, int y) const
{
    const int bit = y * m_rowBits + x;
    return ((m_words[bit / 32] >> (bit % 32)) & 1u) != 0;
}

void CBitMap::Set(int x, int y, bool on)
{
    const int bit = y * m_rowBits + x;
    if (on) {
        m_words[bit / 32] |= 1u << (bit % 32);
    } else {
        m_words[bit / 32] &= ~(1u << (bit % 32));
    }
}

// ---- Region growing


namespace scalar {
void GrowRegionData(int32_t* stack, int w, int h, const uint8_t* mask, uint8_t* labels, uint8_t* visited,
                    int left, int top, int right, int bottom, int labelValue, int* count)
{
    const int x0 = std::max(left, 1);
    const int x1 = std::min(right, w - 2); // exclusive
    const int y0 = std::max(top, 1);
    const int y1 = std::min(bottom, h - 2);
    *count = 0;
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const uint8_t label = static_cast<uint8_t>(labelValue);
    int top_ = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int i = y * w + x;
            if (mask[i] != 0) {
                labels[i] = label;
                visited[i] = 255;
                ++n;
                stack[top_++] = i;
            }
        }
    }
    // Neighbour order: up-left, up, up-right, left, down-left, down, down-right, right.
    const int offsets[8] = {-w - 1, -w, -w + 1, -1, w - 1, w, w + 1, 1};
    // Column by multiplication with a 64-bit reciprocal instead of a division per pixel.
    const uint64_t reciprocal = UINT64_MAX / static_cast<uint32_t>(w) + 1;
    const int lastRowStart = (h - 1) * w;
    while (top_ > 0) {
        const int i = stack[--top_];
        const uint32_t x = static_cast<uint32_t>(
            (static_cast<unsigned __int128>(reciprocal * static_cast<uint32_t>(i)) * static_cast<uint32_t>(w)) >> 64);
        if (i < w || i >= lastRowStart || x == 0 || x == static_cast<uint32_t>(w - 1)) {
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            const int j = i + offsets[k];
            if (mask[j] != 0 && visited[j] == 0) {
                labels[j] = label;
                visited[j] = 255;
                ++n;
                stack[top_++] = j;
            }
        }
    }
    *count = n;
}
} // namespace scalar

namespace {

// The byte scans read eight pixels as one word, the first pixel in its lowest byte.
static_assert(std::endian::native == std::endian::little);

// Eight bytes at a time: the first index in [x, end) whose byte is non-zero (end if none).
int SkipZeros(const uint8_t* row, int x, int end)
{
    while (x + 8 <= end) {
        uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        if (word != 0) {
            return x + __builtin_ctzll(word) / 8;
        }
        x += 8;
    }
    while (x < end && row[x] == 0) {
        ++x;
    }
    return x;
}

// The first index in [x, end) whose byte is zero (end if none).
int SkipNonZeros(const uint8_t* row, int x, int end)
{
    constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
    while (x + 8 <= end) {
        uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        // High bit of each byte set where the byte is zero (exact, no borrow between bytes).
        const uint64_t zero = ~(((word & kLow) + kLow) | word | kLow);
        if (zero != 0) {
            return x + __builtin_ctzll(zero) / 8;
        }
        x += 8;
    }
    while (x < end && row[x] != 0) {
        ++x;
    }
    return x;
}

// Spans of labelled pixels waiting to be expanded, packed in one int32 each: the index of the
// first pixel and the length minus one. Every span holds at least one pixel labelled by this
// call and no pixel is in two spans, so w * h entries always suffice.
constexpr int kSpanLengthBits = 11;
constexpr int kMaxSpanLength = 1 << kSpanLengthBits;
constexpr int64_t kMaxSpanPixels = int64_t(1) << (31 - kSpanLengthBits);

struct SpanGrower {
    int32_t* stack;
    int top;
    int w;
    int h;
    const uint8_t* mask;
    uint8_t* labels;
    uint8_t* visited;
    uint8_t label;
    int n;

    bool Free(int i) const { return mask[i] != 0 && visited[i] == 0; }

    void Label(int i)
    {
        labels[i] = label;
        visited[i] = 255;
        ++n;
    }

    void Push(int first, int last)
    {
        while (first <= last) {
            const int length = std::min(last - first + 1, kMaxSpanLength);
            stack[top++] = (first << kSpanLengthBits) | (length - 1);
            first += length;
        }
    }

    // The first free index in [i, end), eight pixels at a time (end if none).
    int NextFree(int i, int end) const
    {
        constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
        constexpr uint64_t kHigh = 0x8080808080808080ULL;
        while (i + 8 <= end) {
            uint64_t m;
            uint64_t v;
            std::memcpy(&m, mask + i, sizeof m);
            std::memcpy(&v, visited + i, sizeof v);
            // High bit of each byte: mask byte non-zero and visited byte zero.
            const uint64_t maskOn = (((m & kLow) + kLow) | m) & kHigh;
            const uint64_t notVisited = ~(((v & kLow) + kLow) | v | kLow);
            const uint64_t free = maskOn & notVisited;
            if (free != 0) {
                return i + __builtin_ctzll(free) / 8;
            }
            i += 8;
        }
        while (i < end && !Free(i)) {
            ++i;
        }
        return i;
    }

    // Labels the free runs of columns [c0, c1] of row y and queues them.
    void ScanRow(int y, int c0, int c1)
    {
        const int base = y * w;
        int c = c0;
        while (c <= c1) {
            c = NextFree(base + c, base + c1 + 1) - base;
            if (c > c1) {
                break;
            }
            const int start = c;
            while (c <= c1 && Free(base + c)) {
                Label(base + c);
                ++c;
            }
            Push(base + start, base + c - 1);
        }
    }

    // Expands one span: its row neighbours first (the span grows), then the rows above and below.
    void Expand(int packed)
    {
        const int first = packed >> kSpanLengthBits;
        const int y = first / w;
        if (y == 0 || y == h - 1) {
            return; // border rows are labelled, never expanded
        }
        const int base = y * w;
        int xl = first - base;
        int xr = xl + (packed & (kMaxSpanLength - 1));
        if (xl >= 1 && xl <= w - 2) {
            for (int j = xl - 1; j >= 0 && Free(base + j); --j) {
                Label(base + j);
                xl = j;
                if (j == 0) {
                    break;
                }
            }
        }
        if (xr >= 1 && xr <= w - 2) {
            for (int j = xr + 1; j <= w - 1 && Free(base + j); ++j) {
                Label(base + j);
                xr = j;
                if (j == w - 1) {
                    break;
                }
            }
        }
        // Only pixels off the border columns expand; each reaches one column further each way.
        const int lo = std::max(xl, 1);
        const int hi = std::min(xr, w - 2);
        if (lo > hi) {
            return;
        }
        ScanRow(y - 1, lo - 1, hi + 1);
        ScanRow(y + 1, lo - 1, hi + 1);
    }
};

} // namespace

// Same labelled set as the pixel-by-pixel growth (the closure does not depend on the order),
// found a run of pixels at a time.
void GrowRegionData(int32_t* stack, int w, int h, const uint8_t* mask, uint8_t* labels, uint8_t* visited,
                    int left, int top, int right, int bottom, int labelValue, int* count)
{
    if (static_cast<int64_t>(w) * h > kMaxSpanPixels) {
        scalar::GrowRegionData(stack, w, h, mask, labels, visited, left, top, right, bottom, labelValue, count);
        return;
    }
    const int x0 = std::max(left, 1);
    const int x1 = std::min(right, w - 2); // exclusive
    const int y0 = std::max(top, 1);
    const int y1 = std::min(bottom, h - 2);
    *count = 0;
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    SpanGrower g{stack, 0, w, h, mask, labels, visited, static_cast<uint8_t>(labelValue), 0};
    // Every mask pixel of the seed rectangle is labelled, visited before or not. A run whose
    // neighbours all lie inside the rectangle can reach nothing new, so only runs on its first
    // or last row or at its left or right edge are queued.
    for (int y = y0; y < y1; ++y) {
        const int base = y * w;
        const uint8_t* row = mask + base;
        const bool edgeRow = y == y0 || y == y1 - 1;
        int x = x0;
        while (x < x1) {
            x = SkipZeros(row, x, x1);
            if (x >= x1) {
                break;
            }
            const int start = x;
            x = SkipNonZeros(row, x, x1);
            const size_t length = static_cast<size_t>(x - start);
            std::memset(labels + base + start, g.label, length);
            std::memset(visited + base + start, 255, length);
            g.n += x - start;
            if (edgeRow || start == x0 || x == x1) {
                g.Push(base + start, base + x - 1);
            }
        }
    }
    while (g.top > 0) {
        g.Expand(g.stack[--g.top]);
    }
    *count = g.n;
}

void GrowRegionAllocData(const uint8_t* mask, uint8_t* labels, uint8_t* visited, int left, int top, int right,
                         int bottom, int labelValue, int* count, int w, int h)
{
    const std::unique_ptr<int32_t[]> stack(new int32_t[static_cast<size_t>(w) * static_cast<size_t>(h)]);
    GrowRegionData(stack.get(), w, h, mask, labels, visited, left, top, right, bottom, labelValue, count);
}

int MarkSmallBlobSeeds(const uint8_t* mask, uint8_t* out, int labelLimit, int sizeLimit, int w, int h)
{
    const size_t total = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::memset(out, 0, total);
    const std::unique_ptr<uint8_t[]> visited(new uint8_t[total]());
    const std::unique_ptr<uint8_t[]> labels(new uint8_t[total]);
    const std::unique_ptr<int32_t[]> stack(new int32_t[total]);
    int counter = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (mask[i] == 0 || visited[i] != 0 || counter >= labelLimit) {
                continue;
            }
            int count = 0;
            GrowRegionData(stack.get(), w, h, mask, labels.get(), visited.get(), x, y, x + 1, y + 1, counter,
                           &count);
            if (count < sizeLimit) {
                out[i] = 255;
            }
            ++counter;
        }
    }
    return counter;
}

// ---- Component labelling

int scalar::LabelComponentsData(const uint8_t* mask, uint8_t* labels, int32_t* areas, int maxLabels, int w, int h,
                                int32_t* stack, uint8_t* visited)
{
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::memset(labels, 0, n);
    std::memset(visited, 0, n);
    int label = 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t p = static_cast<size_t>(y) * w + x;
            if (mask[p] == 0 || visited[p] != 0) {
                continue;
            }
            if (label >= maxLabels) {
                return label;
            }
            int count = 0;
            GrowRegionData(stack, w, h, mask, labels, visited, x, y, x + 1, y + 1, label, &count);
            if (count != 0) {
                areas[label] = count;
                ++label;
            }
        }
    }
    return label;
}

namespace {

// Runs of mask pixels in columns 1 .. w - 2 of rows 1 .. h - 2, first and last column packed in
// one entry, joined row to row by a union-find whose roots are each set's first run. A root's
// parent entry holds the complement of its label once it has one.
struct RunLabeller {
    const uint8_t* mask;
    int w;
    int h;
    int32_t* rowFirst; // h - 1 entries: the first run of rows 1 .. h - 2, then the run count
    int32_t* claims;   // w entries
    int32_t* runs;
    int32_t* parent;

    static int First(int32_t run) { return run & 0xFFFF; }
    static int Last(int32_t run) { return run >> 16; }

    int Find(int r) const
    {
        while (parent[r] != r) {
            parent[r] = parent[parent[r]];
            r = parent[r];
        }
        return r;
    }

    void Unite(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a < b) {
            parent[b] = a;
        } else if (b < a) {
            parent[a] = b;
        }
    }

    void FindRuns()
    {
        int n = 0;
        const int end = w - 1; // exclusive
        for (int y = 1; y <= h - 2; ++y) {
            const int rowStart = n;
            rowFirst[y - 1] = n;
            const int prevEnd = rowStart;
            int j = y > 1 ? rowFirst[y - 2] : rowStart;
            const uint8_t* row = mask + static_cast<size_t>(y) * w;
            int x = 1;
            while (x < end) {
                x = SkipZeros(row, x, end);
                if (x >= end) {
                    break;
                }
                const int first = x;
                x = SkipNonZeros(row, x, end);
                const int last = x - 1;
                runs[n] = first | (last << 16);
                parent[n] = n;
                while (j < prevEnd && Last(runs[j]) < first - 1) {
                    ++j;
                }
                for (int k = j; k < prevEnd && First(runs[k]) <= last + 1; ++k) {
                    if (parent[n] == n) {
                        parent[n] = Find(k);
                    } else {
                        Unite(k, n);
                    }
                }
                ++n;
            }
        }
        rowFirst[h - 2] = n;
    }

    // A run's root: the run itself or its parent entry, roots being flattened in run order.
    int Root(int r) const
    {
        const int p = parent[r];
        return (p < 0 || p == r) ? r : p;
    }

    int LabelOf(int r) const
    {
        const int p = parent[Root(r)];
        return p < 0 ? ~p : 0;
    }

    // Labels each set at its first run holding a seed pixel (columns up to w - 3, rows up to h - 3).
    int AssignLabels(int32_t* areas, int maxLabels)
    {
        int label = 1;
        for (int y = 1; y <= h - 2; ++y) {
            const bool seedRow = y <= h - 3;
            for (int r = rowFirst[y - 1]; r < rowFirst[y]; ++r) {
                const int p = parent[r];
                int root = r;
                if (p >= 0 && p != r) {
                    const int q = parent[p];
                    root = (q < 0 || q == p) ? p : q;
                    parent[r] = root;
                }
                if (seedRow && First(runs[r]) <= w - 3 && parent[root] >= 0 && label < maxLabels) {
                    parent[root] = ~label;
                    areas[label] = 0;
                    ++label;
                }
            }
        }
        return label;
    }

    void WriteRuns(uint8_t* labels, int32_t* areas) const
    {
        for (int y = 1; y <= h - 2; ++y) {
            uint8_t* row = labels + static_cast<size_t>(y) * w;
            for (int r = rowFirst[y - 1]; r < rowFirst[y]; ++r) {
                const int label = LabelOf(r);
                if (label != 0) {
                    const int first = First(runs[r]);
                    const int length = Last(runs[r]) - first + 1;
                    std::memset(row + first, static_cast<uint8_t>(label), static_cast<size_t>(length));
                    areas[label] += length;
                }
            }
        }
    }

    // A frame row's pixels join the lowest label of the runs next to them in the row inside.
    void ClaimFrameRow(int y, int inner, uint8_t* labels, int32_t* areas) const
    {
        const uint8_t* row = mask + static_cast<size_t>(y) * w;
        if (SkipZeros(row, 0, w) >= w) {
            return;
        }
        std::fill(claims, claims + w, 0);
        for (int r = rowFirst[inner - 1]; r < rowFirst[inner]; ++r) {
            const int label = LabelOf(r);
            if (label == 0) {
                continue;
            }
            const int hi = std::min(Last(runs[r]) + 1, w - 1);
            for (int x = First(runs[r]) - 1; x <= hi; ++x) {
                if (claims[x] == 0 || label < claims[x]) {
                    claims[x] = label;
                }
            }
        }
        uint8_t* out = labels + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if (row[x] != 0 && claims[x] != 0) {
                out[x] = static_cast<uint8_t>(claims[x]);
                ++areas[claims[x]];
            }
        }
    }

    // The label of the pixel in column 1 (or w - 2) of an inner row, 0 outside rows 1 .. h - 2.
    int EdgeLabel(int y, bool right) const
    {
        if (y < 1 || y > h - 2 || rowFirst[y - 1] == rowFirst[y]) {
            return 0;
        }
        if (right) {
            const int r = rowFirst[y] - 1;
            return Last(runs[r]) == w - 2 ? LabelOf(r) : 0;
        }
        const int r = rowFirst[y - 1];
        return First(runs[r]) == 1 ? LabelOf(r) : 0;
    }

    void ClaimFrameColumns(uint8_t* labels, int32_t* areas) const
    {
        for (int y = 1; y <= h - 2; ++y) {
            for (const bool right : {false, true}) {
                const size_t p = static_cast<size_t>(y) * w + (right ? w - 1 : 0);
                if (mask[p] == 0) {
                    continue;
                }
                int best = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int label = EdgeLabel(y + dy, right);
                    if (label != 0 && (best == 0 || label < best)) {
                        best = label;
                    }
                }
                if (best != 0) {
                    labels[p] = static_cast<uint8_t>(best);
                    ++areas[best];
                }
            }
        }
    }
};

} // namespace

int LabelComponentsData(const uint8_t* mask, uint8_t* labels, int32_t* areas, int maxLabels, int w, int h,
                        int32_t* work)
{
    if (w > 0x7FFF) { // a run's columns are packed in 15 and 16 bits
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        const std::unique_ptr<uint8_t[]> visited(new uint8_t[n]);
        return scalar::LabelComponentsData(mask, labels, areas, maxLabels, w, h, work, visited.get());
    }
    if (w > 0 && h > 0) {
        std::memset(labels, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    }
    if (w < 4 || h < 4) {
        return 1; // no seed pixel
    }
    // At most one run per two inner columns: 2 * maxRuns + (h - 1) + w stays within w * h.
    const int maxRuns = (h - 2) * ((w - 1) / 2);
    RunLabeller l{mask, w, h, work, work + (h - 1), work + (h - 1) + w, work + (h - 1) + w + maxRuns};
    l.FindRuns();
    const int label = l.AssignLabels(areas, maxLabels);
    l.WriteRuns(labels, areas);
    l.ClaimFrameRow(0, 1, labels, areas);
    l.ClaimFrameRow(h - 1, h - 2, labels, areas);
    l.ClaimFrameColumns(labels, areas);
    return label;
}

// ---- Bit-map components

namespace {

constexpr int kMaxPixels = 640 * 480;

// Static working storage, as large as the biggest map. The queue holds every pixel of the map,
// so a wide breadth-first front never overwrites queued entries.
uint32_t g_work[kMaxPixels / 32];
int16_t g_xs[kMaxPixels];
int16_t g_ys[kMaxPixels];
int32_t g_queue[kMaxPixels];

} // namespace

void LabelBitmapComponents(const CBitMap& map, BitmapComponentCallback callback, void* user)
{
    const int rowBits = map.RowBits();
    const int width = map.Width();
    const int height = map.Height();
    if (map.Words() == nullptr || width <= 0 || height <= 0 ||
        static_cast<int64_t>(rowBits) * height > kMaxPixels) {
        return;
    }
    CBitMap work(g_work, width, height);
    work.SetAll();
    for (int y = 0; y < height; ++y) {
        work.Set(0, y, false);
        work.Set(width - 1, y, false);
    }
    const int wordsPerRow = rowBits / 32;
    std::memset(g_work, 0, sizeof(uint32_t) * static_cast<size_t>(wordsPerRow));
    std::memset(g_work + static_cast<size_t>(height - 1) * wordsPerRow, 0,
                sizeof(uint32_t) * static_cast<size_t>(wordsPerRow));
    work.And(map);

    uint32_t* words = g_work;
    const int wordCount = work.WordCount();
    const auto take = [&](int p) -> bool {
        uint32_t& word = words[p / 32];
        const uint32_t bit = 1u << (p % 32);
        if ((word & bit) == 0) {
            return false;
        }
        word &= ~bit;
        return true;
    };
    for (int wi = 0; wi < wordCount; ++wi) {
        while (words[wi] != 0) {
            const int p = wi * 32 + __builtin_ctz(words[wi]);
            words[wi] &= words[wi] - 1;
            g_xs[0] = static_cast<int16_t>(p % rowBits);
            g_ys[0] = static_cast<int16_t>(p / rowBits);
            int head = 0;
            int tail = 0;
            g_queue[tail++] = p;
            int n = 0;
            while (head != tail) {
                const int q = g_queue[head++];
                ++n;
                g_xs[n] = static_cast<int16_t>(q % rowBits);
                g_ys[n] = static_cast<int16_t>(q / rowBits);
                // The frame is clear, so these neighbours stay inside the map.
                const int neighbours[4] = {q - 1, q + 1, q - rowBits, q + rowBits};
                for (const int r : neighbours) {
                    if (take(r)) {
                        g_queue[tail++] = r;
                    }
                }
            }
            callback(user, g_xs, g_ys, n + 1);
        }
    }
    work.Forget();
}
