#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdk/store/StoreTypes.h"

namespace sdk::store {

enum class Result { True = 0, False = 1, Unsupported = 2 };
std::string ToString(Result r);

// Facts of one subscription, read from its receipt.
class SubscriptionInfo {
public:
    using Clock = std::chrono::system_clock;
    std::string getProductId() const { return productId_; }
    Clock::time_point getPurchaseDate() const { return purchase_; }
    Clock::time_point getExpireDate() const { return expire_; }
    Result isSubscribed() const;
    Result isExpired() const;
    Result isCancelled() const { return autoRenewing_ ? Result::False : Result::True; }
    Result isFreeTrial() const;
    Result isAutoRenewing() const { return autoRenewing_ ? Result::True : Result::False; }
    // Time left until the next billing date (zero once expired).
    std::chrono::seconds getRemainingTime() const;
    Result isIntroductoryPricePeriod() const;
    std::string getIntroductoryPrice() const { return introPrice_.empty() ? "not available" : introPrice_; }
    std::chrono::seconds getIntroductoryPricePeriod() const { return introPeriod_; }
    int64_t getIntroductoryPricePeriodCycles() const { return introCycles_; }

    // "2026-12-27T20:00:00Z".
    static std::string FormatDate(Clock::time_point t);

private:
    friend class SubscriptionManager;
    std::string productId_;
    Clock::time_point purchase_, expire_, now_;
    bool autoRenewing_ = false;
    std::chrono::seconds trial_{0};
    std::string introPrice_;
    std::chrono::seconds introPeriod_{0};
    int64_t introCycles_ = 0;
};

// Reads subscription facts from a product's receipt (Google Play's "json" payload
// with its "skuDetails"), optionally with an introductory price entry.
class SubscriptionManager {
public:
    SubscriptionManager(ProductPtr product, std::string introJson);
    // Throws std::runtime_error when the receipt cannot be read as a subscription.
    std::shared_ptr<SubscriptionInfo> getSubscriptionInfo() const;
    // Whole seconds of an ISO-8601 period ("P1M", "P1W", "P3D", "P1Y"; months as 30 days,
    // years as 365); throws std::runtime_error otherwise.
    static std::chrono::seconds ParsePeriod(const std::string& period);

private:
    ProductPtr product_;
    std::string intro_;
};

}  // namespace sdk::store
