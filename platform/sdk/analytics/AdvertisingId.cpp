/*
 * Parks identifier requests in one process-wide list until Answer passes the same result to all of
 * them through the callback queue.
 */
#include "platform/sdk/analytics/AdvertisingId.h"

#include <vector>

#include "platform/sdk/common/CallbackQueue.h"

namespace sdk {

namespace {
struct IdState {
    std::vector<AdvertisingId::Callback> waiting;
    int requests = 0;
};
IdState& S() {
    static IdState s;
    return s;
}
}  // namespace

void AdvertisingId::Request(Callback callback) {
    CallbackQueue::Install();
    ++S().requests;
    S().waiting.push_back(std::move(callback));
}

int AdvertisingId::RequestCount() { return S().requests; }

void AdvertisingId::Answer(const std::string& id, bool tracking, const std::string& error) {
    // The list is emptied before anything is posted, so each request is answered once and a second
    // Answer with none waiting posts nothing.
    auto waiting = std::move(S().waiting);
    S().waiting.clear();
    for (auto& cb : waiting)
        CallbackQueue::Post([cb = std::move(cb), id, tracking, error] { cb(id, tracking, error); });
}

void AdvertisingId::ResetForTests() {
    S().waiting.clear();
    S().requests = 0;
}

}  // namespace sdk
