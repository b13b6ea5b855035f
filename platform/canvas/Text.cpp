#include "platform/canvas/Text.h"

#include "platform/canvas/VertexHelper.h"

namespace engine::ui {

void Text::set_text(std::string t) {
    if (m_Text == t) return;
    m_Text = std::move(t);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_fontSize(int size) {
    if (m_FontSize == size) return;
    m_FontSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }

}  // namespace engine::ui
