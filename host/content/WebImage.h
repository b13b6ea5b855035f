#pragma once
#include <memory>
#include <string>

#include "host/content/WebTexture.h"
#include "platform/canvas/RawImage.h"
#include "platform/core/Behaviour.h"

namespace lua { class Registry; }

namespace Corvina::WebDownloadImage {

// A raw-image component that shows web pictures from a WebTexture pool (made on
// first use, or shared through SetWebTexture). Each show leaves one reference on the
// texture shown; the caller releases it (ReleaseWebImage). Destroying the image
// destroys its pool, also when other images share it. Main thread only.
class WebImage : public engine::Behaviour {
public:
    std::shared_ptr<WebTexture> m_webTexture;         // the pool; may be absent
    engine::Handle<engine::ui::RawImage> rawImage;    // the raw image on this object
    std::shared_ptr<engine::Texture2D> tex2D;         // the texture last shown

    // SetupDownloadWebImage(url, AfterDownloadImage).
    void ShowWebImage(const std::string& url);
    // Hands url's texture to callback at once when the pool holds it (one more
    // reference), else downloads it into a pool slot; callback gets null on failure.
    void SetupDownloadWebImage(const std::string& url, WebTexture::Callback callback);
    // Shows t2d at its native size: releases the texture shown before in the pool,
    // adds a reference to t2d. Nothing without a raw image or for null.
    void AfterDownloadImage(const std::shared_ptr<engine::Texture2D>& t2d);
    // Destroys the current pool's textures and uses webTexture.
    void SetWebTexture(std::shared_ptr<WebTexture> webTexture);
    // The pool's AddTexRef / ReleaseTexRef (nothing without a pool).
    void AddWebImage(const std::shared_ptr<engine::Texture2D>& t);
    void ReleaseWebImage(const std::shared_ptr<engine::Texture2D>& t);
    // The texture of the pool slot at index, or null.
    std::shared_ptr<engine::Texture2D> GetTex2DAtIndex(int index) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::ui::RawImage* RawImageNow();
};

// Exposes the class to Lua.
void ExposeWebImage(lua::Registry& r);

}  // namespace Corvina::WebDownloadImage
