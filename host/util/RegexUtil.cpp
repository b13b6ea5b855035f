/*
 * Runs .NET-style patterns on PCRE2. A pattern is sanitised, translated and compiled into an
 * owning handle; a Searcher then holds the sanitised subject with its match data and reports
 * results in UTF-16 units. The two built-in patterns are compiled once and kept, while a caller's
 * pattern is compiled on each call. Find fills the match data that begin, end and Current read, so
 * these three are meaningful only after a Find that returned true.
 */
#include "host/util/RegexUtil.h"

// Must come before the include: pcre2.h uses it to map the generic names, such as pcre2_code, to
// their 8-bit forms.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

#include "host/util/Utf8Text.h"

namespace Corvina {

const char* const RegexUtil::EmailPattern = R"(^\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*$)";
const char* const RegexUtil::UrlPattern = R"(^((https|http|ftp|rtsp|mms)?:\/\/)[^\s]+)";

namespace {

// .NET's \w: letters, non-spacing marks, decimal digits, connector punctuation.
constexpr const char* kWordSet = R"(\p{L}\p{Mn}\p{Nd}\p{Pc})";

// Rewrites the escapes whose meaning differs between .NET and PCRE2.
std::string Translate(const std::string& pattern) {
    std::string out;
    // Inside a class the word set is added bare, since it joins the brackets already open; outside
    // it needs its own. So "[\w.]" becomes "[\p{L}\p{Mn}\p{Nd}\p{Pc}.]".
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // An escape is consumed as a pair, so "\[" and "\]" never change inClass. A lone backslash
        // at the end is copied as it is, and PCRE2 then rejects the pattern.
        if (c == '\\' && i + 1 < pattern.size()) {
            const char e = pattern[++i];
            if (e == 'w') out += inClass ? std::string(kWordSet) : "[" + std::string(kWordSet) + "]";
            else if (e == 'W' && !inClass) out += "[^" + std::string(kWordSet) + "]";
            else {
                out += '\\';
                out += e;
            }
            continue;
        }
        out += c;
        if (!inClass && c == '[') {
            inClass = true;
            // Copied here so that the next check sees the character after "^": in "[^]a]" the
            // first "]" is a member and the second one closes the class.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];  // a leading ']' is literal
        } else if (inClass && c == ']') {
            inClass = false;
        }
    }
    return out;
}

struct CodeDeleter {
    void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct DataDeleter {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchData = std::unique_ptr<pcre2_match_data, DataDeleter>;

std::string ErrorText(int code) {
    PCRE2_UCHAR buf[256];
    pcre2_get_error_message(code, buf, sizeof buf);
    return reinterpret_cast<const char*>(buf);
}

Code Compile(const std::string& pattern) {
    // Sanitising comes first because PCRE2_UTF makes the compiler refuse a pattern with malformed
    // UTF-8.
    const std::string p = Translate(utf8::Sanitize(pattern));
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> ctx(pcre2_compile_context_create(nullptr),
                                                                                      &pcre2_compile_context_free);
    // Set explicitly, as the library's default newline is chosen when it is built. With LF alone,
    // "$" accepts a final "\n" but not "\r\n".
    pcre2_set_newline(ctx.get(), PCRE2_NEWLINE_LF);
    int err = 0;
    PCRE2_SIZE at = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), PCRE2_UTF | PCRE2_UCP, &err, &at,
                                     ctx.get());
    if (!code)
        throw std::invalid_argument("Invalid pattern '" + pattern + "' at offset " + std::to_string(at) + ": " +
                                    ErrorText(err));
    return Code(code);
}

// The static is initialised on the first call, once even with several threads, and lives until the
// program exits. Callers borrow the pointer and must not free it.
const pcre2_code* Email() {
    static const Code c = Compile(RegexUtil::EmailPattern);
    return c.get();
}
const pcre2_code* Url() {
    static const Code c = Compile(RegexUtil::UrlPattern);
    return c.get();
}

// One search over a sanitised subject.
class Searcher {
public:
    // The code is borrowed and must outlive the Searcher. Sizing the match data from the code
    // gives one offset pair for the whole match and one for each capture group.
    Searcher(const pcre2_code* code, std::string subject)
        : code_(code), subject_(std::move(subject)), data_(pcre2_match_data_create_from_pattern(code, nullptr)) {}

    // Searches from byte offset start; false when nothing matches.
    bool Find(size_t start) {
        // The whole subject is passed with an offset, not a shortened one, so that "^" and
        // lookbehind still see the text before start.
        int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(), start, 0, data_.get(),
                             nullptr);
        if (rc == PCRE2_ERROR_NOMATCH) return false;
        // Other negative codes, such as an exceeded match limit, are failures and must not pass
        // for "no match".
        if (rc < 0) throw std::runtime_error("regular expression match failed: " + ErrorText(rc));
        return true;
    }
    size_t begin() const { return pcre2_get_ovector_pointer(data_.get())[0]; }
    size_t end() const { return pcre2_get_ovector_pointer(data_.get())[1]; }
    const std::string& subject() const { return subject_; }

    RegexUtil::Match Current() {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
        const uint32_t n = pcre2_get_ovector_count(data_.get());
        RegexUtil::Match m;
        for (uint32_t i = 0; i < n; ++i) {
            RegexUtil::Group g;
            // A group that took no part has unset offsets; it stays in the list as an unsuccessful
            // entry, which keeps later group numbers right. The second test excludes a start
            // beyond its end, which "\K" in a lookahead can produce, and so keeps the length from
            // wrapping.
            if (ov[2 * i] != PCRE2_UNSET && ov[2 * i] <= ov[2 * i + 1]) {
                g.Success = true;
                g.Value = subject_.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]);
                g.Index = Units(ov[2 * i]);
                g.Length = Units(ov[2 * i + 1]) - g.Index;
            }
            m.Groups.push_back(g);
        }
        // Copies group 0 into the Match's own Group part, so m.Value and m.Groups[0].Value agree.
        static_cast<RegexUtil::Group&>(m) = m.Groups[0];
        return m;
    }

private:
    // UTF-16 offset of a byte offset, from a table made on first use.
    int Units(size_t byteOffset) {
        if (units_.empty()) {
            // The extra entry is for a match that ends at the end of the subject. It also keeps
            // the table non-empty for an empty subject, so it is built once.
            units_.resize(subject_.size() + 1);
            int u = 0;
            for (size_t i = 0; i < subject_.size(); ++i) {
                units_[i] = u;
                const auto b = static_cast<uint8_t>(subject_[i]);
                // Continuation bytes add nothing and a four-byte lead adds two, for a surrogate
                // pair. In "é😀 coins", "coins" starts at byte 7 and at unit 1 + 2 + 1 = 4.
                if ((b & 0xC0) != 0x80) u += b >= 0xF0 ? 2 : 1;
            }
            units_[subject_.size()] = u;
        }
        return units_[byteOffset];
    }

    const pcre2_code* code_;
    std::string subject_;
    MatchData data_;
    std::vector<int> units_;
};

bool Matches(const pcre2_code* code, const std::string& str) {
    Searcher s(code, utf8::Sanitize(str));
    return s.Find(0);
}

// Byte length of the UTF-8 character starting at i.
size_t CharLength(const std::string& s, size_t i) {
    // Expects i to be on a lead byte within s. The length is read from that byte alone and capped
    // at what is left of the string.
    const auto b = static_cast<uint8_t>(s[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    return std::min(n, s.size() - i);
}

}  // namespace

bool RegexUtil::MatchEmail(const std::string& email) { return !email.empty() && Matches(Email(), email); }

bool RegexUtil::MatchUrl(const std::string& url) { return !url.empty() && Matches(Url(), url); }

bool RegexUtil::IsMatch(const std::string& reg, const std::string& str) {
    Code c = Compile(reg);
    return Matches(c.get(), str);
}

RegexUtil::Match RegexUtil::GetMatch(const std::string& reg, const std::string& str) {
    Code c = Compile(reg);
    Searcher s(c.get(), utf8::Sanitize(str));
    if (s.Find(0)) return s.Current();
    Match none;
    none.Groups.resize(1);  // an unsuccessful match still has its group 0
    return none;
}

std::vector<RegexUtil::Match> RegexUtil::GetMatchs(const std::string& reg, const std::string& str) {
    Code c = Compile(reg);
    Searcher s(c.get(), utf8::Sanitize(str));
    std::vector<Match> out;
    size_t start = 0;
    // start may equal the size, which allows an empty match at the very end. "a*" on "aab" gives
    // "aa" at 0, then empty matches at 2 and 3, where the loop breaks.
    while (start <= s.subject().size() && s.Find(start)) {
        out.push_back(s.Current());
        if (s.end() > s.begin()) {
            start = s.end();
        } else {
            if (s.end() >= s.subject().size()) break;
            // Steps over a whole character: in UTF mode PCRE2 reports an error for an offset
            // inside one, and Find would throw.
            start = s.end() + CharLength(s.subject(), s.end());
        }
    }
    return out;
}

}  // namespace Corvina
