/*
 * Resolves a family pattern to a font file and face index through fontconfig. Find lets fontconfig
 * choose its best match for the whole pattern, then accepts it only if one of the match's family
 * names equals the requested one, ignoring case. The fontconfig calls run under one mutex.
 */
#include "engine/text/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The family part of a pattern: what stands before the first ':'.
std::string RequestedFamily(std::string_view pattern) {
    const size_t colon = pattern.find(':');
    // Without a colon, find gives npos and substr keeps the whole pattern; "DejaVu Sans:bold"
    // gives "DejaVu Sans".
    std::string_view family = pattern.substr(0, colon);
    while (!family.empty() && family.back() == ' ')
        family.remove_suffix(1);
    return std::string(family);
}

std::mutex& FontconfigMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

std::optional<FontFile> FontLocator::Find(std::string_view pattern) {
    const std::string wanted = Lower(RequestedFamily(pattern));
    if (wanted.empty()) return std::nullopt;

    // fontconfig's default configuration is not safe to initialise from two threads at once.
    std::lock_guard lock(FontconfigMutex());
    if (FcInit() == FcFalse) return std::nullopt;
    const std::string text(pattern);
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (query == nullptr) return std::nullopt;
    // Both substitutions must run before FcFontMatch, which expects a query completed by the
    // configuration rules and defaults.
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    if (match == nullptr) return std::nullopt;

    std::optional<FontFile> found;
    bool familyMatches = false;
    std::string matchedFamily;
    FcChar8* family = nullptr;
    // A font may carry several family names, such as translated ones, so they are tried by index
    // until one equals the request or none is left.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        const std::string name(reinterpret_cast<const char*>(family));
        if (i == 0) matchedFamily = name;
        if (Lower(name) == wanted) {
            familyMatches = true;
            matchedFamily = name;
            break;
        }
    }
    FcChar8* file = nullptr;
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        // The strings belong to the match, so they are copied into the FontFile before the pattern
        // is destroyed.
        found = FontFile{reinterpret_cast<const char*>(file), index, matchedFamily};
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace engine
