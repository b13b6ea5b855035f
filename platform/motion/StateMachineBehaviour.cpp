#include "platform/motion/StateMachineBehaviour.h"

#include <unordered_map>

namespace engine {

namespace {
// The behaviour classes are a table of the program, filled at start-up like the Lua classes.
std::unordered_map<std::string, StateMachineBehaviour::Factory>& Classes() {
    static std::unordered_map<std::string, StateMachineBehaviour::Factory> classes;
    return classes;
}
}  // namespace

void StateMachineBehaviour::RegisterClass(const std::string& className, Factory factory) {
    Classes()[className] = std::move(factory);
}

bool StateMachineBehaviour::IsRegistered(const std::string& className) { return Classes().count(className) != 0; }

std::shared_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& className) {
    auto it = Classes().find(className);
    return it == Classes().end() ? nullptr : it->second();
}

}  // namespace engine
