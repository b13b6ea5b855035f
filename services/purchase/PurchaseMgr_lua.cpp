/*
 * Publishes the purchase manager to Lua as Corvina.PurchaseMgr, where scripts take the single
 * instance from Me and call the other entries on it as methods.
 */
#include "platform/lua/Registry.h"
#include "services/purchase/PurchaseMgr.h"
#include "services/purchase/RegisterLua.h"

namespace Corvina {

void ExposePurchaseMgr(lua::Registry& r) {
    using P = PurchaseMgr;
    // Scripts find each entry by the string given here, so renaming one breaks Lua callers without
    // any compile error.
    r.Class<PurchaseMgr>("Corvina.PurchaseMgr")
        .Static("Me", &P::Me)
        .Method("Init", &P::Init)
        .Method("IsInited", &P::IsInited)
        .Method("IsPurchasing", &P::IsPurchasing)
        .Method("GetProductById", &P::GetProductById)
        .Method("StartPurchase", &P::StartPurchase)
        .Method("FinishPurchase", &P::FinishPurchase)
        .Method("RestorePurchase", &P::RestorePurchase)
        .Method("FetchAdditionalProduct", &P::FetchAdditionalProduct)
        .Method("GetSubscriptionInfo", &P::GetSubscriptionInfo)
        .Method("GetUnconsumedProducts", [](P& p) { return p.GetUnconsumedProducts(); })
        .Method("SetUseFakeUseState", &P::SetUseFakeUseState)
        .Method("ResetLua", &P::ResetLua)
        .Method("OnInitializeFailed", [](P& p, sdk::store::InitializationFailureReason reason,
                                         std::optional<std::string> message) {
            // An omitted message picks the overload without one, so Lua can report a bare reason
            // instead of an empty text.
            if (message) p.OnInitializeFailed(reason, *message);
            else p.OnInitializeFailed(reason);
        })
        .Method("OnPurchaseFailed", [](P& p, sdk::store::ProductPtr product, sdk::store::PurchaseFailureReason reason) {
            p.OnPurchaseFailed(product, reason);
        })
        .Method("OnDeferred", &P::OnDeferred);
}

}  // namespace Corvina
