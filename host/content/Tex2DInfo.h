#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace lua { class Registry; }

namespace Corvina::WebDownloadImage {

class WebTexture;

// One slot of a WebTexture pool: the URL it holds or loads, its compressed texture
// and encoding target (made once, reused for every later picture) and its users.
struct Tex2DInfo {
    std::string url;                              // held or loading
    std::shared_ptr<engine::Texture2D> tex2D;     // the compressed texture
    std::shared_ptr<engine::RenderTexture> rt;    // its encoding target
    int32_t referenceCount = 0;                   // users of tex2D, never below 0
    bool isUsing = false;                         // the slot is taken
    bool loaded = false;                          // tex2D shows url's picture
    engine::RoutineHandle co;                     // the download running for the slot
    engine::Handle<engine::Behaviour> coObj;      // the component that runs it
    std::weak_ptr<WebTexture> webTexture;         // the pool

    // True while the slot's download routine runs.
    bool IsLoading() const { return coObj.get() != nullptr && co.IsRunning(); }
    // Stops the slot's download (its caller is not called back) and forgets it.
    void StopDownload();
};

// Exposes the class to Lua.
void ExposeTex2DInfo(lua::Registry& r);

}  // namespace Corvina::WebDownloadImage
