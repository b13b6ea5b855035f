#include "pinball/store/RunJson.h"

#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>

namespace Corvina {
namespace {

rapidjson::Document Parse(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    EXPECT_FALSE(d.HasParseError()) << json;
    return d;
}

// Our form reads back as the same document as protobuf's printer writes.
void ExpectSameAsProtobuf(const Pinball_moves& run, bool readsBack = true) {
    std::string ours;
    AppendRunJson(run, ours);
    std::string theirs;
    google::protobuf::util::JsonPrintOptions options;
    options.preserve_proto_field_names = true;
    ASSERT_TRUE(google::protobuf::util::MessageToJsonString(run, &theirs, options).ok());
    EXPECT_TRUE(Parse(ours) == Parse(theirs)) << "ours:   " << ours << "\ntheirs: " << theirs;
    if (!readsBack) return;
    // And it parses back into the same message.
    Pinball_moves back;
    google::protobuf::util::JsonParseOptions parse;
    ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(ours, &back, parse).ok()) << ours;
    EXPECT_EQ(back.SerializeAsString(), run.SerializeAsString());
}

TEST(RunJson, MatchesProtobufsCanonicalForm) {
    Pinball_moves empty;
    ExpectSameAsProtobuf(empty);

    Pinball_moves full;
    full.set_id(12);
    full.set_port("Port3");
    full.set_bucket("reward5");
    full.set_endframe(321);
    full.mutable_startpos()->set_x(-200.5f);
    full.mutable_startpos()->set_y(0.1f);
    for (float v : {0.0f, 1.0f / 3, -7.25e-8f, 3.4e38f, 1e20f}) {
        Hit* h = full.add_hits();
        h->set_frame(static_cast<int>(v * 10) + 4);
        h->set_obstacleindex(1001);
        h->mutable_pos()->set_x(v);
        h->mutable_velocity()->set_y(0.0f - v);  // not -v: -0 does not read back
    }
    full.add_hits();  // a hit with nothing set
    Reward* r = full.add_rewards();
    r->set_rewardid(99);
    r->set_count(std::numeric_limits<int>::min());
    full.add_rewards();
    ExpectSameAsProtobuf(full);

    // -0 is written (its bits are not zero); protobuf's own parser reads it as 0.
    Pinball_moves negativeZero;
    negativeZero.mutable_startpos()->set_y(-0.0f);
    ExpectSameAsProtobuf(negativeZero, false);

    Pinball_moves odd;
    odd.set_port("tab\tquote\"back\\slash\x01 \xc3\xa9");
    odd.mutable_startpos();  // present but (0, 0): an empty object
    ExpectSameAsProtobuf(odd);
}

TEST(RunJson, NonFiniteFloatsAreNamed) {
    Pinball_moves run;
    run.mutable_startpos()->set_x(std::numeric_limits<float>::quiet_NaN());
    run.mutable_startpos()->set_y(-std::numeric_limits<float>::infinity());
    std::string ours;
    AppendRunJson(run, ours);
    EXPECT_EQ(ours, R"({"startPos":{"x":"NaN","y":"-Infinity"}})");
}

}  // namespace
}  // namespace Corvina
