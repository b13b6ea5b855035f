#include "platform/device/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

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
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}
}  // namespace

void SystemInfo::OverrideDeviceId(std::string id) { Override() = std::move(id); }

std::string SystemInfo::deviceUniqueIdentifier() {
    if (!Override().empty()) return Override();
    std::string id;
    if (ReadWholeFile("/etc/machine-id", id) && !Trim(id).empty()) return Trim(id);
    std::string path = Application::persistentDataPath() + "/.device-id";
    if (ReadWholeFile(path, id) && !Trim(id).empty()) return Trim(id);
    std::random_device rd;
    std::ostringstream s;
    for (int i = 0; i < 4; ++i) s << std::hex << rd();
    id = s.str();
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
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<int>((static_cast<long long>(pages) * size) / (1024 * 1024));
}

}  // namespace engine
