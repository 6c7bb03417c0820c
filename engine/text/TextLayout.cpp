#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);  // extension ideographs
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

struct Item {
    char32_t codepoint;
    int face;  // -1 for a line break
    int pixelSize;
    FontStyle style;
    Color color;
    float advance;  // layout units, kerning with the next glyph included
    float runSize;
};

}  // namespace

TextLayout TextLayout::Build(FontLibrary& fonts, std::span<const TextRun> runs,
                             const TextLayoutSettings& settings) {
    TextLayout layout;
    const float ppu = settings.pixelsPerUnit > 0 ? settings.pixelsPerUnit : 1.0f;
    const float spacing = settings.lineSpacing > 0 ? settings.lineSpacing : 1.0f;

    std::vector<Item> items;
    for (const TextRun& run : runs) {
        const int px = std::max(1, static_cast<int>(std::lround(run.size * ppu)));
        for (char32_t c : run.text) {
            if (c == U'\r') continue;
            if (c == U'\n') {
                items.push_back({c, -1, px, run.style, run.color, 0, run.size});
                continue;
            }
            const char32_t drawn = c == U'\t' ? U' ' : c;
            const int face = fonts.FaceFor(drawn);
            if (face < 0) continue;
            Font* font = fonts.GetFont(face, px, run.style);
            if (font == nullptr) continue;
            // Kerning applies between neighbours of the same face, size and style only.
            if (!items.empty()) {
                Item& prev = items.back();
                if (prev.face == face && prev.pixelSize == px && prev.style == run.style) {
                    prev.advance += static_cast<float>(font->Kerning(prev.codepoint, drawn)) / ppu;
                }
            }
            items.push_back({drawn, face, px, run.style, run.color,
                             static_cast<float>(font->Advance(drawn)) / ppu, run.size});
        }
    }

    // Line heights come from the first face so that glyphs of every face share a baseline.
    auto lineBox = [&](int px, float& ascent, float& height) {
        const LineMetrics m = fonts.lineMetrics(px);
        ascent = static_cast<float>(m.ascent) / ppu;
        height = static_cast<float>(m.lineHeight) / ppu * spacing;
    };

    const float wrap = settings.wrapWidth;
    float top = 0;
    auto emitLine = [&](size_t begin, size_t end, int fallbackPx) {
        // Trailing spaces take no room at the end of a line.
        size_t inkEnd = end;
        while (inkEnd > begin && IsSpace(items[inkEnd - 1].codepoint))
            --inkEnd;
        float ascent = 0, height = 0;
        if (begin == end) {
            lineBox(fallbackPx, ascent, height);
        } else {
            for (size_t i = begin; i < end; ++i) {
                float a = 0, h = 0;
                lineBox(items[i].pixelSize, a, h);
                ascent = std::max(ascent, a);
                height = std::max(height, h);
            }
        }
        TextLine line;
        line.top = top;
        line.height = height;
        line.baseline = top + ascent;
        const int lineIndex = static_cast<int>(layout.lines.size());
        float x = 0;
        for (size_t i = begin; i < end; ++i) {
            const Item& it = items[i];
            layout.glyphs.push_back({it.codepoint, it.face, it.pixelSize, it.style, it.color, x,
                                     line.baseline, it.advance, lineIndex});
            x += it.advance;
            if (i + 1 == inkEnd) line.width = x;
        }
        layout.lines.push_back(line);
        top += height;
    };

    // A line [lineStart, k) may end before item k: after spaces, and on either side of a
    // character of a script written without spaces.
    size_t lineStart = 0;
    auto canBreakBefore = [&](size_t k) {
        if (k <= lineStart || k >= items.size()) return false;
        const char32_t prev = items[k - 1].codepoint, next = items[k].codepoint;
        return BreaksAnywhere(next) || BreaksAnywhere(prev) || (IsSpace(prev) && !IsSpace(next));
    };
    size_t lastBreak = 0;  // the latest break opportunity of the current line; 0 when none
    float width = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.face < 0) {
            emitLine(lineStart, i, it.pixelSize);
            lineStart = i + 1;
            lastBreak = 0;
            width = 0;
            continue;
        }
        if (canBreakBefore(i)) lastBreak = i;
        if (wrap > 0 && !IsSpace(it.codepoint) && i > lineStart && width + it.advance > wrap) {
            // Without an opportunity the word itself is cut, so no line outgrows the box by more
            // than one glyph.
            const size_t cut = lastBreak > lineStart ? lastBreak : i;
            emitLine(lineStart, cut, it.pixelSize);
            lineStart = cut;
            while (lineStart < i && IsSpace(items[lineStart].codepoint))
                ++lineStart;
            lastBreak = 0;
            width = 0;
            for (size_t k = lineStart; k < i; ++k) {
                width += items[k].advance;
                if (canBreakBefore(k)) lastBreak = k;
            }
            if (canBreakBefore(i)) lastBreak = i;
        }
        width += it.advance;
    }
    // A text ending in '\n' ends with an empty line.
    if (!items.empty()) emitLine(lineStart, items.size(), items.back().pixelSize);

    for (const TextLine& line : layout.lines)
        layout.width = std::max(layout.width, line.width);
    layout.height = top;

    const float box = settings.alignWidth > 0 ? settings.alignWidth : layout.width;
    if (settings.alignment != HorizontalAlignment::Left) {
        for (PlacedGlyph& g : layout.glyphs) {
            const float free = box - layout.lines[static_cast<size_t>(g.line)].width;
            g.x += settings.alignment == HorizontalAlignment::Center ? free * 0.5f : free;
        }
    }
    return layout;
}

}  // namespace engine
