/*
 * Splits markup with b, i, color and size tags into runs of uniformly styled text. Parse scans
 * byte by byte, gathers plain text in pending and keeps a list of open tags. When ReadTag
 * recognises a tag and its value parses, the gathered text is flushed as a run and the current
 * style is rebuilt from that list. Anything else beginning with '<' stays in the text as typed.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "engine/text/Utf8.h"

namespace engine {

namespace {

enum class Tag { Bold, Italic, Color, Size };

// The color and size fields count only for the tag of that kind; restyle ignores them otherwise.
struct OpenTag {
    Tag tag;
    Color color;
    float size = 0;
};

std::optional<Color> ParseColor(std::string_view value) {
    // Needs two characters so that a lone quote is not taken for a pair.
    if (!value.empty() && value.front() == '"' && value.size() >= 2 && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        // Allows '#' with 6 or 8 digits, checked here so that FromHex receives well-formed text.
        if (value.size() != 7 && value.size() != 9) return std::nullopt;
        for (size_t i = 1; i < value.size(); ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(value[i]))) return std::nullopt;
        }
        return Color::FromHex(std::string(value).c_str());
    }
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},     {"blue", {0, 0, 1, 1}},          {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.5f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    // Names match exactly, so "Red" is refused.
    for (const Named& n : kNames) {
        if (n.name == value) return n.color;
    }
    return std::nullopt;
}

std::optional<float> ParseSize(std::string_view value) {
    float size = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The whole value must be a number, so "12.5" passes and "12px" does not. Writing !(size > 0)
    // also refuses NaN.
    if (error != std::errc() || end != value.data() + value.size() || !(size > 0)) return std::nullopt;
    return size;
}

// Reads a tag starting at `markup[0] == '<'`; returns its length, or 0 when it is not a tag.
size_t ReadTag(std::string_view markup, bool& closing, Tag& tag, std::string_view& value) {
    const size_t end = markup.find('>');
    if (end == std::string_view::npos) return 0;
    // For "<size=20>" end is 8, the body is "size=20", the name "size", the value "20", and the
    // length returned is 9.
    std::string_view body = markup.substr(1, end - 1);
    closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    const size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    value = eq == std::string_view::npos ? std::string_view{} : body.substr(eq + 1);
    const bool hasValue = eq != std::string_view::npos;
    if (name == "b") {
        tag = Tag::Bold;
    } else if (name == "i") {
        tag = Tag::Italic;
    } else if (name == "color") {
        tag = Tag::Color;
    } else if (name == "size") {
        tag = Tag::Size;
    } else {
        return 0;
    }
    const bool takesValue = tag == Tag::Color || tag == Tag::Size;
    // A closing tag may not carry a value, and an opening tag has one exactly when its kind needs
    // it: "</b>" and "<color=red>" pass, while "<b=1>", "<color>" and "</color=red>" do not.
    if (closing ? hasValue : hasValue != takesValue) return 0;
    return end + 1;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view markup, float size, Color color, FontStyle style,
                                     bool enabled) {
    std::vector<TextRun> runs;
    const TextRun base{{}, size, style, color};
    if (!enabled) {
        runs.push_back(base);
        runs.back().text = utf8::Decode(markup);
        // Empty text gives no runs, as it does when tags are enabled.
        if (runs.back().text.empty()) runs.clear();
        return runs;
    }

    std::vector<OpenTag> open;
    TextRun current = base;
    std::string pending;
    // Must run before open or current changes, because the pending text belongs to the style in
    // force until then.
    auto flush = [&] {
        if (pending.empty()) return;
        current.text = utf8::Decode(pending);
        runs.push_back(current);
        pending.clear();
    };
    // Replays the open tags over the base from oldest to newest, so the innermost color or size
    // wins and closing it brings back the outer one. In "<color=red><color=blue>x</color>y" the y
    // is red again.
    auto restyle = [&] {
        current = base;
        for (const OpenTag& t : open) {
            switch (t.tag) {
                case Tag::Bold:
                    current.style = current.style | FontStyle::Bold;
                    break;
                case Tag::Italic:
                    current.style = current.style | FontStyle::Italic;
                    break;
                case Tag::Color:
                    current.color = t.color;
                    break;
                case Tag::Size:
                    current.size = t.size;
                    break;
            }
        }
    };

    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            bool closing = false;
            Tag tag = Tag::Bold;
            std::string_view value;
            const size_t length = ReadTag(markup.substr(i), closing, tag, value);
            bool used = false;
            if (length > 0 && closing) {
                // Searches from the innermost tag and need not match the last one opened: in
                // "<b><i>x</b>y" the y stays italic.
                auto it = std::find_if(open.rbegin(), open.rend(),
                                       [tag](const OpenTag& t) { return t.tag == tag; });
                if (it != open.rend()) {
                    flush();
                    // Converts the reverse iterator to a forward one at the same element, which
                    // erase requires.
                    open.erase(std::next(it).base());
                    restyle();
                    used = true;
                }
            } else if (length > 0) {
                OpenTag t{tag, color, size};
                bool valid = true;
                if (tag == Tag::Color) {
                    const auto c = ParseColor(value);
                    valid = c.has_value();
                    if (valid) t.color = *c;
                } else if (tag == Tag::Size) {
                    const auto s = ParseSize(value);
                    valid = s.has_value();
                    if (valid) t.size = *s;
                }
                if (valid) {
                    flush();
                    open.push_back(t);
                    restyle();
                    used = true;
                }
            }
            if (used) {
                i += length;
                continue;
            }
        }
        // Copying single bytes cannot confuse a multi-byte character with a tag, since '<' never
        // occurs inside a UTF-8 sequence.
        pending.push_back(markup[i]);
        ++i;
    }
    // Emits the text after the last tag; tags still open simply last to the end.
    flush();
    return runs;
}

}  // namespace engine
