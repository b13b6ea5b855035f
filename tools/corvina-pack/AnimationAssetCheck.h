#pragma once
#include <filesystem>
#include <string>

namespace pack {

// Checks every animation clip (.anim / "animationclip") and animator controller
// (.controller / "animatorcontroller") of a bundle description the way the host
// loads them, with clips found among the description's assets in any bundle.
// False with a reason naming the asset on the first fault. Behaviour class names
// are left to the load (the packer knows no classes).
bool CheckAnimationAssets(const std::filesystem::path& descriptionFile, std::string* error);

}  // namespace pack
