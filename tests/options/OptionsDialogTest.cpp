// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDialog.h"
#include "Autostart.h"
#include "LanguageFiles.h"
#include "OptionsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

namespace {

namespace id = OptionId;

using OptionsDialogTest = OptionsFixture;

// Every text the options window shows, by page and control name.
std::map<std::string, QString> shownTexts(OptionsDlg& dialog)
{
    // Keys join the page name and the control's object name, as in "advanced" plus the number of
    // id::autostart. Controls of one page that share a name would overwrite each other, the later
    // one winning.
    std::map<std::string, QString> texts;
    const std::pair<std::string, QWidget*> pages[] = {
        {"dialog", &dialog}, {"main", dialog.mainTab}, {"advanced", dialog.advancedTab}};
    for (const auto& [pageName, page] : pages) {
        // Searching direct children only lists a control under its own parent; a recursive search
        // from the dialog would also report the texts of both pages under "dialog".
        for (auto* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            texts[pageName + label->objectName().toStdString()] = label->text();
        for (auto* button : page->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            texts[pageName + button->objectName().toStdString()] = button->text();
    }
    return texts;
}

// Moves sliders, a box, the edit field and the language list, then compares every setting with the
// list taken after opening. Only the cell ratio and the language may differ, since Cancel leaves
// those two at their new values.
TEST_F(OptionsDialogTest, CancelReturnsToTheLastRefreshAndKeepsLanguageAndCellRatio)
{
    open();
    // Taken after open(), because opening itself can bound live values to the slider ranges.
    const SettingList opened = settingsOf(o);
    slider(id::horSensitivity).slider->setValue(40);
    slider(id::smileWait).slider->setValue(25);
    slider(id::facesPerFrame).slider->setValue(9);
    slider(id::acceleration).slider->setValue(45);
    slider(id::cellsPerWidth).slider->setValue(9);
    advanced().flipBox->click();
    advanced().keyboardEdit->setText("/usr/bin/onboard");
    advanced().languageList->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand to make the window act on the new language.
    emit advanced().languageList->activated(1);

    dialog->cancelButton->click();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(sent.back(), std::uintptr_t{id::cancel});
    const SettingList cancelled = settingsOf(o);
    for (std::size_t i = 0; i < cancelled.size(); ++i) {
        const std::string& key = cancelled[i].first;
        if (key == "minDistRatio")
            EXPECT_EQ(cancelled[i].second, "9");
        else if (key == "langNum")
            EXPECT_EQ(cancelled[i].second, "1");
        else
            EXPECT_EQ(cancelled[i], opened[i]) << key;
    }
    // The slider position is one more than faceFrames: position 9 had made it 8, and Cancel brings
    // back 5.
    EXPECT_EQ(o.window.faceFrames, 5);
    // This value is derived from the acceleration, so it is checked on its own: 3.0 * 0.002 -
    // 0.0014 = 0.0046 for the restored 3.0.
    EXPECT_EQ(o.tracker.accelerationCoefficient, static_cast<float>(3.0 * 0.002 - 0.0014));
    // The pages hold the snapshot again, so a repeated send restores nothing new.
    EXPECT_EQ(slider(id::horSensitivity).value, 1.5f);
    EXPECT_EQ(advanced().keyboardPath, u"");
}

// Apply moves the point Cancel returns to. Positions 40 and 2 are applied, giving 0.4 and a
// faceFrames of 1; the later 90 and 7 are dropped.
TEST_F(OptionsDialogTest, CancelAfterApplyReturnsToTheApplyPoint)
{
    open();
    slider(id::dwellDisplacement).slider->setValue(40);
    slider(id::facesPerFrame).slider->setValue(2);
    dialog->applyButton->click();
    EXPECT_EQ(sent.back(), std::uintptr_t{id::apply});
    slider(id::dwellDisplacement).slider->setValue(90);
    slider(id::facesPerFrame).slider->setValue(7);

    dialog->cancelButton->click();
    EXPECT_EQ(o.mouse.dwellDisp, 0.4f);
    EXPECT_EQ(o.window.faceFrames, 1);
}

// Position 33 makes the live duration 3.3 seconds; closing has to undo it just as the Cancel
// button does, back to 0.8.
TEST_F(OptionsDialogTest, ClosingTheWindowIsCancel)
{
    open();
    slider(id::dwellDuration).slider->setValue(33);
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(o.mouse.dwellDuration, 0.8f);
}

// The slider has already written its value to the owner, so OK has nothing left to send and only
// hides the window.
TEST_F(OptionsDialogTest, OkKeepsTheLiveValuesAndHides)
{
    open();
    slider(id::dwellDuration).slider->setValue(33);
    // Drops the report from the slider move, so the list shows what OK alone sends.
    sent.clear();
    dialog->okButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(o.mouse.dwellDuration, 3.3f);
}

// Opening writes the bounded value back to the owner as well as to the slider, so the setting and
// the page agree from the start. A speed of 1.55 falls between two positions and becomes position
// 15, which is 1.5.
TEST_F(OptionsDialogTest, OpeningBoundsLiveValuesToTheSliders)
{
    o.tracker.horSensitivity = 1.55f;
    o.mouse.dwellDisp = 0.05f;
    o.window.faceFrames = 42;
    o.tracker.minCornersCount = 0;
    open();
    EXPECT_EQ(slider(id::horSensitivity).slider->value(), 15);
    EXPECT_EQ(o.tracker.horSensitivity, 1.5f);
    EXPECT_EQ(o.mouse.dwellDisp, 0.1f);
    // 42 is beyond the slider's end at 10 faces per frame, which is stored as 9.
    EXPECT_EQ(o.window.faceFrames, 9);
    EXPECT_EQ(o.tracker.minCornersCount, 3);
    EXPECT_EQ(slider(id::horSensitivity).label->text(), "Horizontal mouse speed (X): 1.5");
}

TEST_F(OptionsDialogTest, ReopeningKeepsValuesTheSlidersProduced)
{
    open();
    slider(id::dwellDisplacement).slider->setValue(53);
    slider(id::smoothing).slider->setValue(29);
    slider(id::doubleClickTime).slider->setValue(7);
    const SettingList set = settingsOf(o);
    for (int press = 0; press < 3; ++press)
        bridge->refreshOptionPages();
    EXPECT_EQ(settingsOf(o), set);
    EXPECT_EQ(slider(id::smoothing).slider->value(), 29);
}

// Starts from changed settings, so that the snapshot taken at opening differs from the defaults.
// Reset must move that snapshot too, or the Cancel at the end would bring the changed values back.
TEST_F(OptionsDialogTest, ResetLoadsDefaultsKeepsLanguageAndIsNotUndoneByCancel)
{
    changeEverySetting(o);
    o.window.langNum = 1;
    open();
    advanced().resetButton->click();

    // The expected state is a new set of owners, apart from the values set here: language,
    // autostart, pointer backend and smoothing are not compared with their plain defaults.
    Owners fresh;
    fresh.window.langNum = 1;
    fresh.window.needAutostart = true;
    fresh.window.pointerBackend = u"wlroots";  // the desktop's, not the tracking's
    // The slider yields a float that is then widened to double, so the expected value needs the f
    // suffix; a plain 0.6 would not compare equal.
    fresh.tracker.ewmaAlpha = 0.6f;            // the smoothing slider's own value
    EXPECT_EQ(settingsOf(o), settingsOf(fresh));
    EXPECT_EQ(slider(id::horSensitivity).slider->value(), 15);
    EXPECT_EQ(advanced().keyboardEdit->text(), "");
    EXPECT_FALSE(advanced().flipBox->isChecked());

    dialog->cancelButton->click();
    EXPECT_EQ(settingsOf(o), settingsOf(fresh));
}

// A page's visibility has to follow the tab index: the main page shows first, and choosing tab 1
// swaps the two.
TEST_F(OptionsDialogTest, PagesAndTabs)
{
    open();
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(advanced().isVisible());
    dialog->tabControl->setCurrentIndex(1);
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(advanced().isVisible());
    EXPECT_EQ(dialog->tabControl->tabText(0), "Main");
    EXPECT_EQ(dialog->tabControl->tabText(1), "Advanced");
    EXPECT_EQ(dialog->windowTitle(), "Options");
}

// A desktop that never shows Tevrona the user's own mouse (Wayland): a pause slider would do
// nothing, so the page does not offer it and says why, in the user's language.
TEST_F(OptionsDialogTest, PauseIsOfferedOnlyWhereTheMouseCanBeWatched)
{
    o.window.langNum = 1;
    for (const bool watchable : {true, false}) {
        SCOPED_TRACE(watchable ? "watchable" : "not watchable");
        o.platform.mouseWatchable = watchable;
        // Builds a new window and bridge for each kind of desktop, after the flag is set, so
        // nothing carries over from the previous round.
        create();
        open();
        // isVisible() is false for a child of a hidden page, so the advanced page must be in front
        // before the notice can be checked.
        dialog->tabControl->setCurrentIndex(1);
        EXPECT_EQ(slider(id::pause).slider->isEnabled(), watchable);
        EXPECT_EQ(slider(id::pause).label->isEnabled(), watchable);
        EXPECT_EQ(advanced().pauseUnavailableLabel->isVisible(), !watchable);
    }
    EXPECT_EQ(advanced().pauseUnavailableLabel->text(),
              "Unter Wayland nicht verfügbar: Tevrona sieht dort Ihre echte Maus nicht.");
}

TEST_F(OptionsDialogTest, EnglishFromTheFileLeavesTheBuiltInTexts)
{
    // Taken before open(), because the refresh there reads languages.xml and replaces the texts.
    const auto builtIn = shownTexts(*dialog);
    open();
    // Makes sure that each control shown after opening was there before, so the lookups with at()
    // below find their keys.
    for (const auto& [control, text] : shownTexts(*dialog))
        EXPECT_TRUE(builtIn.contains(control)) << control;
    ASSERT_EQ(advanced().languageList->count(), 4);
    EXPECT_EQ(advanced().languageList->currentIndex(), 0);
    EXPECT_EQ(shownTexts(*dialog).at("advanced" + std::to_string(id::autostart)), "Autostart at login");
    for (const auto& [control, text] : shownTexts(*dialog)) {
        if (!builtIn.at(control).isEmpty()) {  // value labels are composed on the refresh
            EXPECT_EQ(text, builtIn.at(control)) << control;
        }
    }
}

// The language is set before the first refresh, which must then both translate the texts and
// select the right list entry. A later choice takes effect without Apply.
TEST_F(OptionsDialogTest, StoredLanguageShowsAtFirstOpeningAndSwitchesImmediately)
{
    o.window.langNum = 1;
    open();
    EXPECT_EQ(dialog->applyButton->text(), "Übernehmen");
    EXPECT_EQ(advanced().resetButton->text(), "Auf Standardeinstellungen zurücksetzen");
    EXPECT_EQ(slider(id::dwellDisplacement).label->text(), "Verweil-Toleranz: 1.0");
    EXPECT_EQ(advanced().languageList->currentIndex(), 1);

    advanced().languageList->setCurrentIndex(2);
    emit advanced().languageList->activated(2);
    EXPECT_EQ(o.window.langNum, 2);
    EXPECT_EQ(dialog->cancelButton->text(), "Annuler");
    // The slider has not moved, yet its label must be put together again from the French prefix
    // and the current value.
    EXPECT_EQ(slider(id::smoothing).label->text(), "Seuil de lissage : 0.60");

    // Another press of Options: same language, the list is not filled again.
    bridge->refreshOptionPages();
    // Four entries, not eight: a refresh that filled the list again would append the same
    // languages a second time.
    EXPECT_EQ(advanced().languageList->count(), 4);
    EXPECT_EQ(dialog->cancelButton->text(), "Annuler");
}

// Texts from the file must appear literally, with no markup or shortcut read into them. The
// entries are stored XML-escaped, so "&lt;i&gt;" arrives as "<i>" after reading.
TEST_F(OptionsDialogTest, TextsAreShownAsTheyAre)
{
    LanguageEntries entries = languageEntries(0, "Test", "t");
    for (auto& [key, value] : entries) {
        if (key == "statictext014")
            value = "Dwell";  // a prefix without its trailing space
        if (key == "statictext032")
            value = "R&amp;D &lt;b&gt;reset&lt;/b&gt;";
        if (key == "statictext03")
            value = "&lt;i&gt;speed&lt;/i&gt;";
    }
    // Replaces the shipped file before the first refresh, which is when the window reads it.
    programFolder.write("languages.xml", languagesXml(entries));
    open();
    slider(id::dwellDisplacement).slider->setValue(50);
    // The label is the prefix followed directly by the number, so a prefix without a trailing
    // space gives "Dwell0.5".
    EXPECT_EQ(slider(id::dwellDisplacement).label->text(), "Dwell0.5");
    EXPECT_EQ(main().speedHeading->text(), "<i>speed</i>");
    // With QLabel's default format, Qt would recognise the tags and show italic text instead.
    EXPECT_EQ(main().speedHeading->textFormat(), Qt::PlainText);
    // A single "&" in button text marks a shortcut letter and is not drawn, so the window has to
    // double it.
    EXPECT_EQ(advanced().resetButton->text(), "R&&D <b>reset</b>");  // "&&" shows one "&"
}

TEST_F(OptionsDialogTest, MissingLanguageFileKeepsBuiltInTextsAtEveryPress)
{
    std::filesystem::remove(programFolder.path + "languages.xml");
    open();
    bridge->refreshOptionPages();
    // One message for each press: the first from open(), the second from the direct refresh.
    EXPECT_EQ(o.platform.messages, std::vector<std::string>(2, "Failed to open languages.xml file for reading!"));
    EXPECT_EQ(advanced().languageList->count(), 0);
    EXPECT_EQ(dialog->applyButton->text(), "Apply");
    EXPECT_EQ(slider(id::horSensitivity).label->text(), "Horizontal mouse speed (X): 1.5");
}

// The box works on the real entry in the configuration folder, which the fixture points at a
// temporary one. A click must change both the entry and needAutostart.
TEST_F(OptionsDialogTest, AutostartBoxWritesAndRemovesTheEntry)
{
    o.platform.exePath = "/opt/tevrona dir/tevrona";
    open();
    QCheckBox* box = advanced().autostartBox;
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(IsAutostartRegistered());
    EXPECT_TRUE(o.window.needAutostart);
    box->click();
    EXPECT_FALSE(IsAutostartRegistered());
    EXPECT_FALSE(o.window.needAutostart);
    EXPECT_TRUE(o.platform.messages.empty());

    // Created while the entry existed, then the entry went away.
    box->click();
    // This destroys the old window and `box` with it, so from here on the box is fetched from the
    // new page. The new box starts checked because the entry exists.
    create();
    EXPECT_TRUE(advanced().autostartBox->isChecked());
    std::filesystem::remove(autostartEntryPath());
    advanced().autostartBox->click();
    // The entry is already gone, so unchecking cannot remove it and the user is told why. The
    // setting still turns off and the change is still reported.
    EXPECT_EQ(o.platform.messages, std::vector<std::string>{"Can't remove the autostart entry\n" + autostartEntryPath()
                                                            + ": No such file or directory"});
    EXPECT_FALSE(o.window.needAutostart);
    EXPECT_EQ(sent.back(), std::uintptr_t{id::autostart});
}

// Answers the file dialog that is open: chooses `path`, or cancels when it is empty.
void answerFileDialog(QFileDialog* fileDialog, const QString& path)
{
    if (path.isEmpty()) {
        fileDialog->reject();
    } else {
        fileDialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so
        // QFileDialog's own version still runs through this cast.
        static_cast<QDialog*>(fileDialog)->accept();
    }
}

TEST_F(OptionsDialogTest, BrowsingForTheKeyboardProgram)
{
    o.window.editKeyboard = u"/usr/bin/old";
    open();
    sent.clear();
    advanced().browseButton->click();
    // The dialog is open without holding up the caller (the tracking run goes on), and
    // belongs to the options window, so it stacks above it.
    auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(fileDialog, nullptr);
    EXPECT_EQ(fileDialog->parentWidget(), dialog.get());
    // Cancelling must leave the setting and the edit field as they were and report no change.
    answerFileDialog(fileDialog, "");
    EXPECT_EQ(o.window.editKeyboard, u"/usr/bin/old");
    EXPECT_EQ(advanced().keyboardEdit->text(), "/usr/bin/old");
    EXPECT_TRUE(sent.empty());

    const std::string program = programFolder.path + "on screen keys";
    // The file has to exist before the dialog is asked to choose it; the spaces in its name must
    // reach the setting unchanged.
    programFolder.write("on screen keys", "#!/bin/sh\n");
    advanced().browseButton->click();
    // Fetched again, because the dialog of the first press has been closed and its pointer may no
    // longer be valid.
    fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(fileDialog, nullptr);
    answerFileDialog(fileDialog, QString::fromStdString(program));
    EXPECT_EQ(advanced().keyboardEdit->text().toStdString(), program);
    EXPECT_EQ(o.window.editKeyboard, QString::fromStdString(program).toStdU16String());
    // Exactly one report, although the choice changes both the edit field and the setting.
    EXPECT_EQ(sent, std::vector<std::uintptr_t>{id::keyboardPath});
}

TEST_F(OptionsDialogTest, AboutShowsAgainAfterOk)
{
    open();
    dialog->tabControl->setCurrentIndex(1);
    advanced().aboutButton->click();
    AboutDialog* about = advanced().aboutDialog.get();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->parentWidget(), dialog.get());  // stacks above the options window
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About Tevrona");
    about->accept();
    EXPECT_FALSE(about->isVisible());
    advanced().aboutButton->click();
    // The second press must show the same object again instead of building another; accept() had
    // only hidden it.
    EXPECT_EQ(advanced().aboutDialog.get(), about);
    EXPECT_TRUE(about->isVisible());
}

}  // namespace
