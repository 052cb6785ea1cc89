// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-interface languages of languages.xml: names and texts per language.
//
// Keys: "languagesNum" (highest language index), "statictext" + i (name of language i)
// and "statictext" + L + j (text j of language L). Names and texts share one key space,
// so at most 10 languages (0..9) can be told apart.

#include <array>
#include <string>
#include <vector>

class Platform;
namespace cv {
class FileStorage;
}

class LanguageTable {
public:
    // The options window's own block of texts (0 unused); a setting added since has its
    // text after all the others (lastSettingText).
    static constexpr int textCount = 33;
    static constexpr int maxLanguages = 10;
    // After the options window's texts: the toolbar buttons' names (33 to 46), then their
    // tips (47 to 60), in the toolbar's order.
    static constexpr int toolbarButtonCount = 14;
    static constexpr int firstToolbarText = textCount;
    // After the toolbar's texts: the main window's own messages (61 to 68).
    static constexpr int firstMainWindowText = firstToolbarText + 2 * toolbarButtonCount;
    // After those: why the options window offers no pause for the hand (on Wayland).
    static constexpr int pauseUnavailableText = firstMainWindowText + 8;
    // After that: more of the main window's messages (70 on).
    static constexpr int moreMainWindowTexts = pauseUnavailableText + 1;

    // The toolbar texts of this language; empty where the file (an older one) lacks them or
    // cannot be read. No message: the toolbar has English texts of its own.
    static std::array<std::string, 2 * toolbarButtonCount> readToolbarTexts(const std::string& folder, int language);
    // Texts first .. first + count - 1 of this language, empty where missing, as above.
    static std::vector<std::string> readTexts(const std::string& folder, int language, int first, int count);

    // What one ApplyLanguage call has to do on screen.
    struct Update {
        std::vector<std::string> newNames;  // entries to append to the language list
        bool applyTexts = false;            // put `texts` onto the controls
    };

    // Reads folder + "languages.xml" for ApplyLanguage(index) while language langNum is
    // in force. False (after the message) when the file is missing or unparsable; then
    // nothing changes.
    bool read(const std::string& folder, int index, int langNum, Platform& platform, Update& update);

    int languageCount = 0;
    bool fillList = true;  // the language list is still to be filled
    // Of the language read last, UTF-8: the first textCount, or up to the last of a setting's.
    std::vector<std::string> texts = std::vector<std::string>(textCount);
    std::string pauseUnavailable;  // of the same language; empty in older files

private:
    void readFrom(const cv::FileStorage& storage, int index, int langNum, Update& update);
};
