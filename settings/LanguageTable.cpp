// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LanguageTable.h"

#include "platform/Platform.h"
#include "tracking/SafeParse.h"
#include "settings/SettingsTable.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <filesystem>

namespace {

// A key the file lacks gives an empty node, for which cv::read hands back the default, so a
// missing text arrives as an empty string and not as an error.
std::string readString(const cv::FileStorage& storage, const std::string& key)
{
    std::string value;
    cv::read(storage[key], value, std::string());
    return value;
}

}  // namespace

bool LanguageTable::read(const std::string& folder, int index, int langNum, Platform& platform, Update& update)
{
    // Cleared before anything else, so that a reused Update does not append its old names a second
    // time.
    update = Update{};
    const std::string path = folder + "languages.xml";
    try {
        cv::FileStorage storage;
        // The check comes first: OpenCV does not get to open a file that safeToParse turned down.
        if (safeToParse(path, FileFormat::Xml) && storage.open(path, cv::FileStorage::READ)) {
            readFrom(storage, index, langNum, update);
            return true;
        }
    } catch (const cv::Exception&) {
        // unparsable: treated like a missing file
    }
    platform.messageBox("Failed to open languages.xml file for reading!");
    return false;
}

std::array<std::string, 2 * LanguageTable::toolbarButtonCount> LanguageTable::readToolbarTexts(
    const std::string& folder, int language)
{
    std::array<std::string, 2 * toolbarButtonCount> result;
    // These are 28 texts, numbers 33 to 60. readTexts returns exactly as many strings as it was
    // asked for, even on failure, so the copy below cannot run past the array.
    const std::vector<std::string> texts =
        readTexts(folder, language, firstToolbarText, static_cast<int>(result.size()));
    std::copy(texts.begin(), texts.end(), result.begin());
    return result;
}

std::vector<std::string> LanguageTable::readTexts(const std::string& folder, int language, int first, int count)
{
    // Without the max, a negative count would turn into a huge size_t.
    std::vector<std::string> result(static_cast<size_t>(std::max(count, 0)));
    // A two-digit language would read another one's texts: language 12, text 3 and language 1,
    // text 23 share the key "statictext123".
    if (language < 0 || language >= maxLanguages)
        return result;
    const std::string path = folder + "languages.xml";
    try {
        cv::FileStorage storage;
        if (!safeToParse(path, FileFormat::Xml) || !storage.open(path, cv::FileStorage::READ))
            return result;
        const std::string languageKey = "statictext" + std::to_string(language);
        for (size_t j = 0; j < result.size(); ++j)
            result[j] = readString(storage, languageKey + std::to_string(first + static_cast<int>(j)));
    } catch (const cv::Exception&) {
        // unparsable: the built-in texts stay
    }
    return result;
}

void LanguageTable::readFrom(const cv::FileStorage& storage, int index, int langNum, Update& update)
{
    const std::string prefix = "statictext";
    if (fillList) {
        // This is an index, not a count: 2 gives three names, and a missing key gives 0, so one
        // name.
        cv::read(storage["languagesNum"], languageCount, 0);
        // More entries could only repeat other keys; a huge count must not hang the list.
        // Compared before the + 1: languagesNum may be as large as an int goes.
        const int entries = std::min(languageCount, maxLanguages - 1) + 1;
        for (int i = 0; i < entries; ++i)
            update.newNames.push_back(readString(storage, prefix + std::to_string(i)));
    }
    const std::string languageKey = prefix + std::to_string(index);
    // texts is indexed by text number, so its size must exceed the highest number in the settings
    // table; with 30 there, textCount decides and 33 are kept. assign also wipes the previous
    // language's texts.
    texts.assign(static_cast<size_t>(std::max(textCount, lastSettingText() + 1)), std::string());
    for (size_t j = 0; j < texts.size(); ++j)
        texts[j] = readString(storage, languageKey + std::to_string(j));
    pauseUnavailable = readString(storage, languageKey + std::to_string(pauseUnavailableText));
    // Must be worked out before fillList is cleared: the first read has to apply the texts even
    // when index equals langNum.
    update.applyTexts = fillList || index != langNum;
    fillList = false;
}
