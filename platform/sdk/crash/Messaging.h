#pragma once
#include <functional>
#include <string>

#include "platform/sdk/common/Task.h"

namespace sdk::crash {

// A push message as the suite delivers it.
struct PushMessage {
    std::string from;       // the sender
    std::string messageId;
};

// The suite's push messaging: token and message handlers, token requests. Handlers
// are called on the main thread in the frame after the suite received the event.
// Registration tokens never enter the record. Any thread.
class Messaging {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    // Add a handler; the id removes it.
    static int AddTokenReceived(TokenHandler h);
    static void RemoveTokenReceived(int id);
    static int AddMessageReceived(MessageHandler h);
    static void RemoveMessageReceived(int id);
    // Requests the current registration token.
    static Task<std::string> GetTokenAsync();

    // Test hooks.
    static void FireTokenReceived(const std::string& token);
    static void FireMessageReceived(const PushMessage& message);
    // Answers the waiting token requests.
    static void AnswerToken(const std::string& token);
    static int TokenHandlerCount();
    static int MessageHandlerCount();
    static void ResetForTests();
};

}  // namespace sdk::crash
