#pragma once
#include <string>

#include "platform/assets/AssetType.h"
#include "platform/core/Object.h"

namespace engine {

// Base of every object loaded from a bundle: knows its kind and project path.
// Its name is the file name of the path without the extension.
class Asset : public Object {
public:
    AssetType assetType() const { return type_; }
    const std::string& assetPath() const { return path_; }

protected:
    Asset(AssetType type, std::string path);

private:
    AssetType type_;
    std::string path_;
};

}  // namespace engine
