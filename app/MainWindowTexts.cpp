// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowTexts.h"

#include "LanguageTable.h"

#include <iterator>

namespace {
// In the order of MainWindowText, as languages.xml numbers them.
constexpr const char* english[] = {
    "Welcome to Tevrona, the mouse you move with your head.\n\n"
    "The webcam watches your face: turn your head, and the pointer follows. Tracking starts by itself "
    "when the countdown under the toolbar ends.",
    "To click, smile: the round window beside the pointer shows the smile being timed. To click by holding "
    "your head still instead, click the Dwell button on the toolbar.",
    "To click, hold your head still: the round window beside the pointer empties, and the click comes when "
    "it is gone.",
    "To pause clicking, click Start/Stop, the first button on the toolbar: the pointer still follows your "
    "head. Click it again to go on. Using your hand on the mouse pauses Tevrona too.",
    "To close this message, click OK.",
    "Please add the path!\nChoose your on-screen keyboard program in Options, under \"Path to onscreen "
    "application\".",
    "The camera gives no pictures. Tevrona tries again by itself.",
    "Close",
};
}  // namespace

QString mainWindowText(const std::string& dataFolder, int language, MainWindowText text)
{
    const int index = static_cast<int>(text);
    const std::vector<std::string> translated =
        LanguageTable::readTexts(dataFolder, language, LanguageTable::firstMainWindowText + index, 1);
    if (translated.front().empty())
        return QString::fromUtf8(english[index]);
    // The file's strings keep a line break as the two characters \ and n.
    return QString::fromStdString(translated.front()).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

static_assert(std::size(english) == static_cast<size_t>(MainWindowText::CloseButton) + 1);
