/*
 * Hands out random names, hobbies and flags. TextAsset keeps the raw text of a word list; the
 * getters pass their list and asset to Draw, which splits the text into lines when the list is
 * absent or used up and then picks one entry. Flags come straight from the countries vector.
 */
#include "game/core/Names.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Resources.hpp"

TextAsset TextAsset::Load(const std::string& relativePath) {
    TextAsset asset;
    size_t slash = relativePath.find_last_of('/');
    // "names/male.txt" gives "male.txt"; a path without a slash is used whole.
    asset.name = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    auto path = engine::Resources::AssetPath(relativePath);
    if (!path) return asset;
    // Binary mode keeps the bytes as stored, so line endings are not translated on any platform.
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        engine::Log::Error("Names: cannot read the word list ", *path);
        return asset;
    }
    std::ostringstream text;
    text << in.rdbuf();
    asset.text = text.str();
    return asset;
}

void Names::Awake() {
    instance = this;
}

std::vector<std::string> Names::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', begin)) {
        lines.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    // The rest after the last line feed is added even when empty: "a\nb\n" gives "a", "b" and "".
    // The result therefore has at least one element, which Draw needs for its index to be valid.
    lines.push_back(text.substr(begin));
    return lines;
}

size_t Names::Utf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte counts as
        // 1, so the loop still advances on malformed text. A two-byte letter adds one unit, a
        // four-byte emoji two.
        size_t bytes = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        units += bytes == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
        i += bytes;
    }
    return units;
}

std::string Names::Draw(std::optional<std::vector<std::string>>& list, const TextAsset& asset, bool remove) {
    if (!list || list->empty()) list = SplitLines(asset.text);
    int index = engine::Random::Range(0, static_cast<int>(list->size()));
    // Copied out before the erase, which would invalidate a reference into the list.
    std::string entry = (*list)[index];
    if (remove) list->erase(list->begin() + index);
    return entry;
}

std::string Names::GetMaleName() {
    return Draw(maleNames, maleNamesAsset, true);
}
std::string Names::GetFemaleName() {
    return Draw(femaleNames, femaleNamesAsset, true);
}
std::string Names::GetLastName() {
    return Draw(lastNames, lastNamesAsset, true);
}
std::string Names::GetHobby() {
    return Draw(hobbiesStrings, hobbies, false);
}

std::shared_ptr<engine::ui::Sprite> Names::GetCountries() {
    if (countries.empty()) return nullptr;
    return countries[engine::Random::Range(0, static_cast<int>(countries.size()))];
}

void Names::RemoveOversize() {
    if (!femaleNames) femaleNames = SplitLines(femaleNamesAsset.text);
    std::erase_if(*femaleNames, [](const std::string& n) { return Utf16Length(n) > 10; });
}
