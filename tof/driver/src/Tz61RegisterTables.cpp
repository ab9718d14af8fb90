/*
 * Builds the register sequences that are looked up by table number. At start-up Expand turns each
 * compact row of kVariants into a full sequence, four short sequences are added by hand, and
 * Tz61Table hands out a view of the finished list. An entry's place matters as much as its value,
 * since register 13 is written many times with different words.
 */
#include "Tz61RegisterTables.h"

#include <array>
#include <vector>

namespace celdra {

namespace {

// The full tables share one sequence; these are its variable values. H 0: no second closing
// command; tail: the entries 60 <- 2, 59 <- 3 follow.
struct Variant {
    int32_t table;
    uint16_t a, b, c, d, e, f, g, h;
    bool tail;
};

// Numbers 18, 24, 30 and 37 are absent because kTables fills them itself; a number used twice
// would let the later row replace the earlier.
constexpr Variant kVariants[] = {
    // T   A      B  C  D      E      F  G   H   60,59
    {1, 39063, 0, 1, 20199, 12000, 4, 32, 0, false},
    {2, 31250, 0, 1, 20199, 15000, 5, 33, 0, false},
    {3, 37500, 0, 1, 20199, 12000, 4, 32, 42, false},
    {4, 30000, 0, 1, 20197, 14998, 5, 33, 42, false},
    {5, 62500, 0, 1, 40199, 30000, 2, 33, 43, false},
    {6, 31250, 0, 1, 20199, 10500, 4, 32, 43, false},
    {7, 31250, 0, 1, 20197, 14998, 4, 33, 43, false},
    {8, 28125, 0, 1, 17699, 13125, 4, 33, 43, false},
    {9, 28125, 0, 1, 17699, 13125, 4, 33, 43, false},
    {10, 60000, 0, 0, 2199, 1500, 5, 33, 42, false},
    {11, 60000, 0, 0, 5199, 7500, 5, 33, 42, false},
    {12, 62490, 0, 0, 2199, 1500, 4, 33, 43, false},
    {13, 62490, 0, 0, 5199, 7500, 4, 33, 43, false},
    {14, 9464, 1, 0, 2199, 1500, 2, 33, 43, false},
    {15, 6494, 1, 0, 5199, 7500, 2, 33, 43, false},
    {16, 62490, 0, 0, 2199, 1500, 2, 33, 43, false},
    {17, 62490, 0, 0, 5199, 7500, 2, 33, 43, false},
    {19, 30000, 0, 1, 8199, 6000, 4, 32, 43, true},
    {20, 37500, 0, 1, 10199, 7500, 4, 32, 43, false},
    {21, 30000, 0, 1, 7199, 5250, 5, 32, 42, false},
    {22, 30000, 0, 1, 20199, 15000, 4, 33, 43, true},
    {23, 9464, 1, 0, 2200, 2886, 4, 32, 43, false},
    {25, 25000, 0, 1, 7199, 5250, 4, 32, 43, true},
    {26, 31250, 0, 1, 10199, 6300, 4, 32, 43, false},
    {27, 31250, 0, 1, 7399, 5400, 4, 32, 43, false},
    {28, 25000, 0, 1, 13499, 10000, 4, 33, 43, true},
    {29, 62490, 0, 0, 2200, 2886, 4, 32, 43, false},
    {31, 30000, 0, 1, 8199, 6000, 2, 32, 43, true},
    {32, 37500, 0, 1, 10199, 7500, 2, 32, 43, false},
    {33, 37500, 0, 1, 8399, 6300, 2, 32, 43, false},
    {34, 30000, 0, 1, 20199, 15000, 2, 33, 43, true},
    {35, 37500, 0, 1, 24975, 18582, 2, 33, 43, false},
    {36, 37500, 0, 0, 2200, 2886, 4, 32, 43, false},
    {38, 25000, 0, 1, 7199, 5250, 2, 32, 43, true},
    {39, 31250, 0, 1, 10199, 6300, 2, 32, 43, false},
    {40, 31250, 0, 1, 7399, 5400, 2, 32, 43, false},
    {41, 25000, 0, 1, 13499, 10000, 2, 33, 43, true},
    {42, 31245, 0, 1, 20197, 14998, 2, 33, 43, false},
    {43, 62490, 0, 0, 2200, 2886, 2, 32, 43, false},
};

std::vector<Tz61Entry> Expand(const Variant& v) {
    // Columns 0 to 159 and rows 0 to 119 go with 9 <- 19200, which is 160 * 120, so these change
    // together. Register 16 repeats the D value of register 3.
    std::vector<Tz61Entry> t = {
        {13, 14}, {13, 120}, {0, v.a}, {18, v.b}, {2, v.c}, {3, v.d}, {19, 0}, {4, 0}, {17, 0}, {5, 0},
        {6, 159}, {7, 0}, {8, 119}, {9, 19200}, {40, 0}, {16, v.d}, {20, 0}, {25, v.e}, {26, 0}, {39, v.f},
        {13, 121}, {13, 5}, {13, 21}, {13, 7}, {13, 11}, {13, 3}, {13, 30}, {13, v.g},
    };
    // Table 1 has h 0, so 13 <- 32 is directly followed by 41 <- 0; table 3 puts 13 <- 42 between
    // them.
    if (v.h != 0)
        t.push_back({13, v.h});
    t.push_back({41, 0});
    t.push_back({41, 192});
    if (v.tail) {
        t.push_back({60, 2});
        t.push_back({59, 3});
    }
    return t;
}

// The 44 slots let a table number index directly; slot 0 stays empty. The rows of kVariants end at
// 43, and a larger number would write past the array.
const std::array<std::vector<Tz61Entry>, 44> kTables = [] {
    std::array<std::vector<Tz61Entry>, 44> tables;
    for (const Variant& v : kVariants)
        tables[static_cast<size_t>(v.table)] = Expand(v);
    tables[18] = {{13, 14}, {54, 1}, {13, 5}};
    tables[24] = {{13, 14}, {54, 2}, {13, 5}};
    tables[30] = {{13, 14}, {54, 3}, {13, 43}, {13, 5}};
    tables[37] = {{13, 14}, {54, 4}, {13, 43}, {13, 5}};
    return tables;
}();

}  // namespace

std::span<const Tz61Entry> Tz61Table(int32_t number) {
    // The range test runs before the cast, which would turn a negative number into a huge index.
    // The span views static storage, so callers need not copy it.
    if (number < 1 || number > 43)
        return {};
    return kTables[static_cast<size_t>(number)];
}

}  // namespace celdra
