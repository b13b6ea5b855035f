#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/skeleton/SkeletonData.h"

namespace engine::skeleton {

// Reads the skeleton description (docs/skeleton.md): bones, slots, skins with
// region and mesh attachments, events, animations and the atlas regions.
// Returns null and sets *error ("skeleton <assetName>: <reason>") when the text is
// not a valid description: unknown or cyclic parents, attachments on missing slots,
// keys on missing bones, slots or events, bad numbers.
std::shared_ptr<SkeletonData> ReadSkeletonJson(const std::string& assetName, std::string_view json,
                                               std::string* error);

}  // namespace engine::skeleton
