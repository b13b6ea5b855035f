/*
 * Checks that cutting a 1 MiB body into pieces does not change its digest, with SecurityUtil::Md5
 * as the reference, and that the stream can be used again.
 */
#include "host/util/Md5Stream.h"

#include <gtest/gtest.h>

#include "host/util/SecurityUtil.h"

namespace Corvina {
namespace {

TEST(Md5Stream, PiecesGiveTheDigestOfTheWholeAndThenStartOver) {
    std::string body(1 << 20, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + (i >> 9));
    const std::string whole = SecurityUtil::Md5(std::string_view(body));
    // MD5 works on 64-byte blocks, so 63 and 64 cover pieces that straddle the blocks and pieces
    // that match them.
    for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{16384}, body.size()}) {
        SCOPED_TRACE(piece);
        Md5Stream md5;
        for (size_t at = 0; at < body.size(); at += piece) md5.Update(body.data() + at, std::min(piece, body.size() - at));
        EXPECT_EQ(md5.HexDigest(), whole);
        // The stream starts over after a digest, and after Reset.
        EXPECT_EQ(md5.HexDigest(), "d41d8cd98f00b204e9800998ecf8427e");
        // Had Reset kept these bytes, the digest below would be that of "abcabc".
        md5.Update("abc", 3);
        md5.Reset();
        md5.Update("abc", 3);
        EXPECT_EQ(md5.HexDigest(8), "90015098");
    }
    EXPECT_THROW(Md5Stream().HexDigest(33), std::out_of_range);
}

}  // namespace
}  // namespace Corvina
