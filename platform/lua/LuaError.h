#pragma once
#include <stdexcept>
#include <string>

namespace lua {

// A Lua error raised inside a call from the host; what() holds message and traceback.
class LuaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Lua argument of the wrong type for a host call.
class ArgError : public std::runtime_error {
public:
    ArgError(int index, const std::string& expected, const std::string& got)
        : std::runtime_error("argument #" + std::to_string(index) + " expected " + expected + ", got " + got),
          index(index), expected(expected), got(got) {}
    explicit ArgError(const std::string& msg) : std::runtime_error(msg), index(0) {}
    int index;             // Lua stack index of the argument, 0 when not about one
    std::string expected;  // what the host wanted
    std::string got;       // what Lua passed
};

// Disposing of an environment while host callbacks made from its functions are alive.
class DisposeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lua
