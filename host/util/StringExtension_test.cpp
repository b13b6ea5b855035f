/*
 * Pins down when the buffer is replaced, where the line feed lands and how UTF-8 input is counted.
 * One buffer passes through successive calls, so each expected size depends on the calls before
 * it.
 */
#include "host/util/StringExtension.h"

#include <gtest/gtest.h>

namespace Extensions {
namespace {

TEST(StringExtension, GrowsOnlyWhenTheLineFeedWouldNotFit) {
    std::vector<char16_t> buf(10, u'x');
    const char16_t* before = buf.data();
    EXPECT_EQ(StringExtension::ToCharArrayNoGC(u"123456789", buf), 9);
    EXPECT_EQ(buf.data(), before);  // kept
    EXPECT_EQ(buf.size(), 10u);
    EXPECT_EQ(std::u16string(buf.data(), 10), u"123456789\n");
    EXPECT_EQ(StringExtension::ToCharArrayNoGC(u"0123456789", buf), 10);
    EXPECT_EQ(buf.size(), 11u);  // equal length is not enough
    EXPECT_EQ(std::u16string(buf.data(), 11), u"0123456789\n");
    // Shorter text leaves the size at 11; only the returned count and the line feed at index 2
    // mark where the new text ends.
    EXPECT_EQ(StringExtension::ToCharArrayNoGC(u"ab", buf), 2);
    EXPECT_EQ(buf.size(), 11u);
    EXPECT_EQ(buf[2], u'\n');
    std::vector<char16_t> empty;
    EXPECT_EQ(StringExtension::ToCharArrayNoGC(u"", empty), 0);
    EXPECT_EQ(empty, std::vector<char16_t>{u'\n'});
}

TEST(StringExtension, Utf8CountsUtf16Units) {
    std::vector<char16_t> buf(4);
    // "é" (2 bytes), "中" (3 bytes), "😀" (4 bytes, a surrogate pair): 4 units.
    EXPECT_EQ(StringExtension::ToCharArrayNoGC(std::string_view("\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), buf), 4);
    EXPECT_EQ(std::u16string(buf.data(), 5), u"é中😀\n");
    // The lone FF gives one U+FFFD, and the cut-off E4 B8 gives two because each failure consumes
    // one byte: five units with a and b.
    EXPECT_EQ(StringExtension::ToCharArrayNoGC(std::string_view("a\xFF" "b\xE4\xB8"), buf), 5);
    EXPECT_EQ(std::u16string(buf.data(), 5), u"a\uFFFDb\uFFFD\uFFFD");
}

}  // namespace
}  // namespace Extensions
