/*
 * Unpacks a subscription receipt, which is JSON text nested inside JSON text, into an info object
 * and answers questions about it. The manager does the parsing, fills the private fields and takes
 * the current time once. The info object then compares that stored time with dates derived from
 * the purchase time, so its answers agree with each other but do not move on as time passes; a
 * fresh reading needs another getSubscriptionInfo() call.
 */
#include "platform/sdk/store/SubscriptionManager.h"

#include <ctime>
#include <stdexcept>

#include "platform/sdk/common/Value.h"

namespace sdk::store {

std::string ToString(Result r) {
    switch (r) {
        case Result::True: return "True";
        case Result::False: return "False";
        case Result::Unsupported: return "Unsupported";
    }
    return "Unsupported";
}

namespace {
Result Of(bool b) { return b ? Result::True : Result::False; }
// For fields a receipt must have: absent or not text throws. The reference points into d, so it
// must not outlive that Dict.
const std::string& Text(const Dict& d, const char* key) {
    const Value* v = d.Find(key);
    if (!v || !v->AsString()) throw std::runtime_error(std::string("subscription receipt lacks \"") + key + "\"");
    return *v->AsString();
}
// For optional fields: absent, of another type and empty all come back as "", which callers treat
// as not given.
std::string TextOr(const Dict& d, const char* key) {
    const Value* v = d.Find(key);
    return v && v->AsString() ? *v->AsString() : std::string();
}
}  // namespace

// The expiry moment itself counts as expired, so this and isExpired() are exact opposites.
Result SubscriptionInfo::isSubscribed() const { return Of(now_ < expire_); }
Result SubscriptionInfo::isExpired() const { return Of(now_ >= expire_); }
// The trial runs from the purchase time; a zero length means there is none.
Result SubscriptionInfo::isFreeTrial() const { return Of(trial_.count() > 0 && now_ < purchase_ + trial_); }
std::chrono::seconds SubscriptionInfo::getRemainingTime() const {
    return now_ >= expire_ ? std::chrono::seconds(0) : std::chrono::duration_cast<std::chrono::seconds>(expire_ - now_);
}
Result SubscriptionInfo::isIntroductoryPricePeriod() const {
    if (introPrice_.empty() || introPeriod_.count() == 0) return Result::False;
    // Zero or negative cycles count as one. A P1W period with 3 cycles lasts 21 days from the
    // purchase.
    return Of(now_ < purchase_ + introPeriod_ * std::max<int64_t>(introCycles_, 1));
}

std::string SubscriptionInfo::FormatDate(Clock::time_point t) {
    std::time_t tt = Clock::to_time_t(t);
    std::tm tm{};
    // Converts to UTC, which the fixed "Z" in the format promises.
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::chrono::seconds SubscriptionManager::ParsePeriod(const std::string& p) {
    if (p.size() < 3 || p[0] != 'P') throw std::runtime_error("not a period: " + p);
    size_t used = 0;
    long n = 0;
    try {
        // Reads the number after the P and sets used to the characters it took. stol throws other
        // exception types for no digits or too large a number; the catch turns them into the one
        // callers expect.
        n = std::stol(p.substr(1), &used);
    } catch (const std::exception&) {
        throw std::runtime_error("not a period: " + p);
    }
    // The P, the number and one unit letter must make up the whole text: "P3D" gives 1 + 1 + 1 =
    // 3, its size, while "P1M2" gives 3 against 4 and is refused.
    if (n < 0 || n > 1000 || 1 + used + 1 != p.size()) throw std::runtime_error("not a period: " + p);
    const char unit = p.back();
    const long days = unit == 'D' ? 1 : unit == 'W' ? 7 : unit == 'M' ? 30 : unit == 'Y' ? 365 : -1;
    if (days < 0) throw std::runtime_error("not a period: " + p);
    // Widened before multiplying, as a long may have 32 bits and 1000 years is about 31.5 billion
    // seconds. P1W gives 1 * 7 * 86400 = 604800.
    return std::chrono::seconds(static_cast<int64_t>(n) * days * 86400);
}

SubscriptionManager::SubscriptionManager(ProductPtr product, std::string introJson)
    : product_(std::move(product)), intro_(std::move(introJson)) {}

std::shared_ptr<SubscriptionInfo> SubscriptionManager::getSubscriptionInfo() const {
    if (!product_ || !product_->hasReceipt) throw std::runtime_error("the product has no receipt");
    Dict receipt = ParseJsonObject(product_->receipt);
    // "Payload" and "json" hold JSON as strings, so each layer is parsed on its own.
    Dict payload = ParseJsonObject(Text(receipt, "Payload"));
    Dict json = ParseJsonObject(Text(payload, "json"));
    const std::string skuText = TextOr(payload, "skuDetails");
    Dict sku = skuText.empty() ? Dict{} : ParseJsonObject(skuText);

    auto info = std::make_shared<SubscriptionInfo>();
    info->productId_ = Text(json, "productId");
    const Value* t = json.Find("purchaseTime");
    if (!t || !t->AsInt()) throw std::runtime_error("subscription receipt lacks \"purchaseTime\"");
    // purchaseTime counts milliseconds since the Unix epoch.
    info->purchase_ = SubscriptionInfo::Clock::time_point(std::chrono::milliseconds(*t->AsInt()));
    const Value* renew = json.Find("autoRenewing");
    info->autoRenewing_ = renew && std::holds_alternative<bool>(renew->v) && std::get<bool>(renew->v);
    const std::string period = TextOr(sku, "subscriptionPeriod");
    // Expiry lies one billing period after the purchase time; without a stated period a month of
    // 30 days is used.
    info->expire_ = info->purchase_ + ParsePeriod(period.empty() ? "P1M" : period);
    info->now_ = SubscriptionInfo::Clock::now();
    if (auto trial = TextOr(sku, "freeTrialPeriod"); !trial.empty()) info->trial_ = ParsePeriod(trial);

    // The entry handed over wins over the store's own details.
    Dict intro = intro_.empty() ? sku : ParseJsonObject(intro_);
    info->introPrice_ = TextOr(intro, "introductoryPrice");
    if (auto ip = TextOr(intro, "introductoryPricePeriod"); !ip.empty()) info->introPeriod_ = ParsePeriod(ip);
    if (const Value* c = intro.Find("introductoryPriceCycles"); c && c->AsInt()) info->introCycles_ = *c->AsInt();
    return info;
}

}  // namespace sdk::store
