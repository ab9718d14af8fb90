// The effect framework parser on its own: numbers it turns into integers.
#include <gtest/gtest.h>

#include <string>

#include "EffectParser.h"
#include "platform/gfx/Types.h"

namespace gfx {
namespace {

// A technique with one pass holding the given state assignment.
std::string PassWith(const std::string& assignment) { return "technique T { pass P { " + assignment + " } }\n"; }

TEST(EffectParserTest, IntegerStateValuesKeepTheir32BitsAndLargerOnesAreRefused) {
  struct Case {
    std::string assignment;
    uint32_t value;         // expected bits when accepted
    const char* error;      // part of the message when refused
  };
  // The accepted range joins the signed and unsigned 32-bit ranges, from -2147483648 to
  // 4294967295. Negative values keep their two's complement bits, so -1 and 4294967295 store the
  // same pattern. Each integer limit is paired with the first value beyond it.
  const Case cases[] = {
      {"AlphaRef = 0x40;", 0x40u, nullptr},
      {"ColorWriteEnable = 0xFFFFFFFF;", 0xFFFFFFFFu, nullptr},
      {"AlphaRef = 4294967295;", 0xFFFFFFFFu, nullptr},
      {"AlphaRef = -1;", 0xFFFFFFFFu, nullptr},
      {"AlphaRef = -2147483648;", 0x80000000u, nullptr},
      {"AlphaRef = 2.9;", 2u, nullptr},  // truncated
      {"AlphaRef = 4294967296;", 0, "line 1: value out of range for state alpharef"},
      {"AlphaRef = 0x100000000;", 0, "value out of range for state alpharef"},
      {"AlphaRef = -2147483649;", 0, "value out of range for state alpharef"},
      {"AlphaRef = 1e30;", 0, "value out of range for state alpharef"},
      {"AlphaRef = -1e300;", 0, "value out of range for state alpharef"},
  };
  for (const Case& c : cases) {
    FxEffectSource fx;
    std::string error;
    const bool parsed = ParseEffectSource(PassWith(c.assignment), &fx, &error);
    if (c.error != nullptr) {
      EXPECT_FALSE(parsed) << c.assignment;
      EXPECT_NE(error.find(c.error), std::string::npos) << "[" << error << "] for " << c.assignment;
      continue;
    }
    // These checks must stop the test, because the lines after them index into the vectors and
    // would read past the end if parsing had produced nothing.
    ASSERT_TRUE(parsed) << c.assignment << ": " << error;
    ASSERT_EQ(fx.techniques.size(), 1u);
    ASSERT_EQ(fx.techniques[0].passes[0].states.size(), 1u) << c.assignment;
    EXPECT_EQ(fx.techniques[0].passes[0].states[0].value, c.value) << c.assignment;
  }
}

TEST(EffectParserTest, ArraySizesOutsideOneTo65536AreRefusedEverywhere) {
  struct Case {
    const char* source;
    bool accepted;
  };
  // The limit is tried on a global, a struct member and a function parameter. 4294967296 is 2 to
  // the power 32, which would turn into 0 if it were narrowed to 32 bits before the range check.
  const Case cases[] = {
      {"float4 Many[65536];\n", true},
      {"float4 Many[65537];\n", false},
      {"float4 Many[0];\n", false},
      {"float4 Many[1e12];\n", false},
      {"struct S { float4 m[4]; };\n", true},
      {"struct S { float4 m[1e12]; };\n", false},
      {"struct S { float4 m[4294967296]; };\n", false},
      {"float4 F(float4 v[8] : TEXCOORD0) : COLOR0 { return v[0]; }\n", true},
      {"float4 F(float4 v[1e30] : TEXCOORD0) : COLOR0 { return v[0]; }\n", false},
  };
  for (const Case& c : cases) {
    FxEffectSource fx;
    std::string error;
    const bool parsed = ParseEffectSource(c.source, &fx, &error);
    // The parser's message is printed along with the source, so a case refused by mistake shows
    // its reason.
    EXPECT_EQ(parsed, c.accepted) << c.source << error;
    if (!c.accepted) {
      EXPECT_NE(error.find("array size out of range"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace gfx
