// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindowTexts.h"

#include "settings/LanguageTable.h"

#include <iterator>

namespace {
// Looks up one message of the main window, in the chosen language or else in English. The table
// ties a message id to its number in languages.xml and its built-in English wording, and
// mainWindowText reads that number from the data folder at the time of the call. An empty result
// from the file falls back to the English wording, so a partly translated language still shows a
// message.
struct Text {
    MainWindowText id;
    int number;  // in languages.xml
    const char* english;
};

// The numbers below are offsets from these two starts, so moving a start renumbers the texts that
// count from it.
constexpr int first = LanguageTable::firstMainWindowText;
constexpr int more = LanguageTable::moreMainWindowTexts;

// An entry's place follows its enum value, not its number: mainWindowText uses the id as the
// index.
constexpr Text texts[] = {
    {MainWindowText::WelcomeIntro, first,
     "Welcome to Tevrona, the mouse you move with your head.\n\n"
     "The webcam watches your face: turn your head, and the pointer follows. Tracking starts by itself "
     "when the countdown under the toolbar ends."},
    {MainWindowText::ClickBySmiling, first + 1,
     "To click, smile: the round window beside the pointer shows the smile being timed. To click by holding "
     "your head still instead, click the Dwell button on the toolbar."},
    {MainWindowText::ClickByDwelling, first + 2,
     "To click, hold your head still: the round window beside the pointer empties, and the click comes when "
     "it is gone."},
    {MainWindowText::HowToPause, first + 3,
     "To pause clicking, click Start/Stop, the first button on the toolbar: the pointer still follows your "
     "head. Click it again to go on. Using your hand on the mouse pauses Tevrona too."},
    {MainWindowText::HowToPauseWithoutHand, more,
     "To pause clicking, click Start/Stop, the first button on the toolbar: the pointer still follows your "
     "head. Click it again to go on. On this desktop Tevrona cannot see your physical mouse, so using it "
     "does not pause Tevrona."},
    {MainWindowText::HowToCloseWelcome, first + 4, "To close this message, click OK."},
    {MainWindowText::KeyboardPathMissing, first + 5,
     "Please add the path!\nChoose your on-screen keyboard program in Options, under \"Path to onscreen "
     "application\"."},
    {MainWindowText::CameraLost, first + 6, "The camera gives no pictures. Tevrona tries again by itself."},
    {MainWindowText::CloseButton, first + 7, "Close"},
};

constexpr bool inEnumOrder()
{
    // Runs at compile time: an entry out of place stops the build instead of showing the wrong
    // message.
    for (size_t i = 0; i < std::size(texts); ++i)
        if (static_cast<size_t>(texts[i].id) != i)
            return false;
    return true;
}
static_assert(inEnumOrder() && std::size(texts) == static_cast<size_t>(MainWindowText::CloseButton) + 1);
}  // namespace

QString mainWindowText(const std::string& dataFolder, int language, MainWindowText id)
{
    // No search and no bounds check: ClickBySmiling has the value 1, so it takes the second entry,
    // whose number is first + 1.
    const Text& text = texts[static_cast<size_t>(id)];
    // Asks for a single text, so front() is the wanted one; the result must hold at least one
    // string.
    const std::vector<std::string> translated = LanguageTable::readTexts(dataFolder, language, text.number, 1);
    if (translated.front().empty())
        return QString::fromUtf8(text.english);
    // The file's strings keep a line break as the two characters \ and n.
    return QString::fromStdString(translated.front()).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}
