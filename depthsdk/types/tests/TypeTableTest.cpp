#include <gtest/gtest.h>

#include "mv/TypeTable.h"

TEST(TypeTable, Size) {
    EXPECT_EQ(MV::TypeTable::size(), 561u);
}
