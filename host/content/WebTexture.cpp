/*
 * Keeps a list of texture slots that are found by URL or by texture and counted by use.
 * DownloadURL picks or appends a slot and hands it to WebTextureDownloader, whose coroutine fills
 * it later. Starting a download counts no reference: users add theirs through AddURLRef or
 * AddTexRef, and the last release opens the slot to another URL.
 */
#include "host/content/WebTexture.h"

#include "host/content/WebTextureDownloader.h"

namespace Corvina::WebDownloadImage {

void Tex2DInfo::StopDownload() {
    if (auto* owner = coObj.get(); owner && co.IsRunning()) owner->StopCoroutine(co);
    co = {};
    coObj = nullptr;
}

std::shared_ptr<WebTexture> WebTexture::Create() { return std::shared_ptr<WebTexture>(new WebTexture()); }

std::shared_ptr<WebTexture> WebTexture::Create(int width, int height) {
    auto t = Create();
    t->m_size = {width, height};
    return t;
}

std::shared_ptr<Tex2DInfo> WebTexture::At(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_tex2Ds_.size()) return nullptr;
    return m_tex2Ds_[static_cast<size_t>(index)];
}

// Once its download is over, a slot with a count of 0 is free even if isUsing is still set.
bool WebTexture::IsTaken(const Tex2DInfo& s) { return s.IsLoading() || (s.isUsing && s.tex2D && s.referenceCount > 0); }

void WebTexture::AddRef(Tex2DInfo& s) {
    ++s.referenceCount;
    s.isUsing = true;
}

void WebTexture::ReleaseRef(Tex2DInfo& s) {
    if (s.referenceCount > 0) --s.referenceCount;
    if (s.referenceCount > 0) return;
    s.isUsing = false;
    // Without reuse nothing would take the slot again: its textures would stay forever.
    if (!m_reuse && !s.IsLoading()) FreeTextures(s);
}

void WebTexture::FreeTextures(Tex2DInfo& s) {
    if (s.tex2D) engine::Object::Destroy(s.tex2D.get());
    engine::RenderTexture::ReleaseTemporary(s.rt);
    s.tex2D = nullptr;
    s.rt = nullptr;
    // With loaded false, AddURLRef hands nothing out until a later download succeeds.
    s.loaded = false;
}

std::shared_ptr<engine::Texture2D> WebTexture::AddURLRef(const std::string& url) {
    if (url.empty()) return nullptr;
    for (auto& s : m_tex2Ds_) {
        if (s->url != url) continue;
        // A slot still loading (or showing an earlier URL's picture) has nothing to hand out.
        if (!s->loaded || !s->tex2D) return nullptr;
        AddRef(*s);
        return s->tex2D;
    }
    return nullptr;
}

void WebTexture::ReleaseURLRef(const std::string& url) {
    if (url.empty()) return;
    for (auto& s : m_tex2Ds_)
        if (s->url == url) return ReleaseRef(*s);
}

void WebTexture::AddTexRef(const std::shared_ptr<engine::Texture2D>& tex2D) {
    if (!tex2D) return;
    for (auto& s : m_tex2Ds_)
        if (s->tex2D == tex2D) return AddRef(*s);
}

void WebTexture::ReleaseTexRef(const std::shared_ptr<engine::Texture2D>& tex2D) {
    if (!tex2D) return;
    for (auto& s : m_tex2Ds_)
        if (s->tex2D == tex2D) return ReleaseRef(*s);
}

// No slot is searched for url here, so asking twice can put one picture in two slots; callers that
// want to share try AddURLRef first.
std::shared_ptr<engine::Texture2D> WebTexture::DownloadURL(engine::Behaviour* component, const std::string& url,
                                                           Callback callback) {
    if (url.empty()) {
        // The caller moved on: what it asked for before must not show up later.
        for (auto& s : m_tex2Ds_)
            if (component && s->coObj.get() == component) s->StopDownload();
        return nullptr;
    }
    std::shared_ptr<Tex2DInfo> slot;
    if (m_reuse)
        for (auto& s : m_tex2Ds_)
            if (!IsTaken(*s)) {
                slot = s;
                break;
            }
    if (slot) {
        slot->StopDownload();
        slot->referenceCount = 0;
    } else {
        slot = std::make_shared<Tex2DInfo>();
        slot->webTexture = weak_from_this();
        m_tex2Ds_.push_back(slot);
    }
    slot->url = url;
    // The slot may still hold the earlier picture under the new URL; were loaded left true,
    // AddURLRef would hand that picture out as url's.
    slot->loaded = false;
    slot->isUsing = true;
    slot->coObj = component;
    // Read before the download starts, because a failure can run the callback at once.
    auto current = slot->tex2D;
    WebTextureDownloader::DownloadTexture(slot, std::move(callback));
    return current;
}

void WebTexture::Destroy() {
    for (auto& s : m_tex2Ds_)
        if (s->tex2D || s->rt) FreeTextures(*s);
}

}  // namespace Corvina::WebDownloadImage
