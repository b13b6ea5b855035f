#pragma once
// Turns an entry's bytes into an asset in two steps, so that the costly first one
// can run on a background thread and only object creation runs on the main thread.
#include <memory>
#include <string>
#include <variant>

#include "platform/assets/AssetBundleFormat.h"
#include "platform/assets/TextureAsset.h"

namespace engine {

class Object;

namespace bundle {

class BundleFile;

// An asset decoded but not yet an engine object.
struct DecodedAsset {
    Entry entry;
    std::string bytes;               // text, JSON description or manifest
    TextureAsset::Pixels pixels;     // textures
    std::string error;               // non-empty: decoding failed
    bool damaged = false;            // the bundle's own bytes are bad (a chunk failed its check)
};

// Reads and decodes e from file. Thread-safe.
DecodedAsset DecodeAsset(const BundleFile& file, const Entry& e);
// The engine object for a decoded asset; null (with an engine error line) when decoding failed.
std::shared_ptr<Object> CreateAssetObject(DecodedAsset&& d);

}  // namespace bundle
}  // namespace engine
