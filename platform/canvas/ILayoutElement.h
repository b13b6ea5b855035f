#pragma once

namespace engine::ui {

// What a component tells the layout system about its size. The layout system
// calls the two Calculate steps first (children before parents), then reads the
// sizes; −1 for a flexible size means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Which of several layout elements on one object wins (highest).
    virtual int layoutPriority() const = 0;
};

}  // namespace engine::ui
