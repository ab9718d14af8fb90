/*
 * Checks folder listing through one browser object: filtering by extension, the sort keys and
 * their options, and a recursive listing with a caller's filter. Sort settings stay on the object
 * between calls, so each step builds on the ones before it.
 */
#include <gtest/gtest.h>

#include "brisko_core_testing/TempFolder.h"
#include "core/CDirectoryBrowsing.h"

namespace brisko {
namespace {

std::vector<std::string> Names(const CDirectoryBrowsing& b) {
    std::vector<std::string> out;
    for (const auto& e : b.GetEntries()) out.push_back(e.name);
    return out;
}

TEST(DirectoryBrowsing, BrowseFiltersAndSorts) {
    test::TempFolder tmp;
    // The contents differ in length, 5, 1 and 3 bytes, to give sorting by size a definite order.
    tmp.Write("b.PKG", std::string("12345"));
    tmp.Write("a.pkg", std::string("1"));
    tmp.Write("c.txt", std::string("123"));
    tmp.Write("Sub/inner.pkg", std::string("x"));
    tmp.Write(".hidden.pkg", std::string("x"));
    auto* b = static_cast<CDirectoryBrowsing*>(CDirectoryBrowsing::CreateInstance());
    b->Initialize();
    const std::string folder = tmp.Path();

    b->Browse(folder, "pkg");
    // The extension matches in either case, and the folder is listed although it has none. The dot
    // file and the contents of Sub are left out.
    EXPECT_EQ(Names(*b), (std::vector<std::string>{"Sub", "a.pkg", "b.PKG"}));
    EXPECT_EQ(b->GetSelectedIndex(), -1);
    b->SetDirectoriesFirst(false);
    b->SetSortKey(CDirectoryBrowsing::kBySize);
    b->SetDescending(true);
    b->Browse(folder, "*");
    // Sizes fall 5, 3, 1, with the folder last now that folders are not put first.
    EXPECT_EQ(Names(*b), (std::vector<std::string>{"b.PKG", "c.txt", "a.pkg", "Sub"}));
    b->SetDirectoriesFirst(true);
    b->SetDescending(false);
    b->SetSortKey(CDirectoryBrowsing::kByExtension);
    b->SetKeepParentDirectory(true);
    b->Browse(folder, "");
    // A name without a dot comes before one with a dot.
    EXPECT_EQ(Names(*b), (std::vector<std::string>{"Sub", "..", "b.PKG", "a.pkg", "c.txt"}));

    b->Clear();
    // The recursive listing returns files only, with paths relative to the start folder and joined
    // by a backslash. A file for which the callback returns false is dropped.
    b->ListTree(folder, "", [](const CDirectoryBrowsing::Entry& e) { return e.name != "c.txt"; });
    std::vector<std::string> paths;
    for (const auto& e : b->GetEntries()) paths.push_back(e.relativePath);
    EXPECT_EQ(paths, (std::vector<std::string>{"Sub\\inner.pkg", "a.pkg", "b.PKG"}));
    EXPECT_EQ(b->GetEntries()[2].size, 5);
    b->Uninitialize();
}

}  // namespace
}  // namespace brisko
