#include "host/boot/Md5DownloadHandler.h"

#include <gtest/gtest.h>

#include "host/util/SecurityUtil.h"

namespace Corvina::GameLoad {
namespace {

TEST(Md5DownloadHandler, DigestOfTheArrivedBodyEqualsTheDigestOfTheWholeBody) {
    std::string body(700000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 13 + (i >> 10));
    Md5DownloadHandler h;
    // A first response cut short, then the final one: only the final body counts.
    ASSERT_TRUE(h.OnResponse(200, -1));
    ASSERT_TRUE(h.OnData("stale bytes", 11));
    ASSERT_TRUE(h.OnResponse(200, static_cast<int64_t>(body.size())));
    for (size_t at = 0; at < body.size(); at += 16384)
        ASSERT_TRUE(h.OnData(body.data() + at, std::min<size_t>(16384, body.size() - at)));
    EXPECT_EQ(h.digest(), "") << "no digest before the body is complete";
    ASSERT_TRUE(h.OnFinish(true));
    EXPECT_EQ(h.digest(), SecurityUtil::Md5(std::string_view(body)));
    EXPECT_TRUE(h.text() == body);
    EXPECT_EQ(h.data().size(), body.size());
}

TEST(Md5DownloadHandler, IncompleteOrEmptyBodies) {
    Md5DownloadHandler cut;
    ASSERT_TRUE(cut.OnResponse(200, 100));
    ASSERT_TRUE(cut.OnData("abc", 3));
    ASSERT_TRUE(cut.OnFinish(false));
    EXPECT_EQ(cut.digest(), "");
    Md5DownloadHandler empty;
    ASSERT_TRUE(empty.OnResponse(200, 0));
    ASSERT_TRUE(empty.OnFinish(true));
    EXPECT_EQ(empty.digest(), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
}  // namespace Corvina::GameLoad
