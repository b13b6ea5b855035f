/*
 * Holds token and message handlers by id and passes fired events to them through CallbackQueue.
 * Firing posts one job per registered handler; the job finds its handler again by id, copies it
 * under the lock and calls it unlocked. Token requests take another path: they return a Task bound
 * to the suite's worker, completed at once or parked for AnswerToken, depending on CrashSuite's
 * automatic answers.
 */
#include "platform/sdk/crash/Messaging.h"

#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "platform/sdk/common/CallbackQueue.h"
#include "platform/sdk/crash/CrashSuite.h"

namespace sdk::crash {

namespace {
struct MessagingState {
    std::mutex mu;
    // One counter serves both maps: a token handler may get 1 and the next message handler 2, so
    // an id passed to the wrong Remove method erases nothing.
    int nextId = 1;
    std::map<int, Messaging::TokenHandler> tokenHandlers;
    std::map<int, Messaging::MessageHandler> messageHandlers;
    std::vector<Task<std::string>> waitingTokens;
};
MessagingState& S() {
    static MessagingState s;
    return s;
}

std::string GeneratedToken() {
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device rd;
    std::string t;
    // The alphabet has 36 characters, so the remainder, 0 to 35, is always a valid index.
    for (int i = 0; i < 40; ++i) t.push_back(digits[rd() % 36]);
    return t;
}
}  // namespace

int Messaging::AddTokenReceived(TokenHandler h) {
    int id;
    {
        std::lock_guard lock(S().mu);
        id = S().nextId++;
        S().tokenHandlers[id] = std::move(h);
    }
    CrashSuite::Journal().Record("messaging.add_token_handler", {});
    return id;
}

void Messaging::RemoveTokenReceived(int id) {
    std::lock_guard lock(S().mu);
    S().tokenHandlers.erase(id);
}

int Messaging::AddMessageReceived(MessageHandler h) {
    int id;
    {
        std::lock_guard lock(S().mu);
        id = S().nextId++;
        S().messageHandlers[id] = std::move(h);
    }
    CrashSuite::Journal().Record("messaging.add_message_handler", {});
    return id;
}

void Messaging::RemoveMessageReceived(int id) {
    std::lock_guard lock(S().mu);
    S().messageHandlers.erase(id);
}

Task<std::string> Messaging::GetTokenAsync() {
    Task<std::string> task(CrashSuite::Worker());
    CrashSuite::Journal().Record("messaging.token_request", {});
    if (CrashSuite::AutoAnswer()) {
        // The journal entry above carries no fields, which keeps the token out of the record.
        task.SetResult(GeneratedToken());
    } else {
        std::lock_guard lock(S().mu);
        S().waitingTokens.push_back(task);
    }
    return task;
}

void Messaging::FireTokenReceived(const std::string& token) {
    // Held across the posts so the map cannot change during the loop. The posted job locks the
    // same non-recursive mutex, so Post must not run it inline.
    std::lock_guard lock(S().mu);
    for (const auto& [id, h] : S().tokenHandlers) {
        // Looked up again at delivery: a handler removed meanwhile is not called.
        CallbackQueue::Post([id = id, token] {
            TokenHandler handler;
            {
                std::lock_guard l(S().mu);
                auto it = S().tokenHandlers.find(id);
                if (it == S().tokenHandlers.end()) return;
                handler = it->second;
            }
            // Called on a copy with the lock released, so a handler may add or remove handlers,
            // even itself, without a deadlock.
            handler(token);
        });
    }
}

void Messaging::FireMessageReceived(const PushMessage& message) {
    std::lock_guard lock(S().mu);
    for (const auto& [id, h] : S().messageHandlers) {
        // The message is captured by value because the caller's object may be gone when the job
        // runs.
        CallbackQueue::Post([id = id, message] {
            MessageHandler handler;
            {
                std::lock_guard l(S().mu);
                auto it = S().messageHandlers.find(id);
                if (it == S().messageHandlers.end()) return;
                handler = it->second;
            }
            handler(message);
        });
    }
}

void Messaging::AnswerToken(const std::string& token) {
    std::vector<Task<std::string>> waiting;
    {
        std::lock_guard lock(S().mu);
        // Empties the list under the lock and answers afterwards, so each parked request is
        // answered once.
        waiting.swap(S().waitingTokens);
    }
    for (auto& t : waiting) t.SetResult(token);
}

int Messaging::TokenHandlerCount() {
    std::lock_guard lock(S().mu);
    return static_cast<int>(S().tokenHandlers.size());
}

int Messaging::MessageHandlerCount() {
    std::lock_guard lock(S().mu);
    return static_cast<int>(S().messageHandlers.size());
}

void Messaging::ResetForTests() {
    std::lock_guard lock(S().mu);
    // nextId keeps counting: after ids 1 and 2 the next handler gets 3, so a delivery queued
    // before the reset cannot reach a handler added after it.
    S().tokenHandlers.clear();
    S().messageHandlers.clear();
    S().waitingTokens.clear();
}

}  // namespace sdk::crash
