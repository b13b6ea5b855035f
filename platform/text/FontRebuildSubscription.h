#pragma once
#include <functional>
#include <memory>

#include "platform/text/Font.h"

namespace engine {

// Keeps one texture-rebuilt listener on one font and removes it when replaced,
// reset or destroyed. Usage: sub.Listen(font, [h] { if (auto* t = h.get()) t->SetVerticesDirty(); });
class FontRebuildSubscription {
public:
    FontRebuildSubscription() = default;
    FontRebuildSubscription(const FontRebuildSubscription&) = delete;
    FontRebuildSubscription& operator=(const FontRebuildSubscription&) = delete;
    ~FontRebuildSubscription() { Reset(); }

    // Listens to font (nothing for null), dropping the previous listener.
    void Listen(std::shared_ptr<Font> font, std::function<void()> onRebuilt) {
        Reset();
        font_ = std::move(font);
        if (font_) id_ = font_->AddTextureRebuiltListener(std::move(onRebuilt));
    }
    void Reset() {
        if (font_) font_->RemoveTextureRebuiltListener(id_);
        font_.reset();
        id_ = 0;
    }

private:
    std::shared_ptr<Font> font_;
    int id_ = 0;
};

}  // namespace engine
