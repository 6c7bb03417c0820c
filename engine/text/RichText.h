// Simple rich-text markup for labels: <b>, <i>, <color=#RRGGBB> (or #RRGGBBAA, or a basic colour
// name) and <size=N>, each closed by its </tag>. Markup that is not one of these, or is
// malformed, stays in the text as written, the way a designer would see it in a label.
#pragma once

#include <string_view>
#include <vector>

#include "engine/text/TextRun.h"

namespace engine {

class RichText {
  public:
    // The runs of `markup`, starting from the label's own size, style and colour. With `enabled`
    // false the whole text is one plain run. Empty runs are left out.
    static std::vector<TextRun> Parse(std::string_view markup, float size, Color color,
                                      FontStyle style = FontStyle::Normal, bool enabled = true);
};

}  // namespace engine
