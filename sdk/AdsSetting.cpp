/*
 * Turns the text of a small JSON file into an ads mode plus a warning. Read fetches the bytes and
 * hands them to Parse, which checks size, syntax and shape in turn and looks the word up with
 * AdsModeFromName. Problems come back as the warning in the returned setting, built by Refused
 * when the whole file is turned down, so a caller has one result to look at.
 */
#include "sdk/AdsSetting.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

namespace Adrova {

namespace {

AdsSetting Refused(std::string_view fileName, const std::string& why) {
    AdsSetting setting;
    setting.warning = "[WARNING] Adrova: " + std::string(fileName) + " " + why + "; ads stay available";
    return setting;
}

}  // namespace

const char* AdsModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::Available:
            return "available";
        case AdsMode::Unavailable:
            return "unavailable";
        case AdsMode::Failing:
            return "failing";
    }
    return "available";
}

// Matches whole names with their case, so "Off" gives none.
std::optional<AdsMode> AdsModeFromName(std::string_view name) {
    if (name == "available" || name == "on") return AdsMode::Available;
    if (name == "unavailable" || name == "off") return AdsMode::Unavailable;
    if (name == "failing") return AdsMode::Failing;
    return std::nullopt;
}

AdsSetting AdsSettingFile::Parse(std::string_view text, std::string_view fileName) {
    if (text.size() > kMaxBytes)
        return Refused(fileName, "is larger than " + std::to_string(kMaxBytes) + " bytes");
    // The last argument turns exceptions off: bad syntax gives a discarded value, which the next
    // line tests.
    const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return Refused(fileName, "is not valid JSON");
    if (!json.is_object()) return Refused(fileName, "is not a JSON object");
    AdsSetting setting;
    nlohmann::json unknown = nlohmann::json::array();
    for (const auto& [key, value] : json.items()) {
        if (key != "ads") {
            unknown.push_back(key);
            continue;
        }
        if (!value.is_string())
            return Refused(fileName, "has an \"ads\" that is not text (available, unavailable or failing)");
        const std::string& name = value.get_ref<const std::string&>();
        const std::optional<AdsMode> mode = AdsModeFromName(name);
        if (!mode) {
            // Dumped, so a name with control characters or bad bytes reads safely in the log.
            return Refused(fileName, "has an unknown \"ads\" value " +
                                         nlohmann::json(name).dump(-1, ' ', false,
                                                                   nlohmann::json::error_handler_t::replace) +
                                         " (available, unavailable or failing)");
        }
        setting.mode = *mode;
    }
    // Unknown keys do not undo a good mode: {"ads": "off", "x": 1} gives Unavailable together with
    // a warning that lists ["x"].
    if (!unknown.empty()) {
        setting.warning = "[WARNING] Adrova: " + std::string(fileName) + " has unknown keys " +
                          unknown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                          ", ignored";
    }
    return setting;
}

AdsSetting AdsSettingFile::Read(const std::filesystem::path& dataFolder) {
    const std::filesystem::path file = dataFolder / kFileName;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return {};
    const std::string name = file.string();
    if (!std::filesystem::is_regular_file(status)) return Refused(name, "is not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refused(name, "cannot be read");
    std::string text;
    // One byte over the limit is enough for Parse to tell: a 5000-byte file yields 4097 bytes and
    // is refused, while one of 4096 passes the size check.
    text.resize(kMaxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A file shorter than the buffer sets the end and fail bits on the stream, so bad() is what
    // marks a real read error here.
    if (in.bad()) return Refused(name, "cannot be read");
    return Parse(text, name);
}

}  // namespace Adrova
