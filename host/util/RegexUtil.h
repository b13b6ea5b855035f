#pragma once
#include <string>
#include <vector>

namespace Corvina {

// Regular expressions with the platform's (.NET) semantics, run by PCRE2 in UTF
// mode with Unicode properties: "\w" is a letter, non-spacing mark, decimal digit
// or connector punctuation of any script; "$" also matches before one final line
// feed; "." matches anything but a line feed. Subjects that are not valid UTF-8
// are read with each bad sequence as U+FFFD.
class RegexUtil {
public:
    // One capture group of a match. Index and Length count UTF-16 code units.
    struct Group {
        bool Success = false;
        std::string Value;
        int Index = 0;
        int Length = 0;
    };
    // A match: the whole match first in Groups (group 0), then each capture group.
    struct Match : Group {
        std::vector<Group> Groups;
    };

    static const char* const EmailPattern;
    static const char* const UrlPattern;

    // False for an empty text, else whether the email pattern matches.
    static bool MatchEmail(const std::string& email);
    // False for an empty text, else whether the URL pattern matches (at the start).
    static bool MatchUrl(const std::string& url);
    // Whether pattern reg matches anywhere in str. Throws std::invalid_argument for a
    // bad pattern, std::runtime_error when matching fails (limits).
    static bool IsMatch(const std::string& reg, const std::string& str);
    // The first match (Success false when there is none).
    static Match GetMatch(const std::string& reg, const std::string& str);
    // Every non-overlapping match, left to right; after an empty match the search
    // goes on one character further.
    static std::vector<Match> GetMatchs(const std::string& reg, const std::string& str);
};

}  // namespace Corvina
