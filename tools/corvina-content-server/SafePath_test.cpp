/*
 * Checks which URL paths map under a root and which are refused, mostly through one table of
 * cases.
 */
#include "tools/corvina-content-server/SafePath.h"

#include <gtest/gtest.h>

namespace contentserver {
namespace {

TEST(SafePathTest, StaysUnderTheRoot) {
    // This folder need not exist, because resolving tolerates missing files.
    const std::filesystem::path root = "/srv/root";
    struct Case {
        const char* url;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"/a/b.txt", "/srv/root/a/b.txt"},
        {"//a/./b.txt", "/srv/root/a/b.txt"},
        {"/", "/srv/root"},
        {"/../etc/passwd", nullptr},
        {"/a/../../x", nullptr},
        {"/a/..", nullptr},
        {"/a\\..\\x", nullptr},
        {"relative", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto p = ResolveUnder(root, c.url);
        if (c.expected) {
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(*p, std::filesystem::path(c.expected));
        } else {
            EXPECT_FALSE(p.has_value());
        }
    }
    // The explicit length of 4 keeps the NUL and the 'b'; a plain C string would end after "/a".
    EXPECT_FALSE(ResolveUnder(root, std::string("/a\0b", 4)).has_value());
}

}  // namespace
}  // namespace contentserver
