/*
 * Checks that a newly built meta-information object for int reports four attributes.
 */
#include <gtest/gtest.h>

#include "mv/MetaInfo.h"

TEST(MetaInfo, Placeholder) {
    MV::MetaInfo<int> m{MV::String()};
    EXPECT_EQ(m.getNumberOfAttributes(), 4u);
}
