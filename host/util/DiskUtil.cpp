/*
 * Asks Java static methods for storage figures and controls a native dialog over the same bridge.
 * Queries by path and queries by storage flag use differently named Java methods, but both pass
 * through CallInt and then ToInt, which turns the answer into an int32_t or throws.
 * HaveEnoughSpace builds on them, measuring the persistent data folder against a limit that
 * depends on debug mode.
 */
#include "host/util/DiskUtil.h"

#include <limits>
#include <stdexcept>

#include "host/util/AppSetting.h"
#include "host/util/LogUtil.h"
#include "platform/device/AndroidBridge.h"

namespace Corvina {

namespace {
// The Java int a static call returned.
int32_t ToInt(const engine::AndroidValue& v, const char* method) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    // A wider integer is accepted while it fits: 2147483647 is returned, 2147483648 falls through
    // to the throw, as does an answer that is no number.
    if (auto* l = std::get_if<long long>(&v)) {
        if (*l >= std::numeric_limits<int32_t>::min() && *l <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(*l);
    }
    throw std::runtime_error(std::string("DiskUtils.") + method + " did not return an int");
}
}  // namespace

int32_t DiskUtil::CallInt(const char* method, const std::string& path) {
    return ToInt(engine::AndroidBridge::CallStatic(diskUtils, method, {path}), method);
}

int32_t DiskUtil::CallInt(const char* method, bool isExternal) {
    return ToInt(engine::AndroidBridge::CallStatic(diskUtils, method, {isExternal}), method);
}

bool DiskUtil::HaveEnoughSpace() {
    // Read once, so the figure logged is also the one compared.
    const int32_t a = GetAvailableSpace();
    LogUtil::Log(Format("Current Available Space is {0}", a));
    return AppSetting::IsDebugMode() ? a > 2000 : a > 100;
}

int32_t DiskUtil::GetAvailableSpace() { return CheckAvailableSpace(AppSetting::PersistentDataPath()); }

int32_t DiskUtil::CheckAvailableSpace(const std::string& path) { return CallInt("availableSpaceS", path); }
int32_t DiskUtil::CheckTotalSpace(const std::string& path) { return CallInt("totalSpaceS", path); }
int32_t DiskUtil::CheckBusySpace(const std::string& path) { return CallInt("busySpaceS", path); }
int32_t DiskUtil::CheckAvailableSpace(bool isExternal) { return CallInt("availableSpace", isExternal); }
int32_t DiskUtil::CheckTotalSpace(bool isExternal) { return CallInt("totalSpace", isExternal); }
int32_t DiskUtil::CheckBusySpace(bool isExternal) { return CallInt("busySpace", isExternal); }

void DiskUtil::ShowPopWindow() {
    // The answer is ignored, so the Java method need not return a value.
    engine::AndroidBridge::CallStatic(popupUtils, "ShowDialogPopup", {TextTitle, TextContent, TextDirect, TextClose});
}

void DiskUtil::HidePopWindow() { engine::AndroidBridge::CallStatic(popupUtils, "HideDialogPopup"); }

}  // namespace Corvina
