/*
 * Parses JSON text into a rapidjson document under a nesting limit. ParseJson hands a Generator to
 * Document::Populate, which calls it with the document. The Generator runs an iterative reader
 * whose events pass through DepthLimit on their way into that document. A refused container or a
 * syntax error stops the reader, and ParseJson turns the recorded result into a one-line reason.
 */
#include "platform/core/JsonParse.h"

#include <cstring>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/reader.h>

namespace engine {

namespace {

// Forwards the parser's events to the document and counts open containers.
class DepthLimit {
public:
    DepthLimit(rapidjson::Document& doc, size_t maxDepth) : doc_(doc), maxDepth_(maxDepth) {}
    // Tells a depth refusal from other failures, since the reader's own result only says that a
    // handler stopped it.
    bool tooDeep = false;

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    bool StartObject() { return Open() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --depth_; return doc_.EndObject(n); }
    bool StartArray() { return Open() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --depth_; return doc_.EndArray(n); }

private:
    // Checks before counting, so depth_ never exceeds maxDepth_: with a limit of 8 the ninth open
    // container is refused, and a limit of 0 still lets a bare number through. On refusal the
    // document never sees the start event.
    bool Open() {
        if (depth_ >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        ++depth_;
        return true;
    }
    rapidjson::Document& doc_;
    size_t maxDepth_;
    size_t depth_ = 0;
};

// Runs the parser for Document::Populate, which moves the finished root into place.
struct Generator {
    std::string_view text;
    size_t maxDepth;
    rapidjson::ParseResult result;
    bool tooDeep = false;

    bool operator()(rapidjson::Document& doc) {
        rapidjson::MemoryStream ms(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> is(ms);
        DepthLimit handler(doc, maxDepth);
        rapidjson::Reader reader;
        // The iterative flag keeps the parser's state on rapidjson's heap-backed stack, so nesting
        // does not use up call stack before DepthLimit refuses it.
        result = reader.Parse<rapidjson::kParseIterativeFlag>(is, handler);
        tooDeep = handler.tooDeep;
        return !result.IsError();
    }
};

}  // namespace

std::string ParseJson(std::string_view text, rapidjson::Document& doc, size_t maxDepth) {
    doc.SetNull();
    Generator g{text, maxDepth, {}};
    doc.Populate(g);
    std::string error;
    // Depth is tested first because a refusal also sets the parse error. The NUL search runs only
    // after a successful parse, so the text is not empty there.
    if (g.tooDeep) {
        error = "nesting deeper than " + std::to_string(maxDepth) + " levels at offset " + std::to_string(g.result.Offset());
    } else if (g.result.IsError()) {
        error = std::string(rapidjson::GetParseError_En(g.result.Code())) + " at offset " + std::to_string(g.result.Offset());
    } else if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        // The parser takes a NUL byte for the end; JSON text has none outside strings.
        error = "The document root must not be followed by other values. at offset " +
                std::to_string(static_cast<const char*>(nul) - text.data());
    }
    // After a stray NUL the root has already been moved into doc, so it must be cleared here.
    if (!error.empty()) doc.SetNull();
    return error;
}

}  // namespace engine
