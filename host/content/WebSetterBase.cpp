/*
 * Ties a component's url to one current downloader, replaced on each refresh, and switches between
 * the loading and loaded looks.
 */
#include "host/content/WebSetterBase.h"

namespace Corvina {

void WebSetterBase::ShowWebImage(const std::string& newUrl, bool resize) {
    url = newUrl;
    needResize = resize;
    // An inactive object only stores the values; OnEnable loads them later when autoLoad is set.
    if (gameObject() && gameObject()->activeInHierarchy()) RefreshWebImage();
}

void WebSetterBase::RefreshWebImage() {
    ToggleUpdate(false);
    // Stopped first: with an empty URL the previous picture must not arrive later.
    if (_downloader) _downloader->Stop();
    if (url.empty()) return;
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    // The component may be destroyed before the download ends; the handle then gives null.
    engine::Handle<WebSetterBase> self(this);
    // The downloader owns the callback, so the callback holds the downloader weakly.
    auto mine = std::make_shared<std::weak_ptr<WebImageDownloader>>();
    _downloader = WebImageDownloader::Create(url, this, [self, mine] {
        auto d = mine->lock();
        auto* setter = self.get();
        // After an error nothing is shown and the loading look stays.
        if (d && setter && d->Error().empty()) setter->ShowDownloaded(*d);
    });
    *mine = _downloader;
    // Started only once mine is filled, or an early callback would find no downloader.
    _downloader->StartDownloadImage();
}

void WebSetterBase::OnEnable() {
    // A failed download counts as done, so enabling again does not retry the same URL.
    bool stale = !_downloader || !_downloader->Done() || _downloader->Url() != url;
    if (stale && autoLoad) RefreshWebImage();
}

void WebSetterBase::ToggleUpdate(bool isLoaded) {
    if (auto* g = graphic()) g->set_color(isLoaded ? loadedColor : loadingColor);
    for (auto& o : loadedObjects)
        if (auto* go = o.get()) go->SetActive(isLoaded);
    for (auto& o : loadingObjects)
        if (auto* go = o.get()) go->SetActive(!isLoaded);
}

}  // namespace Corvina
