#include <gtest/gtest.h>

#include "mv/CommandHandle.h"
#include "mv/EventManager.h"
#include "mv/Function.h"

TEST(FunctionSmoke, Builds) {
    MV::Function<void()> f;
    EXPECT_FALSE(f.isValid());
}
