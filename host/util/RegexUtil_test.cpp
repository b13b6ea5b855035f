/*
 * Checks the regular expression helpers through their public functions: the two built-in patterns
 * by tables of accepted and refused texts, then groups, offsets, errors and repeated matching.
 * Non-ASCII input is mostly written as byte escapes, so the exact UTF-8 under test is visible.
 */
#include "host/util/RegexUtil.h"

#include <gtest/gtest.h>

namespace Corvina {
namespace {

// The accepted rows cover the kinds of character that "\w" must take in beyond ASCII; the refused
// ones fix the limits of the class, of the separators and of "$".
TEST(RegexUtilTest, MatchEmailFollowsDotNetWordCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"player.one@mail.example.com", true},
        {"a-b+c.d@x-y.org", true},
        {"under_score@host.io", true},
        {"jos\xC3\xA9@caf\xC3\xA9.fr", true},                 // é precomposed
        {"jose\xCC\x81@cafe.fr", true},                       // e + combining acute (Mn)
        {"\xE7\x8E\xA9\xE5\xAE\xB6@\xE4\xBE\x8B\xE5\xAD\x90.\xE4\xB8\xAD\xE5\x9B\xBD", true},  // 玩家@例子.中国
        {"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA@\xD0\xBF\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0.\xD1\x80\xD1\x84", true},
        {"a\xE2\x80\xBF" "b@c.de", true},                     // U+203F, connector punctuation
        {"user@mail.com\n", true},                            // "$" before one final line feed
        {"user@mail.com\n\n", false},
        {"user@mail.com\r\n", false},
        {"x\xC2\xB2@mail.com", false},                        // superscript two is no decimal digit
        {"user@localhost", false},                            // no dot part in the domain
        {"a..b@mail.com", false},
        {"@mail.com", false},
        {"user@@mail.com", false},
        {"user name@mail.com", false},
        {"", false},
    };
    for (auto [addr, ok] : cases) EXPECT_EQ(RegexUtil::MatchEmail(addr), ok) << addr;
}

// Text after the first character behind "://" does not matter, but text before the scheme does.
// The upper-case row shows that case is significant.
TEST(RegexUtilTest, MatchUrlTestsOnlyTheBeginning) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/a?b=c", true},
        {"http://example.com and more text", true},
        {"rtsp://cam", true},
        {"mms://stream", true},
        {"://no-scheme", true},
        {"ftp://", false},
        {"www.example.com", false},
        {"example.com://x", false},
        {"HTTP://upper.case", false},
        {" https://leading.space", false},
        {"https:// space", false},
        {"", false},
    };
    for (auto [url, ok] : cases) EXPECT_EQ(RegexUtil::MatchUrl(url), ok) << url;
}

TEST(RegexUtilTest, MatchesReportGroupsAndUtf16Offsets) {
    EXPECT_TRUE(RegexUtil::IsMatch(R"(\d+)", "level 12"));
    EXPECT_FALSE(RegexUtil::IsMatch(R"(^\d+$)", "level 12"));

    // é is one UTF-16 unit, the emoji two.
    auto m = RegexUtil::GetMatch(R"((\w+)=(\d+)(x)?)", "\xC3\xA9\xF0\x9F\x98\x80 coins=250");
    ASSERT_TRUE(m.Success);
    EXPECT_EQ(m.Value, "coins=250");
    // Units before "coins": one for é, two for the emoji and one for the space. The digits follow
    // at 4 + 5 + 1 = 10.
    EXPECT_EQ(m.Index, 4);
    EXPECT_EQ(m.Length, 9);
    ASSERT_EQ(m.Groups.size(), 4u);
    EXPECT_EQ(m.Groups[1].Value, "coins");
    EXPECT_EQ(m.Groups[2].Index, 10);
    // The optional "(x)?" matched nothing, yet it still counts among the four groups.
    EXPECT_FALSE(m.Groups[3].Success);

    auto none = RegexUtil::GetMatch("z", "abc");
    EXPECT_FALSE(none.Success);
    EXPECT_EQ(none.Groups.size(), 1u);
    EXPECT_THROW(RegexUtil::IsMatch("(unclosed", "x"), std::invalid_argument);
    EXPECT_FALSE(RegexUtil::IsMatch("b", "a\xFF"));  // bad UTF-8 is read, not refused
    // The bad byte is read as U+FFFD, which is no word character, so "\W" matches it. The literal
    // is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_TRUE(RegexUtil::IsMatch("\\w\\W\\w", "a\xFF" "b"));
}

TEST(RegexUtilTest, GetMatchsStepsPastEmptyMatches) {
    // Reduces each match to its text and UTF-16 index, so a whole result list can be compared at
    // once.
    auto values = [](const std::vector<RegexUtil::Match>& ms) {
        std::vector<std::pair<std::string, int>> v;
        for (auto& m : ms) v.emplace_back(m.Value, m.Index);
        return v;
    };
    using V = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(values(RegexUtil::GetMatchs("a*", "aab")), (V{{"aa", 0}, {"", 2}, {"", 3}}));
    // The empty pattern matches before each character and at the end. The indexes 0, 1, 2 stand
    // for bytes 0, 2, 3, as é takes two bytes.
    EXPECT_EQ(values(RegexUtil::GetMatchs("", "\xC3\xA9x")), (V{{"", 0}, {"", 1}, {"", 2}}));
    EXPECT_EQ(values(RegexUtil::GetMatchs(R"(\d+)", "1 22 333")), (V{{"1", 0}, {"22", 2}, {"333", 5}}));
    EXPECT_TRUE(RegexUtil::GetMatchs("q", "abc").empty());
}

}  // namespace
}  // namespace Corvina
