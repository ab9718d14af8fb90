// Entry point of tests that need a mocked /sys and /dev: outside the mock environment the
// program runs itself again under umockdev-wrapper, which preloads the mocking library.
#include <gtest/gtest.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (!umockdev_in_mock_environment() && std::getenv("BRISKO_UMOCKDEV_REEXEC") == nullptr) {
        setenv("BRISKO_UMOCKDEV_REEXEC", "1", 1);
        // The address sanitizer would refuse a library preloaded ahead of it.
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":") .append("verify_asan_link_order=0").c_str(), 1);
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = '\0';
            std::vector<char*> args{const_cast<char*>("umockdev-wrapper"), self};
            for (int i = 1; i < argc; ++i)
                args.push_back(argv[i]);
            args.push_back(nullptr);
            execvp("umockdev-wrapper", args.data());
        }
        std::perror("umockdev-wrapper");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
