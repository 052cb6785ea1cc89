// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/AboutDialog.h"
#include "settings/Autostart.h"
#include "app/options/HeadTargets.h"
#include "tests/support/LanguageFiles.h"
#include "OptionsFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace {

namespace id = OptionId;

using OptionsDialogTest = OptionsFixture;

// Every text the options window shows, by page and control name.
std::map<std::string, QString> shownTexts(OptionsDlg& dialog)
{
    // Keys are the page name followed directly by the control's object name, with no separator.
    // The object names are the numeric control ids, so the autostart box is found under "advanced"
    // + std::to_string(id::autostart).
    std::map<std::string, QString> texts;
    const std::pair<std::string, QWidget*> pages[] = {
        {"dialog", &dialog}, {"main", dialog.mainTab}, {"advanced", dialog.advancedTab}};
    for (const auto& [pageName, page] : pages) {
        // Direct children only: a recursive search from the dialog would also collect the controls
        // of both pages, a second time and under the "dialog" prefix.
        for (auto* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            texts[pageName + label->objectName().toStdString()] = label->text();
        // QAbstractButton takes in push buttons and check boxes alike, so one loop covers both.
        for (auto* button : page->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            texts[pageName + button->objectName().toStdString()] = button->text();
    }
    return texts;
}

// Cancel puts back the snapshot of the last refresh, here the one from open(). Two settings are
// exempt and keep what the user chose: the language and the cell ratio.
TEST_F(OptionsDialogTest, CancelReturnsToTheLastRefreshAndKeepsLanguageAndCellRatio)
{
    open();
    // Taken before the first change, because it is the state that cancelling has to bring back.
    const SettingList opened = settingsOf(o);
    slider(id::horSensitivity).slider->setValue(40);
    slider(id::smileWait).slider->setValue(25);
    slider(id::facesPerFrame).slider->setValue(9);
    slider(id::acceleration).slider->setValue(45);
    slider(id::cellsPerWidth).slider->setValue(9);
    advanced().flipBox->click();
    advanced().keyboardEdit->setText("/usr/bin/onboard");
    advanced().languageList->setCurrentIndex(1);
    // QComboBox emits activated() only when a user picks a row, not on setCurrentIndex(), so the
    // test emits it by hand to stand for the pick.
    emit advanced().languageList->activated(1);

    dialog->cancelButton->click();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(sent.back(), std::uintptr_t{id::cancel});
    const SettingList cancelled = settingsOf(o);
    // Both lists come from settingsOf() on the same owners, so equal indexes mean the same setting
    // and whole key and value pairs can be compared.
    for (std::size_t i = 0; i < cancelled.size(); ++i) {
        const std::string& key = cancelled[i].first;
        // The cells slider was moved to 9 and the language row to 1. These are the values that
        // must survive, while each other entry must equal the opened one.
        if (key == "minDistRatio")
            EXPECT_EQ(cancelled[i].second, "9");
        else if (key == "langNum")
            EXPECT_EQ(cancelled[i].second, "1");
        else
            EXPECT_EQ(cancelled[i], opened[i]) << key;
    }
    EXPECT_EQ(o.window.faceFrames, 5);
    // The formula gives 0.0046. It is worked out in double and narrowed to float once at the end,
    // and the exact comparison relies on the stored value being rounded the same way.
    EXPECT_EQ(o.tracker.accelerationCoefficient, static_cast<float>(3.0 * 0.002 - 0.0014));
    // The pages hold the snapshot again, so a repeated send restores nothing new.
    EXPECT_EQ(slider(id::horSensitivity).value, 1.5f);
    EXPECT_EQ(advanced().keyboardPath, u"");
}

// Apply moves the point that Cancel returns to. Changes made before it stay, and changes made
// after it are dropped.
TEST_F(OptionsDialogTest, CancelAfterApplyReturnsToTheApplyPoint)
{
    open();
    slider(id::dwellDisplacement).slider->setValue(40);
    // Position 2 is stored as faceFrames 1: the field holds one less than the slider shows, as the
    // last check expects.
    slider(id::facesPerFrame).slider->setValue(2);
    dialog->applyButton->click();
    EXPECT_EQ(sent.back(), std::uintptr_t{id::apply});
    // These later moves must leave no trace. Cancel has to bring back 0.4, which is position 40
    // divided by 100, and not the 0.9 that position 90 stands for.
    slider(id::dwellDisplacement).slider->setValue(90);
    slider(id::facesPerFrame).slider->setValue(7);

    dialog->cancelButton->click();
    EXPECT_EQ(o.mouse.dwellDisp, 0.4f);
    EXPECT_EQ(o.window.faceFrames, 1);
}

TEST_F(OptionsDialogTest, ClosingTheWindowIsCancel)
{
    open();
    slider(id::dwellDuration).slider->setValue(33);
    // Closing the window goes through the same rollback as the Cancel button: position 33 had made
    // the dwell time 3.3, and 0.8 is what it was at opening.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(o.mouse.dwellDuration, 0.8f);
}

TEST_F(OptionsDialogTest, OkKeepsTheLiveValuesAndHides)
{
    open();
    slider(id::dwellDuration).slider->setValue(33);
    // Moving the slider has already sent its own id. Clearing the record here lets the check below
    // show that OK itself sends nothing, unlike Cancel and Apply, which send theirs.
    sent.clear();
    dialog->okButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(o.mouse.dwellDuration, 3.3f);
}

// Opening does more than display. Values outside a slider's range, or between two of its
// positions, are changed in the owners too, so that the live state and the page agree.
TEST_F(OptionsDialogTest, OpeningBoundsLiveValuesToTheSliders)
{
    // 1.55 lies between positions 15 and 16 and becomes position 15, so the live value drops to
    // 1.5. The next three lie outside their ranges: 0.05 rises to 0.1, 42 falls to 9 and 0 rises
    // to 3.
    o.tracker.horSensitivity = 1.55f;
    o.mouse.dwellDisp = 0.05f;
    o.window.faceFrames = 42;
    o.tracker.minCornersCount = 0;
    open();
    EXPECT_EQ(slider(id::horSensitivity).slider->value(), 15);
    EXPECT_EQ(o.tracker.horSensitivity, 1.5f);
    EXPECT_EQ(o.mouse.dwellDisp, 0.1f);
    EXPECT_EQ(o.window.faceFrames, 9);
    EXPECT_EQ(o.tracker.minCornersCount, 3);
    EXPECT_EQ(slider(id::horSensitivity).label->text(), "Horizontal mouse speed (X): 1.5");
}

TEST_F(OptionsDialogTest, ReopeningKeepsValuesTheSlidersProduced)
{
    open();
    // Position 53 is stored as 0.53, which has no exact binary form. A way back to positions that
    // merely cut off decimals could land on 52, so such values are good probes for drift.
    slider(id::dwellDisplacement).slider->setValue(53);
    slider(id::smoothing).slider->setValue(29);
    slider(id::doubleClickTime).slider->setValue(7);
    const SettingList set = settingsOf(o);
    // Several refreshes in a row, because a loss of one position per refresh would add up and show
    // in the comparison.
    for (int press = 0; press < 3; ++press)
        bridge->refreshOptionPages();
    EXPECT_EQ(settingsOf(o), set);
    EXPECT_EQ(slider(id::smoothing).slider->value(), 29);
}

TEST_F(OptionsDialogTest, ResetLoadsDefaultsKeepsLanguageAndIsNotUndoneByCancel)
{
    changeEverySetting(o);
    // Set after changeEverySetting(), so that the language the reset has to keep is a known one.
    o.window.langNum = 1;
    open();
    advanced().resetButton->click();

    // The expected state is a newly built set of owners with four fields adjusted by hand. Those
    // are the settings that do not end up at the built-in default after a reset.
    Owners fresh;
    fresh.window.langNum = 1;
    fresh.window.needAutostart = true;
    fresh.window.pointerBackend = u"wlroots";  // the desktop's, not the tracking's
    fresh.tracker.ewmaAlpha = 0.6f;            // the smoothing slider's own value
    EXPECT_EQ(settingsOf(o), settingsOf(fresh));
    EXPECT_EQ(slider(id::horSensitivity).slider->value(), 15);
    EXPECT_EQ(advanced().keyboardEdit->text(), "");
    EXPECT_FALSE(advanced().flipBox->isChecked());

    // The reset also becomes the new cancel point, so Cancel leaves the defaults in place instead
    // of bringing the changed settings back.
    dialog->cancelButton->click();
    EXPECT_EQ(settingsOf(o), settingsOf(fresh));
}

TEST_F(OptionsDialogTest, PagesAndTabs)
{
    open();
    // isVisible() is true only when each parent is shown as well, so these checks need the opened
    // window and tell which page the tab control has in front.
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
    // Language 1 is German in the test's language file, which lets the last check prove that the
    // explanation is translated.
    o.window.langNum = 1;
    for (const bool watchable : {true, false}) {
        SCOPED_TRACE(watchable ? "watchable" : "not watchable");
        o.platform.mouseWatchable = watchable;
        // The fixture has already built a dialog, so a new one is created after the platform flag
        // is set, once for each of the two cases.
        create();
        open();
        // Controls on a page that is not in front count as invisible, so the label's visibility
        // means something only with the advanced tab selected.
        dialog->tabControl->setCurrentIndex(1);
        EXPECT_EQ(slider(id::pause).slider->isEnabled(), watchable);
        EXPECT_EQ(slider(id::pause).stepDown->isEnabled(), watchable);
        EXPECT_EQ(slider(id::pause).stepUp->isEnabled(), watchable);
        EXPECT_EQ(slider(id::pause).label->isEnabled(), watchable);
        EXPECT_EQ(advanced().pauseUnavailableLabel->isVisible(), !watchable);
    }
    EXPECT_EQ(advanced().pauseUnavailableLabel->text(),
              "Unter Wayland nicht verfügbar: Tevrona sieht dort Ihre echte Maus nicht.");
}

TEST_F(OptionsDialogTest, EnglishFromTheFileLeavesTheBuiltInTexts)
{
    // Read before the first open(), while the controls still hold the texts they were built with
    // and nothing from the language file.
    const auto builtIn = shownTexts(*dialog);
    open();
    // Checks that opening adds no control unknown before. The later loop depends on it, since
    // builtIn.at() throws for a missing key.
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

TEST_F(OptionsDialogTest, StoredLanguageShowsAtFirstOpeningAndSwitchesImmediately)
{
    o.window.langNum = 1;
    open();
    EXPECT_EQ(dialog->applyButton->text(), "Übernehmen");
    EXPECT_EQ(advanced().resetButton->text(), "Auf Standardeinstellungen zurücksetzen");
    // The caption is the translated prefix with the current value appended, so a language change
    // has to rebuild the slider labels as well as the fixed texts.
    EXPECT_EQ(slider(id::dwellDisplacement).label->text(), "Verweil-Toleranz: 1.0");
    EXPECT_EQ(advanced().languageList->currentIndex(), 1);

    advanced().languageList->setCurrentIndex(2);
    // The switch takes effect on activated(), with no Apply or reopening in between: the stored
    // number, the buttons and the slider labels have all changed by the next lines.
    emit advanced().languageList->activated(2);
    EXPECT_EQ(o.window.langNum, 2);
    EXPECT_EQ(dialog->cancelButton->text(), "Annuler");
    EXPECT_EQ(slider(id::smoothing).label->text(), "Seuil de lissage : 0.60");

    // Another press of Options: same language, the list is not filled again.
    bridge->refreshOptionPages();
    // Four entries still, not eight: a repeated refresh must not append the languages a second
    // time.
    EXPECT_EQ(advanced().languageList->count(), 4);
    EXPECT_EQ(dialog->cancelButton->text(), "Annuler");
}

TEST_F(OptionsDialogTest, TextsAreShownAsTheyAre)
{
    LanguageEntries entries = languageEntries(0, "Test", "t");
    // The pair is bound by reference, so assigning to value edits the entries that are written to
    // the file below.
    for (auto& [key, value] : entries) {
        if (key == "statictext014")
            value = "Dwell";  // a prefix without its trailing space
        if (key == "statictext032")
            value = "R&amp;D &lt;b&gt;reset&lt;/b&gt;";
        if (key == "statictext03")
            value = "&lt;i&gt;speed&lt;/i&gt;";
    }
    // Replaces the fixture's language file and has to happen before open(), which reads it.
    programFolder.write("languages.xml", languagesXml(entries));
    open();
    slider(id::dwellDisplacement).slider->setValue(50);
    // Position 50 is 0.5, and it is joined straight to the prefix. No space is added, so the
    // language file has to supply its own.
    EXPECT_EQ(slider(id::dwellDisplacement).label->text(), "Dwell0.5");
    EXPECT_EQ(main().speedHeading->text(), "<i>speed</i>");
    // By default a QLabel guesses whether its text is rich text and would show this one in
    // italics. The plain format switches that guess off.
    EXPECT_EQ(main().speedHeading->textFormat(), Qt::PlainText);
    EXPECT_EQ(advanced().resetButton->text(), "R&&D <b>reset</b>");  // "&&" shows one "&"
}

TEST_F(OptionsDialogTest, MissingLanguageFileKeepsBuiltInTextsAtEveryPress)
{
    std::filesystem::remove(programFolder.path + "languages.xml");
    open();
    bridge->refreshOptionPages();
    // Two identical messages, one for open() and one for the extra refresh: a failed read is tried
    // and reported again at each press.
    EXPECT_EQ(o.platform.messages, std::vector<std::string>(2, "Failed to open languages.xml file for reading!"));
    EXPECT_EQ(advanced().languageList->count(), 0);
    EXPECT_EQ(dialog->applyButton->text(), "Apply");
    // The value label is still composed without a language file, from the built-in prefix and the
    // current value.
    EXPECT_EQ(slider(id::horSensitivity).label->text(), "Horizontal mouse speed (X): 1.5");
}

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
    // The new dialog has to tick its box from the entry that the click above has just written. The
    // box pointer belongs to the earlier dialog, so the new box is fetched through advanced().
    create();
    EXPECT_TRUE(advanced().autostartBox->isChecked());
    // Deletes the entry behind the dialog's back, so that unticking the box finds nothing to
    // remove and has to report the failure.
    std::filesystem::remove(autostartEntryPath());
    advanced().autostartBox->click();
    EXPECT_EQ(o.platform.messages, std::vector<std::string>{"Can't remove the autostart entry\n" + autostartEntryPath()
                                                            + ": No such file or directory"});
    // The failed removal does not undo the user's choice: the flag is off and the change is still
    // sent.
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
        // accept() is protected in QFileDialog but public in QDialog. The call through the base
        // class is virtual, so the file dialog's own version still runs.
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
    // An empty path cancels the dialog. The stored path, the edit field and the record of sent ids
    // must all stay as they were.
    answerFileDialog(fileDialog, "");
    EXPECT_EQ(o.window.editKeyboard, u"/usr/bin/old");
    EXPECT_EQ(advanced().keyboardEdit->text(), "/usr/bin/old");
    EXPECT_TRUE(sent.empty());

    const std::string program = programFolder.path + "on screen keys";
    programFolder.write("on screen keys", "#!/bin/sh\n");
    advanced().browseButton->click();
    // Looked up again, because the second click starts a new round after the first dialog was
    // answered.
    fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(fileDialog, nullptr);
    answerFileDialog(fileDialog, QString::fromStdString(program));
    EXPECT_EQ(advanced().keyboardEdit->text().toStdString(), program);
    EXPECT_EQ(o.window.editKeyboard, QString::fromStdString(program).toStdU16String());
    // Compares the whole record, so choosing a file must send the path's id exactly once and
    // nothing else.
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
    // The same object is shown again: accepting the dialog only hides it, and the second click
    // must not build another.
    EXPECT_EQ(advanced().aboutDialog.get(), about);
    EXPECT_TRUE(about->isVisible());
}

// Every control of both pages, and the rows of their lists, can be hit by head: at least
// the usual 44 pixels each way, check boxes with a large box that toggle anywhere on their row.
TEST_F(OptionsDialogTest, EveryTargetIsLargeEnoughForHeadPointing)
{
    // Gives the keyboard list at least one row on any machine, which the row height check further
    // down needs.
    o.window.editKeyboard = u"/usr/bin/onboard";
    open();
    const QSize target(headTarget, headTarget);
    for (int tab : {0, 1}) {
        dialog->tabControl->setCurrentIndex(tab);
        SCOPED_TRACE(tab);
        EXPECT_GE(dialog->tabControl->tabBar()->tabRect(tab).height(), headTarget);
        for (QWidget* control : dialog->findChildren<QWidget*>()) {
            // Controls of the page not in front are skipped as invisible, and their turn comes
            // when the loop selects their tab.
            if (!control->isVisible()
                || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                     || qobject_cast<QSlider*>(control)))
                continue;
            SCOPED_TRACE(control->objectName().toStdString());
            // expandedTo() takes the larger value in each direction, so the result equals the
            // control's own size only if both sides reach the target. With a target of 44, a 60x40
            // control would become 60x44 and fail.
            EXPECT_TRUE(control->size().expandedTo(target) == control->size())
                << control->width() << "x" << control->height();
            // A press in the corner of where a head-sized handle is grabs it.
            if (auto* slider = qobject_cast<QSlider*>(control)) {
                // The handle travels over the width less its own size. With a target of 44, a
                // slider 244 wide with range 0 to 10 at value 5 has its handle at 5 * 200 / 10 =
                // 100. Multiplying first keeps the integer division from losing the fraction
                // early.
                const int handleLeft = (slider->value() - slider->minimum()) * (slider->width() - headTarget)
                                       / (slider->maximum() - slider->minimum());
                const QPoint corner(handleLeft + 3, (slider->height() - headTarget) / 2 + 3);
                QTest::mousePress(slider, Qt::LeftButton, {}, corner);
                // The slider counts as down only when the press hit the handle; a press on the
                // groove beside it would not set this.
                EXPECT_TRUE(slider->isSliderDown()) << "no handle at " << corner.x() << "," << corner.y();
                QTest::mouseRelease(slider, Qt::LeftButton, {}, corner);
            }
        }
    }
    for (QComboBox* list : {advanced().languageList, advanced().keyboardList}) {
        ASSERT_GT(list->count(), 0);
        EXPECT_GE(list->view()->sizeHintForRow(0), headTarget);
    }
    for (const auto& [boxId, box] : std::map<int, QCheckBox*>{{id::flip, advanced().flipBox},
                                                              {id::equalise, advanced().equaliseBox},
                                                              {id::sound, advanced().soundBox},
                                                              {id::multithreading, advanced().multithreadingBox}}) {
        SCOPED_TRACE(boxId);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // The box itself may be smaller than the row, but at least three quarters of the target:
        // 33 pixels for 44.
        EXPECT_GE(std::min(indicator.width(), indicator.height()), headTarget * 3 / 4);
        const bool before = box->isChecked();
        sent.clear();
        // The click lands two pixels inside the bottom right corner, far from the indicator, to
        // show that the whole row toggles the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() - 2));
        EXPECT_NE(box->isChecked(), before);
        EXPECT_EQ(sent, std::vector<std::uintptr_t>{std::uintptr_t(boxId)});
    }
}

// The main window places the options window before it is first shown: its sizes must
// already be those it will have on screen.
TEST_F(OptionsDialogTest, SizesAreKnownBeforeTheWindowIsFirstShown)
{
    // Fills in the texts without showing the window. The size hints depend on those texts, so they
    // are read after this.
    bridge->refreshOptionPages();
    const QSize whole = dialog->sizeHint(), smallest = dialog->minimumSizeHint();
    dialog->show();
    EXPECT_EQ(dialog->sizeHint(), whole);
    EXPECT_EQ(dialog->minimumSizeHint(), smallest);
}

// A slider is stepped by a click on its - or + beside it, each a change like any other.
TEST_F(OptionsDialogTest, StepButtonsMoveTheirSliderOnePosition)
{
    open();
    std::vector<OptionSlider*> all;
    for (const auto& s : main().sliders)
        all.push_back(s.get());
    for (const auto& s : advanced().sliders)
        all.push_back(s.get());
    for (OptionSlider* s : all) {
        SCOPED_TRACE(s->setting.controlId);
        // One position above the lowest end leaves room for a step either way: up to minimum + 2,
        // then two steps down to the minimum.
        s->setPosition(s->slider->minimum() + 1);
        sent.clear();
        s->stepUp->click();
        EXPECT_EQ(s->slider->value(), s->slider->minimum() + 2);
        EXPECT_EQ(sent, std::vector<std::uintptr_t>{std::uintptr_t(s->setting.controlId)});
        s->stepDown->click();
        s->stepDown->click();
        EXPECT_EQ(s->slider->value(), s->slider->minimum());
        // The value is the position divided by the divisor, but never under the definition's
        // lowest, so the end of a slider may stand for more than plain division gives.
        EXPECT_FLOAT_EQ(
            s->value, std::max(s->definition.lowest, static_cast<float>(s->slider->minimum()) / s->definition.divisor));
        sent.clear();
        s->stepDown->click();  // at the end: nothing moves, nothing is sent
        EXPECT_EQ(s->slider->value(), s->slider->minimum());
        EXPECT_TRUE(sent.empty());
    }
    // The loop leaves the sliders at their lowest position, and the live setting must have
    // followed down to 0.3.
    EXPECT_FLOAT_EQ(o.tracker.horSensitivity, 0.3f);
}

// The installed on-screen keyboards are offered by their paths; picking one stores its
// path (the setting's format) at once. A path of the user's own stays on the list.
TEST_F(OptionsDialogTest, KeyboardPickedFromThoseInstalledWithoutTyping)
{
    TempFolder bin;
    for (const char* name : {"onboard", "matchbox-keyboard", "florence"})
        bin.write(name, "#!/bin/sh\n");
    for (const char* name : {"onboard", "matchbox-keyboard"})  // florence is there but cannot run
        std::filesystem::permissions(bin.path + name, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    // Searches only the temporary folder, so the keyboards installed on the machine running the
    // test have no influence.
    advanced().keyboardFolders = {QString::fromStdString(bin.path)};
    o.window.editKeyboard = u"/opt/keys/my keyboard";
    open();
    QComboBox* list = advanced().keyboardList;
    const QString onboard = QString::fromStdString(bin.path + "onboard");
    // The order counts: the user's own path first, then the installed programs with onboard ahead
    // of matchbox-keyboard, which is not alphabetical.
    const QStringList offered{"/opt/keys/my keyboard", onboard, QString::fromStdString(bin.path + "matchbox-keyboard")};
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->itemText(row);
    EXPECT_EQ(shown, offered);
    EXPECT_EQ(list->currentText(), "/opt/keys/my keyboard");

    sent.clear();
    list->showPopup();
    QAbstractItemView* view = list->view();
    // Row 1 is onboard. Item views take mouse events on their viewport, and the row has a place to
    // click only while the popup is open.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    EXPECT_EQ(o.window.editKeyboard, onboard.toStdU16String());
    EXPECT_EQ(sent, std::vector<std::uintptr_t>{id::keyboardPath});

    // Opening again lists the same, with the picked one shown and nothing else sent.
    dialog->okButton->click();
    sent.clear();
    open();
    // One row fewer than before: the user's own path was listed because it was the setting, and
    // the setting is now onboard, which is listed already.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), onboard);
    // Counts this one id instead of expecting an empty record, since opening may send other ids.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::uintptr_t{id::keyboardPath}), 0);
}

// The file dialog opens in the folder of the program chosen before, else in the home
// folder, never in the working folder; its rows are head-sized.
TEST_F(OptionsDialogTest, FileDialogStartsAtTheCurrentProgramOrHome)
{
    programFolder.write("keys", "#!/bin/sh\n");
    // Only a path whose folder exists decides the start. An empty setting, a bare program name and
    // a folder that is missing all fall back to home.
    const std::pair<std::u16string, QString> cases[] = {
        {QString::fromStdString(programFolder.path + "keys").toStdU16String(),
         QDir(QString::fromStdString(programFolder.path)).absolutePath()},
        {u"", QDir::homePath()},
        {u"onboard", QDir::homePath()},
        {u"/no/such/folder/keys", QDir::homePath()},
    };
    for (const auto& [current, folder] : cases) {
        SCOPED_TRACE(QString::fromStdU16String(current).toStdString());
        o.window.editKeyboard = current;
        open();
        advanced().browseButton->click();
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        EXPECT_EQ(fileDialog->directory().absolutePath(), folder);
        // Rows are measured only in the temporary folder, which is known to hold a file; the home
        // folder may be empty.
        if (folder != QDir::homePath()) {
            for (QAbstractItemView* view : fileDialog->findChildren<QAbstractItemView*>()) {
                if (!view->isVisible())
                    continue;
                // The file dialog fills its views in the background, so the test waits for a first
                // row before measuring one.
                ASSERT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) > 0; }));
                EXPECT_GE(view->sizeHintForRow(0), headTarget) << view->metaObject()->className();
            }
        }
        // Cancelling closes the dialog, so that the next round finds its own as the active modal
        // widget.
        answerFileDialog(fileDialog, "");
    }
}

}  // namespace
