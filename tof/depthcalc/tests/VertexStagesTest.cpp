/*
 * Checks the four stages that turn a phase map into vertices, in two ways. One test feeds equal
 * phases to the vector and scalar versions in separate memories and compares each coordinate; the
 * other sets known directions and compares the results with worked values, including the phases
 * that serve as markers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "dravo_testing/TestSupport.h"
#include "dravo/VertexStages.h"

using namespace Dravo;
using DravoTest::Params;

namespace {

struct StageCase {
    const char* name;
    // Both versions share one signature, so a single loop can run all the pairs.
    VertexStage vector;
    VertexStage scalar;
    // Tells which output array the stage writes, vertices_float or vertices, and so which one is
    // compared.
    bool floating;
};

const StageCase kStages[] = {
    {"fixed", vertices_fixed, Scalar::vertices_fixed, false},
    {"fixed_marked", vertices_fixed_marked, Scalar::vertices_fixed_marked, false},
    {"float", vertices_float, Scalar::vertices_float, true},
    {"float_marked", vertices_float_marked, Scalar::vertices_float_marked, true},
};

TEST(VertexStages, VectorMatchesScalarForAnyPixelCount) {
    // 160 x 120 is a multiple of eight; 37 x 29 leaves a tail of five pixels.
    const uint32_t sizes[][2] = {{160, 120}, {37, 29}, {17, 16}};
    for (const auto& size : sizes) {
        CTOFMemory a, b;
        auto p = Params(42, size[0], size[1]);
        ASSERT_TRUE(a.UpdateParameters(&p));
        ASSERT_TRUE(b.UpdateParameters(&p));
        auto phases = DravoTest::RandomSamples(a.pixel_count, -32768, 32767, size[0]);
        // Every fifth phase cycles through -32768 to -32765, so the three markers and the first
        // value above them surely occur.
        for (std::size_t i = 0; i < phases.size(); i += 5) phases[i] = static_cast<int16_t>(-32768 + (i / 5) % 4);
        std::memcpy(a.phase.data(), phases.data(), phases.size() * 2);
        std::memcpy(b.phase.data(), phases.data(), phases.size() * 2);
        for (const auto& s : kStages) {
            s.vector(0, a);
            s.scalar(0, b);
            for (uint32_t i = 0; i < 3 * a.pixel_count; ++i) {
                // The comparison is exact for floats too: a vector version that rounds differently
                // fails.
                if (s.floating) ASSERT_EQ(a.vertices_float[i], b.vertices_float[i]) << s.name << " " << i;
                else ASSERT_EQ(a.vertices[i], b.vertices[i]) << s.name << " " << i;
            }
        }
    }
}

struct PixelCase {
    int16_t phase;
    int16_t fixed[3], fixed_marked[3];
    float floating[3], floating_marked[3];
};

TEST(VertexStages, MarkersAndOpticalAxis) {
    CTOFMemory m;
    auto p = Params(42, 16, 16);
    ASSERT_TRUE(m.UpdateParameters(&p));
    for (uint32_t i = 0; i < m.pixel_count; ++i) {
        // With x and y zero, only z depends on the phase.
        m.directions[i] = {0, 0, 32767};
        m.directions_float[i] = {0.0f, 0.0f, 7.5f / 32768.0f};  // on the axis, range 7.5
    }
    const float fz = m.directions_float[0].z;
    // 16382 is the upper half of 16384 * 32767, which is 8191, doubled; a shift by 15 would give
    // 16383. The plain fixed stage turns all three markers into -32768, while the marked one keeps
    // them apart. The plain float stage scales -32766 like a normal phase, and only the marked one
    // returns -3.
    const PixelCase cases[] = {
        {16384, {0, 0, 16382}, {0, 0, 16382}, {0, 0, 16384 * fz}, {0, 0, 16384 * fz}},
        {-32767, {0, 0, -32768}, {0, 0, -32767}, {0, 0, -2.0f}, {0, 0, -2.0f}},
        {-32768, {0, 0, -32768}, {0, 0, -32768}, {0, 0, -1.0f}, {0, 0, -1.0f}},
        {-32766, {0, 0, -32768}, {0, 0, -32766}, {0, 0, -32766 * fz}, {0, 0, -3.0f}},
        {0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < m.pixel_count; ++i) m.phase[i] = c.phase;
        vertices_fixed(0, m);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(m.vertices[3 * 9 + k], c.fixed[k]) << c.phase;
        // Writes the same array as the stage before, so those results must be checked first.
        vertices_fixed_marked(0, m);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(m.vertices[3 * 9 + k], c.fixed_marked[k]) << c.phase;
        vertices_float(0, m);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(m.vertices_float[3 * 9 + k], c.floating[k]) << c.phase;
        vertices_float_marked(0, m);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(m.vertices_float[3 * 9 + k], c.floating_marked[k]) << c.phase;
    }
    // Half the unambiguous range of 7.5 on the axis.
    for (uint32_t i = 0; i < m.pixel_count; ++i) m.phase[i] = 16384;
    vertices_float(0, m);
    // Index 2 is the z of pixel 0: 16384 * 7.5 / 32768 = 3.75.
    EXPECT_NEAR(m.vertices_float[2], 3.75f, 1e-3f);
}

}  // namespace
