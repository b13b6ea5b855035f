#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/content/Tex2DInfo.h"
#include "platform/math/Vector2Int.h"

namespace lua { class Registry; }

namespace Corvina::WebDownloadImage {

// A pool of reusable compressed textures for web pictures, keyed by URL with
// reference counts. Slots are never removed; a released slot is taken for the next
// new URL and its texture overwritten. Main thread only.
class WebTexture : public std::enable_shared_from_this<WebTexture> {
public:
    // Receives the texture to show, or null when the download failed.
    using Callback = std::function<void(const std::shared_ptr<engine::Texture2D>&)>;

    // A pool whose textures take each picture's size.
    static std::shared_ptr<WebTexture> Create();
    // A pool whose textures are width x height (a side of 0 or less: the picture's).
    static std::shared_ptr<WebTexture> Create(int width, int height);
    WebTexture(const WebTexture&) = delete;
    WebTexture& operator=(const WebTexture&) = delete;

    engine::Vector2Int m_size;  // texture size; a side <= 0 takes the picture's
    bool m_reuse = true;        // take a free slot for a new URL instead of appending one

    // The slots, in creation order.
    const std::vector<std::shared_ptr<Tex2DInfo>>& m_tex2Ds() const { return m_tex2Ds_; }
    // The slot at index, or null when out of range.
    std::shared_ptr<Tex2DInfo> At(int index) const;

    // The texture of the first slot that holds url's picture, with one more
    // reference; null (nothing counted) for an empty URL, an unknown one or one
    // still loading.
    std::shared_ptr<engine::Texture2D> AddURLRef(const std::string& url);
    // One reference less on the first slot with url (never below 0); the last one
    // frees the slot, and in a pool without reuse also its texture.
    void ReleaseURLRef(const std::string& url);
    // The same by the slot's texture; nothing for null.
    void AddTexRef(const std::shared_ptr<engine::Texture2D>& tex2D);
    void ReleaseTexRef(const std::shared_ptr<engine::Texture2D>& tex2D);

    // Takes a slot for url (a free one with m_reuse, else a new one) and starts its
    // download on component; callback gets the compressed texture, or null on
    // failure. Returns the slot's current texture (an earlier picture's, or null).
    // An empty URL takes no slot: it stops the downloads component started before
    // and returns null.
    std::shared_ptr<engine::Texture2D> DownloadURL(engine::Behaviour* component, const std::string& url, Callback callback);
    // Destroys every slot's texture and render texture; the slots stay.
    void Destroy();

private:
    WebTexture() = default;
    // A slot counts as taken while it loads, or while it has users of its texture.
    static bool IsTaken(const Tex2DInfo& s);
    void AddRef(Tex2DInfo& s);
    void ReleaseRef(Tex2DInfo& s);
    static void FreeTextures(Tex2DInfo& s);

    std::vector<std::shared_ptr<Tex2DInfo>> m_tex2Ds_;
};

// Exposes the class to Lua.
void ExposeWebTexture(lua::Registry& r);

}  // namespace Corvina::WebDownloadImage
