/*
 * Checks the keyed hash against a known value, then that the device id is built from it, repeats
 * between calls and follows the key.
 */
#include "platform/device/SystemInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace engine {
namespace {

TEST(SystemInfo, TheDeviceIdIsAKeyedHashOfTheMachineId) {
    // HMAC-SHA256 of the text under the default key, first 16 bytes (openssl dgst -hmac).
    EXPECT_EQ(SystemInfo::AppSpecificId("b08dfa6083e7567a1921a715000001fb", SystemInfo::kDefaultDeviceIdKey),
              "de0441a8a60ee329d94012da9d74c25e");
    EXPECT_NE(SystemInfo::AppSpecificId("b08dfa6083e7567a1921a715000001fb", "another application"),
              "de0441a8a60ee329d94012da9d74c25e");

    std::string machineId;
    // Reading a word drops the trailing newline, matching the trimming done before hashing.
    std::ifstream("/etc/machine-id") >> machineId;
    // Without this file the id comes from another source, so the comparisons below would not
    // apply.
    if (machineId.empty()) GTEST_SKIP() << "no /etc/machine-id here";
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(id, machineId) << "the raw machine id never leaves the host";
    EXPECT_EQ(id, SystemInfo::AppSpecificId(machineId, SystemInfo::deviceIdKey()));
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id) << "stable across calls and runs";
    SystemInfo::SetDeviceIdKey("another application");
    EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), id);
    // An empty key removes the override, which brings the first id back and leaves later tests
    // unaffected.
    SystemInfo::SetDeviceIdKey("");
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
}

}  // namespace
}  // namespace engine
