/*
 * Puts web pictures on a raw image and keeps the pool's reference counts in step with what is
 * shown. A request asks the pool for the URL first and starts a download only on a miss; for
 * ShowWebImage both ways lead to AfterDownloadImage, which swaps the texture.
 */
#include "host/content/WebImage.h"

#include "platform/core/GameObject.h"

namespace Corvina::WebDownloadImage {

void WebImage::Awake() { rawImage = GetComponent<engine::ui::RawImage>(); }

void WebImage::OnDestroy() {
    if (m_webTexture) m_webTexture->Destroy();
}

engine::ui::RawImage* WebImage::RawImageNow() {
    // A prefab may add the raw image after this component.
    if (!rawImage.get()) rawImage = GetComponent<engine::ui::RawImage>();
    return rawImage.get();
}

void WebImage::ShowWebImage(const std::string& url) {
    // The download may end after this component is destroyed; the handle then yields null and the
    // result is dropped.
    engine::Handle<WebImage> self(this);
    SetupDownloadWebImage(url, [self](const std::shared_ptr<engine::Texture2D>& t) {
        if (auto* image = self.get()) image->AfterDownloadImage(t);
    });
}

void WebImage::SetupDownloadWebImage(const std::string& url, WebTexture::Callback callback) {
    if (m_webTexture) {
        // On a hit tex2D is already the new texture when AfterDownloadImage runs, so its release
        // and add cancel out and the reference taken here remains.
        tex2D = m_webTexture->AddURLRef(url);
        if (tex2D) {
            if (callback) callback(tex2D);
            return;
        }
    }
    if (!m_webTexture) m_webTexture = WebTexture::Create();
    m_webTexture->DownloadURL(this, url, std::move(callback));
}

void WebImage::AfterDownloadImage(const std::shared_ptr<engine::Texture2D>& t2d) {
    auto* raw = RawImageNow();
    // Leaves before any count changes, so a failed download keeps the present picture and its
    // reference.
    if (!raw || !t2d) return;
    if (m_webTexture) m_webTexture->ReleaseTexRef(tex2D);
    tex2D = t2d;
    raw->set_texture(t2d);
    raw->SetNativeSize();
    if (m_webTexture) m_webTexture->AddTexRef(t2d);
}

void WebImage::SetWebTexture(std::shared_ptr<WebTexture> webTexture) {
    if (m_webTexture) m_webTexture->Destroy();
    m_webTexture = std::move(webTexture);
}

void WebImage::AddWebImage(const std::shared_ptr<engine::Texture2D>& t) {
    if (m_webTexture) m_webTexture->AddTexRef(t);
}

void WebImage::ReleaseWebImage(const std::shared_ptr<engine::Texture2D>& t) {
    if (m_webTexture) m_webTexture->ReleaseTexRef(t);
}

std::shared_ptr<engine::Texture2D> WebImage::GetTex2DAtIndex(int index) const {
    auto slot = m_webTexture ? m_webTexture->At(index) : nullptr;
    return slot ? slot->tex2D : nullptr;
}

}  // namespace Corvina::WebDownloadImage
