/*
 * Reports facts about the host from uname, sysconf and the machine id file, plus fixed names for
 * the graphics device. The device id takes the first source that yields something: an override, a
 * keyed hash of the machine id, then an id saved in the data folder, which is generated if absent.
 * The overrides are process-wide strings where empty means not set.
 */
#include "platform/device/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"

namespace engine {

namespace {
std::string& Override() {
    static std::string id;
    return id;
}
std::string& KeyOverride() {
    static std::string key;
    return key;
}
// Strips the end only; a newline left from the file would change the hash.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}
}  // namespace

void SystemInfo::OverrideDeviceId(std::string id) { Override() = std::move(id); }

void SystemInfo::SetDeviceIdKey(std::string key) { KeyOverride() = std::move(key); }

std::string SystemInfo::deviceIdKey() {
    if (!KeyOverride().empty()) return KeyOverride();
    // A variable that is set but empty counts as unset.
    if (const char* k = std::getenv("CORVINA_DEVICE_ID_KEY"); k && *k) return k;
    return kDefaultDeviceIdKey;
}

std::string SystemInfo::AppSpecificId(const std::string& machineId, const std::string& key) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(machineId.data()),
         machineId.size(), mac, &n);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Keeps 16 of the 32 hash bytes, each written high half first: 0xde becomes "de".
    for (unsigned int i = 0; i < 16 && i < n; ++i) {
        out.push_back(hex[mac[i] >> 4]);
        out.push_back(hex[mac[i] & 15]);
    }
    return out;
}

std::string SystemInfo::deviceUniqueIdentifier() {
    if (!Override().empty()) return Override();
    std::string id;
    if (ReadWholeFile("/etc/machine-id", id) && !Trim(id).empty()) return AppSpecificId(Trim(id), deviceIdKey());
    std::string path = Application::persistentDataPath() + "/.device-id";
    // A saved id is returned as stored; the key plays no part in it.
    if (ReadWholeFile(path, id) && !Trim(id).empty()) return Trim(id);
    std::random_device rd;
    std::ostringstream s;
    for (int i = 0; i < 4; ++i) s << std::hex << rd();
    id = s.str();
    // Saved so that later calls and runs can read the same id back.
    WriteFileAtomic(path, id);
    return id;
}

std::string SystemInfo::deviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.machine) + " Linux";
}

std::string SystemInfo::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string SystemInfo::graphicsDeviceName() { return "Corvina Software Renderer"; }
std::string SystemInfo::graphicsDeviceType() { return "Null"; }

int SystemInfo::systemMemorySize() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 when it cannot tell; callers then get 0.
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying, as the byte count may not fit a 32-bit long. For example,
    // 4,194,304 pages of 4096 bytes give 16384.
    return static_cast<int>((static_cast<long long>(pages) * size) / (1024 * 1024));
}

}  // namespace engine
