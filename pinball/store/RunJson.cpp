/*
 * Turns a Pinball_moves message into JSON text by appending straight to the caller's string, with
 * no document tree in between. AppendRunJson walks the message in a fixed field order and hands
 * each value to a small writer for its kind. Commas are tracked by a flag that belongs to the
 * object being written, which Key reads and clears. A run with nothing set comes out as {}.
 */
#include "pinball/store/RunJson.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace Corvina {

namespace {

// Opens a member: a comma unless it is the first of its object.
void Key(std::string& out, bool& first, const char* name) {
    // The name is written unescaped, so callers must pass plain literals.
    if (!first) out += ',';
    first = false;
    out += '"';
    out += name;
    out += "\":";
}

void Int(std::string& out, int32_t v) {
    // The longest value, -2147483648, takes 11 characters. to_chars adds no terminator, so the
    // length comes from r.ptr.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void Float(std::string& out, float v) {
    // JSON has no literal for these values, so they become strings. NaN also has to leave early
    // because it never equals itself in the read-back test below.
    if (std::isnan(v)) return void(out += "\"NaN\"");
    if (std::isinf(v)) return void(out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    // Six significant digits when they read back as the same float, else nine,
    // as protobuf's printer does.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    float back = 0;
    std::from_chars(buf, r.ptr, back);
    // 0.1f stays "0.1", while 1.0f / 3 gives "0.333333", which reads back as another float and is
    // rewritten as "0.333333343".
    if (back != v) r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
    out.append(buf, r.ptr);
}

// proto3 leaves out a scalar whose bits are all zero (so -0 is written).
bool Present(float v) { return std::bit_cast<uint32_t>(v) != 0; }

void Vector(std::string& out, const ProtoVector2& v) {
    out += '{';
    bool first = true;
    // The comma operator keeps both calls under the if, so a skipped coordinate leaves no dangling
    // key.
    if (Present(v.x())) Key(out, first, "x"), Float(out, v.x());
    if (Present(v.y())) Key(out, first, "y"), Float(out, v.y());
    out += '}';
}

void String(std::string& out, const std::string& s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    // Unsigned matters: as a negative char, a UTF-8 byte of 0x80 or above would pass the c < 0x20
    // test and be escaped.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace

void AppendRunJson(const Pinball_moves& run, std::string& out) {
    out += '{';
    bool first = true;
    if (!run.port().empty()) Key(out, first, "port"), String(out, run.port());
    if (!run.bucket().empty()) Key(out, first, "bucket"), String(out, run.bucket());
    if (run.rewards_size() > 0) {
        Key(out, first, "rewards");
        out += '[';
        for (int i = 0; i < run.rewards_size(); ++i) {
            const Reward& r = run.rewards(i);
            if (i) out += ',';
            out += '{';
            // Each element needs its own flag, since the outer one is already cleared. An element
            // with nothing set still writes {}, which keeps the positions of the others.
            bool f = true;
            if (r.rewardid() != 0) Key(out, f, "rewardId"), Int(out, r.rewardid());
            if (r.count() != 0) Key(out, f, "count"), Int(out, r.count());
            out += '}';
        }
        out += ']';
    }
    if (run.hits_size() > 0) {
        Key(out, first, "hits");
        out += '[';
        for (int i = 0; i < run.hits_size(); ++i) {
            const Hit& h = run.hits(i);
            if (i) out += ',';
            out += '{';
            bool f = true;
            if (h.frame() != 0) Key(out, f, "frame"), Int(out, h.frame());
            if (h.obstacleindex() != 0) Key(out, f, "ObstacleIndex"), Int(out, h.obstacleindex());
            // Messages go by presence, not value: a position set to (0, 0) is written as an empty
            // object.
            if (h.has_pos()) Key(out, f, "pos"), Vector(out, h.pos());
            if (h.has_velocity()) Key(out, f, "velocity"), Vector(out, h.velocity());
            out += '}';
        }
        out += ']';
    }
    if (run.has_startpos()) Key(out, first, "startPos"), Vector(out, run.startpos());
    if (run.endframe() != 0) Key(out, first, "endFrame"), Int(out, run.endframe());
    if (run.id() != 0) Key(out, first, "id"), Int(out, run.id());
    out += '}';
}

}  // namespace Corvina
