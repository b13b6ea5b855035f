#include "services/crash/CustomException.h"

#include <gtest/gtest.h>

namespace Corvina {
namespace {

TEST(CustomException, SplitsLuaTextAtTheTracebackMarker) {
    struct Case {
        const char* text;
        const char* engineTrace;
        const char* message;
        const char* trace;
    };
    const Case cases[] = {
        // Message keeps its trailing line break, trace its leading one.
        {"a.lua:3: boom\nstack traceback:\n\t[C]: in ?", "engine", "a.lua:3: boom\n", "\n\t[C]: in ?"},
        // No marker: the whole text and the engine's trace.
        {"plain error", "engine", "plain error", "engine"},
        // Marker twice: the part after the second is dropped.
        {"m stack traceback: one stack traceback: two", "engine", "m ", " one "},
        // Marker at the end: an empty trace is still a Lua trace.
        {"m stack traceback:", "engine", "m ", ""},
    };
    CustomException e;
    for (const auto& c : cases) {
        e.SetMessageAndStackTrace(c.text, c.engineTrace);
        EXPECT_EQ(e.Message(), c.message) << c.text;
        EXPECT_EQ(e.StackTrace(), c.trace) << c.text;
        EXPECT_STREQ(e.what(), c.message);
    }
}

TEST(CustomException, ConstructorsLeaveBothUnsetSoTheBaseAnswers) {
    CustomException e("base message");
    EXPECT_FALSE(e.message().has_value());
    EXPECT_FALSE(e.stackTrace().has_value());
    EXPECT_EQ(e.Message(), "base message");
    EXPECT_EQ(e.StackTrace(), "");
}

}  // namespace
}  // namespace Corvina
