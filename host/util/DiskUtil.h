#pragma once
#include <cstdint>
#include <string>

namespace Corvina {

// Free-space checks and the native dialog about missing storage, through the
// game's Android classes DiskUtils and PopupManager. A failing Android call
// propagates as its exception.
class DiskUtil {
public:
    // Logs "Current Available Space is {0}" (info log) and returns whether the
    // available space exceeds 2000 in debug mode, 100 otherwise.
    static bool HaveEnoughSpace();
    // CheckAvailableSpace of the persistent data folder.
    static int32_t GetAvailableSpace();

    // DiskUtils "availableSpaceS" / "totalSpaceS" / "busySpaceS" of path.
    static int32_t CheckAvailableSpace(const std::string& path);
    static int32_t CheckTotalSpace(const std::string& path);
    static int32_t CheckBusySpace(const std::string& path);
    // Literal paths must not turn into the bool overloads.
    static int32_t CheckAvailableSpace(const char* path) { return CheckAvailableSpace(std::string(path)); }
    static int32_t CheckTotalSpace(const char* path) { return CheckTotalSpace(std::string(path)); }
    static int32_t CheckBusySpace(const char* path) { return CheckBusySpace(std::string(path)); }
    // DiskUtils "availableSpace" / "totalSpace" / "busySpace" of internal or external storage.
    static int32_t CheckAvailableSpace(bool isExternal);
    static int32_t CheckTotalSpace(bool isExternal);
    static int32_t CheckBusySpace(bool isExternal);

    // PopupManager "ShowDialogPopup"(title, content, settings button, back button).
    static void ShowPopWindow();
    // PopupManager "HideDialogPopup"().
    static void HidePopWindow();

private:
    static int32_t CallInt(const char* method, const std::string& path);
    static int32_t CallInt(const char* method, bool isExternal);

    static inline const std::string TextTitle = "Cannot Download Data";
    static inline const std::string TextContent =
        "There is not enough available storage for game data. You can manage your storage in Settings.";
    static inline const std::string TextDirect = "Settings";
    static inline const std::string TextClose = "Back";
    static inline const std::string diskUtils = "com.corvina.free.slots.casino.gp.DiskUtils";
    static inline const std::string popupUtils = "com.corvina.free.slots.casino.gp.PopupManager";
};

}  // namespace Corvina
