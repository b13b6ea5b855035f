#pragma once
#include <vector>

#include "animation/effects/PlayingWithCanvasBase.h"
#include "platform/canvas/Image.h"
#include "platform/math/Vector2.h"

namespace Corvina {

// Plays a sprite sheet on the image of its object: the sprite holds HorCount ×
// ColCount frames, left to right then top to bottom; the image gets its own copy of
// its material whose "_MainTex" tiling shows one cell and whose offset moves from
// cell to cell by Curve over each cycle. Without a sprite, material or frames it never plays.
class FrameAnimation : public PlayingWithCanvasBase {
public:
    int HorCount = 1;  // columns
    int ColCount = 1;  // rows
    int StartFrame = 0;
    bool RandomStartFrame = false;

    // Prepares the frames once the image exists (added before this component).
    void Awake() override;
    bool ShouldPlay() const override { return _inited && PlayingWithCanvasBase::ShouldPlay(); }
    void UpdatePercent(float deltaTime) override;
    // Lengthens the cycle by duration.
    void RandomDuration(float duration) { Duration += duration; }

    // The frame shown last (-1 before the first).
    int currentFrame() const { return currentFrame_; }
    const std::vector<engine::Vector2>& offsets() const { return _offsetVectors; }

private:
    engine::Handle<engine::ui::Image> _image;
    int _frameCount = 0;
    bool _inited = false;
    std::vector<engine::Vector2> _offsetVectors;
    int currentFrame_ = -1;
};

}  // namespace Corvina
