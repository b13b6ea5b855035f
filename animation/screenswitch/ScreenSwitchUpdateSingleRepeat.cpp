/*
 * Fills the screen with a row of copies of one element and scrolls it endlessly by shifting the
 * row by less than one step and then wrapping. Start measures, init makes the copies, updateParams
 * sets spacing and starting x, and only then does the strip register for update calls. The order
 * matters: init needs the measured sizes, and updateParams needs the number of pieces. The first
 * list entry is the original element, which init keeps when it destroys old copies.
 */
#include "animation/screenswitch/ScreenSwitchUpdateSingleRepeat.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/screenswitch/CanvasCamera.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/device/SystemInfo.h"
#include "platform/lua/Env.h"
#include "platform/lua/ObjectCloner.h"
#include "platform/render/Camera.h"

namespace Corvina::CameraEx {

namespace {
// The x of a matrix's overall scale: the length of its first axis, negative when mirrored.
float ScaleX(const engine::Matrix4x4& m) {
    const engine::Vector4 c = m.GetColumn(0);
    const float len = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    return m.determinant() < 0 ? -len : len;
}
}  // namespace

void ScreenSwitchUpdateSingleRepeat::Start() {
    engine::Canvas* c = canvas.get();
    engine::RectTransform* element = repeatTrans.get();
    // The element has to be a direct child, because update sets its localPosition from an x worked
    // out in this object's space. Otherwise the strip is neither laid out nor registered.
    if (!c || !element || element->parent() != transform()) return;
    const engine::RectTransform* canvasRect = c->rectTransform();
    const engine::Matrix4x4 m = canvasRect ? canvasRect->worldToLocalMatrix() * transform()->localToWorldMatrix()
                                           : transform()->localToWorldMatrix();
    // Brings the screen width into the strip's own units: 1000 pixels at a scale of 0.5 are 2000
    // units. A zero scale gives infinity, which init turns away.
    _screenSizeX = static_cast<float>(engine::Screen::width()) / ScaleX(m);
    _width = element->rect().width;
    init();
    updateParams();
    RegisterWithManager();
}

void ScreenSwitchUpdateSingleRepeat::init() {
    engine::RectTransform* element = repeatTrans.get();
    if (!element) return;
    // Screen 1000, width 300 and interval 20 give 1000 / 320 = 3.125, so 4 copies and 5 pieces in
    // all.
    const double wanted = _screenSizeX < interval ? 0.0 : std::ceil(static_cast<double>(_screenSizeX) / (_width + interval));
    // Checked as a double: NaN or infinity must never reach the integer count.
    if (!(wanted >= 0.0) || !std::isfinite(wanted)) return;
    if (wanted > kMaxCopies)
        engine::Debug::LogWarning("ScreenSwitchUpdateSingleRepeat " + gameObject()->name + ": more than " +
                                  std::to_string(kMaxCopies) + " copies wanted, " + std::to_string(kMaxCopies) + " made");
    const int count = wanted > kMaxCopies ? kMaxCopies : static_cast<int>(wanted);
    _initialPos = element->localPosition;
    // Only the copies go: the element itself heads the list again.
    for (auto& h : _repeatRectTrans)
        if (engine::RectTransform* t = h.get(); t && t != element) engine::Object::DestroyImmediate(t->gameObject());
    _repeatRectTrans.clear();
    _repeatRectTrans.emplace_back(element);
    if (count == 0) return;
    // One environment serves the whole loop and is disposed of after the last copy.
    auto env = lua::Env::Create();  // copies go through the binding's fields, as Instantiate's do
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = lua::CloneGameObject(env->L(), element->gameObject(), gameObject());
        _repeatRectTrans.emplace_back(engine::RectTransform::From(copy->transform()));
    }
    env->Dispose();
}

void ScreenSwitchUpdateSingleRepeat::updateParams() {
    if (_repeatRectTrans.empty()) return;
    const float n = static_cast<float>(_repeatRectTrans.size());
    const float screenWidth = static_cast<float>(engine::Screen::width());
    // Widens the gap when there are few pieces, so that the row spans at least the screen width
    // plus one piece: 2 pieces of 300 on a screen of 1000 need a gap of 700. A single piece has no
    // gap, and n - 1 would be zero.
    if (n > 1) interval = std::max(interval, (_width + screenWidth - _width * n) / (n - 1));
    _length = _width + interval;
    engine::Vector2 left;
    const auto* self = engine::RectTransform::From(transform());
    // Finds the screen's left border in this object's space; if the conversion fails,
    // _initialPos.x keeps its earlier value.
    if (self && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(self, {0, 0}, CanvasCamera(canvas.get()), left)) {
        const engine::RectTransform* element = repeatTrans.get();
        _initialPos.x = left.x - _width * (element ? element->pivot().y : 0.5f);
    }
}

void ScreenSwitchUpdateSingleRepeat::update(float positionX) {
    if (!gameObject()->activeSelf() || !enabled() || _repeatRectTrans.empty()) return;
    // Written as a negated test so that NaN is refused along with zero and negative lengths.
    if (!(_length > 0.0f) || !std::isfinite(_length)) return;
    const float c = (initialOffset + positionX) / _length;
    // The phase runs from 0 up to _length, against positionX: with _length 320 a sum of -100 gives
    // c = -0.3125 and phase 100, and -320 gives 0 again. The jump back does not show, since the
    // pieces stand one _length apart.
    const float phase = _length * (std::ceil(c) - c);
    for (size_t i = 0; i < _repeatRectTrans.size(); ++i)
        if (engine::RectTransform* t = _repeatRectTrans[i].get())
            t->localPosition = {_initialPos.x + phase + (_width + interval) * static_cast<float>(i), _initialPos.y,
                                _initialPos.z};
}

}  // namespace Corvina::CameraEx
