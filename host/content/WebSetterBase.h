#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/content/WebImageDownloader.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"

namespace Corvina {

// What WebImageSetter and WebSpriteSetter share: the fields, the loading and loaded
// looks, and refreshing through a WebImageDownloader that runs on this component.
class WebSetterBase : public engine::Behaviour {
public:
    std::string url;
    bool needResize = true;     // resize the rectangle when the image arrives
    int32_t fitToWidth = 0;     // box to fit into; 0 = that direction free
    int32_t fitToHeight = 0;
    bool overflow = true;       // fill the box rather than fit inside it
    bool autoLoad = true;       // load when enabled
    std::vector<engine::Handle<engine::GameObject>> loadingObjects;  // shown while loading
    std::vector<engine::Handle<engine::GameObject>> loadedObjects;   // shown once loaded
    engine::Color loadingColor{0, 0, 0, 0};
    engine::Color loadedColor{1, 1, 1, 1};

    // Sets url and needResize; refreshes when the object is active in the scene.
    void ShowWebImage(const std::string& newUrl, bool resize);
    // Shows the loading look and, with a URL on an active object, downloads it anew.
    void RefreshWebImage();
    // The current downloader; null before the first refresh.
    const std::shared_ptr<WebImageDownloader>& downloader() const { return _downloader; }

    void OnEnable() override;

protected:
    // The graphic on this object, looked up on first use (null when there is none).
    virtual engine::ui::Graphic* graphic() = 0;
    // Shows the downloader's result after a download without error.
    virtual void ShowDownloaded(WebImageDownloader& d) = 0;
    // Loaded look when isLoaded, else loading look.
    void ToggleUpdate(bool isLoaded);

    std::shared_ptr<WebImageDownloader> _downloader;
};

}  // namespace Corvina
