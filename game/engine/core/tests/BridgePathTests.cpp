/*
 * Checks the table of named bridge paths for size, unique names and a few fixed values, then the
 * formatting that puts an index into a path pattern.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/BridgePaths.h"

namespace brisko::bridge {
namespace {

TEST(BridgePaths, TableAndFormatting) {
    size_t count = 0;
    const NamedPath* all = AllPaths(count);
    ASSERT_EQ(count, 87u);
    EXPECT_STREQ(all[0].name, "DataDepthImage");
    EXPECT_STREQ(all[0].value, "SOURCE.CAMERA.DEPTH.Image");
    std::set<std::string> names;
    // insert().second is false for a name already in the set, so a duplicate fails and prints
    // itself.
    for (size_t i = 0; i < count; ++i) EXPECT_TRUE(names.insert(all[i].name).second) << all[i].name;
    EXPECT_STREQ(DataWebcamImage, "");
    EXPECT_STREQ(DataLabelImage, "SCENE.LabelImage");
    // separate constants with equal values
    EXPECT_STREQ(DataMaskUserMassCenter, DataUserMassCenter);
    // The casts compare addresses rather than text.
    EXPECT_NE(static_cast<const char*>(DataMaskUserMassCenter), static_cast<const char*>(DataUserMassCenter));
    EXPECT_STREQ(ParamWaveActivationEnabled, ParamPointerWaveActivationEnabled);
    EXPECT_STREQ(ParamCircleActivationEnabled, ParamPointerCircleActivationEnabled);

    // The index counts from zero and the text from one, so 3 gives USER4. A negative index leaves
    // the pattern unformatted.
    EXPECT_EQ(FormatPath("USER%d.Height", 0), "USER1.Height");
    EXPECT_EQ(FormatPath("USER%d.Height", 3), "USER4.Height");
    EXPECT_EQ(FormatPath("UI.CONTROLLER%d.X", 9), "UI.CONTROLLER10.X");
    EXPECT_EQ(FormatPath("USER%d.Height", -1), "USER%d.Height");
    EXPECT_EQ(FormatPath("", 2), "");
}

}  // namespace
}  // namespace brisko::bridge
