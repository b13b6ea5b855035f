/*
 * Draws a PNG from text in two passes. The first sorts the lines into palette entries and pixel
 * rows, the second looks up each character's colour and fills the pixels of a Texture2D, which
 * then encodes them. Since colours are looked up after all lines are read, a palette line may come
 * after the rows that use it.
 */
#include "tools/corvina-pack/PixelPattern.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/math/Color32.h"
#include "platform/render/Texture2D.h"

namespace pack {

std::vector<uint8_t> PatternToPng(const std::string& text) {
    std::map<char, engine::Color32> palette;
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A comment is # followed by a space, so a row such as ##.. still counts as pixels.
        if (line.empty() || (line[0] == '#' && line.size() > 1 && line[1] == ' ')) continue;
        if (line.rfind("palette ", 0) == 0) {
            std::istringstream p(line.substr(8));
            char c;
            int r, g, b, a;
            // The stream skips blanks, so a space can't be given a colour.
            if (!(p >> c >> r >> g >> b >> a)) throw std::runtime_error("bad palette line: " + line);
            palette[c] = engine::Color32{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                                         static_cast<uint8_t>(a)};
            continue;
        }
        rows.push_back(line);
    }
    if (rows.empty()) throw std::runtime_error("a pattern needs at least one row");
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    // Filled from the last row back: with three rows, text row 0 lands in row 2.
    std::vector<engine::Color32> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        if (static_cast<int>(rows[y].size()) != w) throw std::runtime_error("pattern rows differ in length");
        for (int x = 0; x < w; ++x) {
            auto it = palette.find(rows[y][x]);
            if (it == palette.end()) throw std::runtime_error(std::string("no palette entry for '") + rows[y][x] + "'");
            // Textures keep the bottom row first.
            pixels[static_cast<size_t>(h - 1 - y) * w + x] = it->second;
        }
    }
    engine::Texture2D tex(w, h, engine::TextureFormat::RGBA32, false);
    tex.SetPixels32(pixels);
    return tex.EncodeToPNG();
}

}  // namespace pack
