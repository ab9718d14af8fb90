#include "brisko_core_testing/ChildProcess.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>

#include <vector>

namespace brisko {
namespace {

// Takes CAP_SETUID out of this process's effective and permitted sets, as a root without it.
bool DropSetuidCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    data[0].effective &= ~(1u << CAP_SETUID);
    data[0].permitted &= ~(1u << CAP_SETUID);
    return syscall(SYS_capset, &header, data) == 0;
}

TEST(ChildProcessTest, GivesTheBodysResultAsItIs) {
    for (int result : {0, 1, 6, 125, 126}) {
        EXPECT_EQ(test::RunInChild({}, [result] { return result; }), result);
        EXPECT_EQ(test::RunInChild({64, false}, [result] { return result; }), result);
    }
}

// As another user the child keeps none of root's groups.
TEST(ChildProcessTest, AnotherUserHasNoneOfRootsGroups) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: the child runs as this user";
    const int failures = test::RunInChild({0, true}, [] {
        std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)) + 1);
        const int count = getgroups(static_cast<int>(groups.size()), groups.data());
        bool rootGroup = false;
        for (int i = 0; i < count; ++i) rootGroup = rootGroup || groups[static_cast<size_t>(i)] == 0;
        return (geteuid() != 0 && getuid() != 0 ? 0 : 1) | (getgid() != 0 && getegid() != 0 ? 0 : 2) |
               (count >= 0 && !rootGroup ? 0 : 4);
    });
    if (failures == test::kChildNotSetUp) GTEST_SKIP() << "this process cannot run a child as another user";
    EXPECT_EQ(failures, 0) << "1: still root; 2: root's group; 4: a supplementary group of root";
}

// A root that may not change its user gets the not-set-up result, never the body's, so the
// tests that need another user can skip.
TEST(ChildProcessTest, ARootThatCannotChangeUserIsToldApartFromTheBody) {
    if (geteuid() != 0) GTEST_SKIP() << "not root: the child runs as this user";
    const int result = test::RunInChild({}, [] {
        if (!DropSetuidCapability()) return 100;
        const int inner = test::RunInChild({0, true}, [] { return 0; });
        return inner == test::kChildNotSetUp ? 0 : 1;
    });
    if (result == 100) GTEST_SKIP() << "capabilities cannot be changed here";
    EXPECT_EQ(result, 0) << "the body ran, or its result was taken for the set-up's";
}

}  // namespace
}  // namespace brisko
