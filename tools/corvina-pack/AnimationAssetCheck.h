#pragma once
#include <filesystem>
#include <string>

namespace pack {

// Checks every animation clip (.anim / "animationclip"), animator controller
// (.controller / "animatorcontroller") and skeleton (.skel / "skeletondata") of a
// bundle description the way the host loads them, with clips and the skeletons'
// page textures found among the description's assets in any bundle.
// False with a reason naming the asset on the first fault. Behaviour class names
// are left to the load (the packer knows no classes).
bool CheckAnimationAssets(const std::filesystem::path& descriptionFile, std::string* error);

}  // namespace pack
