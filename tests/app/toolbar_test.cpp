// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar commands driven by real button clicks, with the images each leaves on screen.
#include "MainWindowFixture.h"

#include "platform/DesktopPlatform.h"
#include "app/GuideWindow.h"
#include "app/options/CAdvancedTab.h"
#include "settings/LanguageTable.h"
#include "app/options/OptionsDlg.h"
#include "app/OptionsPlacement.h"
#include "app/UserGuide.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTextBrowser>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QToolTip>

namespace {
using enum ButtonImage;

class Toolbar : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        writeDefaultConfig();
        start();
        platform.messages.clear();
    }

    int toolbarStripHeight() const { return window->button(ToolbarButton::Exit)->height(); }

    // The trigger buttons' images and flags agree with the expected (G, A, D) state.
    void expectTriggers(bool geometric, bool classifier, bool dwell)
    {
        EXPECT_EQ(tracker->detectSmileGeoFlag, geometric);
        EXPECT_EQ(tracker->detectSmileAIFlag, classifier);
        EXPECT_EQ(tracker->detectDwellFlag, dwell);
        EXPECT_EQ(image(ToolbarButton::GeometricSmile), geometric ? GeometricActive : GeometricIdle);
        EXPECT_EQ(image(ToolbarButton::ClassifierSmile), classifier ? ClassifierActive : ClassifierIdle);
        EXPECT_EQ(image(ToolbarButton::Dwell), dwell ? DwellActive : DwellIdle);
    }

    void expectClickKind(ClickType kind)
    {
        EXPECT_EQ(mouse->clickType, kind);
        EXPECT_EQ(image(ToolbarButton::SingleClick), kind == ClickType::Single ? SingleActive : SingleIdle);
        EXPECT_EQ(image(ToolbarButton::DoubleClick), kind == ClickType::Double ? DoubleActive : DoubleIdle);
        EXPECT_EQ(image(ToolbarButton::RightClick), kind == ClickType::Right ? RightActive : RightIdle);
        EXPECT_EQ(image(ToolbarButton::Drag), kind == ClickType::Drag ? DragActive : DragIdle);
    }
};

constexpr ToolbarButton G = ToolbarButton::GeometricSmile, A = ToolbarButton::ClassifierSmile, D = ToolbarButton::Dwell;
}  // namespace

TEST_F(Toolbar, TriggerButtonsFollowTheirToggleRules)
{
    struct Step {
        ToolbarButton button;
        bool geometric, classifier, dwell;
    };
    const std::vector<std::vector<Step>> sequences = {
        // From the defaults (geometric only): G changes nothing, A adds the classifier,
        // G then drops geometric, A keeps the classifier on as the last smile method.
        {{G, true, false, false}, {A, true, true, false}, {G, false, true, false}, {A, false, true, false}},
        // D with both smile methods on turns both off; G then leaves dwell mode.
        {{A, true, true, false}, {D, false, false, true}, {G, true, false, false}},
        // D again while dwell is on changes nothing; A leaves dwell with the classifier alone.
        {{D, false, false, true}, {D, false, false, true}, {A, false, true, false}},
    };
    for (const auto& sequence : sequences) {
        start();  // fresh objects from the default settings
        for (const Step& step : sequence) {
            SCOPED_TRACE(testing::Message() << "after button " << static_cast<int>(step.button));
            click(step.button);
            expectTriggers(step.geometric, step.classifier, step.dwell);
        }
    }
}

TEST_F(Toolbar, ClickKindButtonsSetImagesAndLimits)
{
    mouse->singleLimit = 1.5f;
    mouse->doubleLimit = 2.5f;
    click(ToolbarButton::DoubleClick);
    expectClickKind(ClickType::Double);
    EXPECT_EQ(mouse->smileLimit, 2.5f);
    EXPECT_TRUE(mouse->leftClickDouble);
    click(ToolbarButton::RightClick);
    expectClickKind(ClickType::Right);
    EXPECT_EQ(mouse->smileLimit, 1.5f);
    EXPECT_TRUE(mouse->leftClickDouble);
    click(ToolbarButton::Drag);
    expectClickKind(ClickType::Drag);
    EXPECT_TRUE(mouse->leftClickDouble);
    click(ToolbarButton::SingleClick);
    expectClickKind(ClickType::Single);
    EXPECT_FALSE(mouse->leftClickDouble);
}

TEST_F(Toolbar, OneTimeKindsReturnToTheLastLeftKindAfterTheirClick)
{
    struct Case {
        ToolbarButton leftKindButton;
        ClickType leftKind;
        ToolbarButton oneTimeButton;
        int clicksToComplete;  // a right click takes one, a drag a press and a release
    };
    const Case cases[] = {
        {ToolbarButton::DoubleClick, ClickType::Double, ToolbarButton::RightClick, 1},
        {ToolbarButton::SingleClick, ClickType::Single, ToolbarButton::RightClick, 1},
        {ToolbarButton::DoubleClick, ClickType::Double, ToolbarButton::Drag, 2},
        {ToolbarButton::SingleClick, ClickType::Single, ToolbarButton::Drag, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.leftKindButton) << " then "
                                        << static_cast<int>(c.oneTimeButton));
        click(c.leftKindButton);
        click(c.oneTimeButton);
        for (int i = 0; i < c.clicksToComplete; ++i) {
            EXPECT_NE(mouse->clickType, c.leftKind);
            mouse->performClick();
        }
        expectClickKind(c.leftKind);
    }
}

TEST_F(Toolbar, QuickClickTwiceReturnsToTheFirstState)
{
    click(ToolbarButton::QuickClick);
    EXPECT_TRUE(tracker->isQuickClick);
    EXPECT_EQ(image(ToolbarButton::QuickClick), QuickClick);
    click(ToolbarButton::QuickClick);
    EXPECT_FALSE(tracker->isQuickClick);
    EXPECT_EQ(image(ToolbarButton::QuickClick), TimedClick);
}

TEST_F(Toolbar, PreviewToggleCollapsesToTheToolbarAndRestoresTheFullSize)
{
    const QRect full = window->geometry();
    const QRect box = window->previewBox()->geometry();
    click(ToolbarButton::Preview);
    EXPECT_FALSE(tracker->showVideoFlag);
    EXPECT_EQ(image(ToolbarButton::Preview), PreviewHidden);
    // The whole toolbar and the status line under it, whatever frame a window manager puts
    // around them.
    EXPECT_EQ(window->size(), QSize(window->fullWidth, toolbarStripHeight() + window->statusStripHeight));
    EXPECT_TRUE(window->rect().contains(window->statusLine()->geometry()));
    click(ToolbarButton::Preview);
    EXPECT_TRUE(tracker->showVideoFlag);
    EXPECT_EQ(image(ToolbarButton::Preview), PreviewShown);
    EXPECT_EQ(window->size(), full.size());
    EXPECT_EQ(window->previewBox()->geometry(), box);
}

TEST_F(Toolbar, PreviewBoxSitsUnderTheToolbarAndStatusLineAtTheAspect)
{
    // 740 × 444 client, toolbar 54 and status line 24: a 366-pixel box; a 4:3 camera gives
    // 488 wide, centred.
    window->previewAspect = 4.0f / 3.0f;
    window->layOutPreview();
    const int toolbar = toolbarStripHeight() + window->statusStripHeight;
    const int height = window->height() - toolbar;
    const int width = static_cast<int>(static_cast<float>(height) * (4.0f / 3.0f));
    EXPECT_EQ(window->previewBox()->geometry(), QRect((window->width() - width) / 2, toolbar, width, height));
    // A wide aspect in a narrow window overflows on both sides.
    window->resize(300, window->height());
    window->previewAspect = 3.0f;
    window->layOutPreview();
    EXPECT_LT(window->previewBox()->x(), 0);
    EXPECT_EQ(window->previewBox()->width(), static_cast<int>(static_cast<float>(window->height() - toolbar) * 3.0f));
}

TEST_F(Toolbar, OptionsOpenClearOfTheToolbarAndHideOnTheNextPress)
{
    for (const int mainLeft : {0, 1, 400}) {
        SCOPED_TRACE(mainLeft);
        window->move(mainLeft, 120);
        click(ToolbarButton::Options);
        ASSERT_TRUE(window->optionsWindow);
        const QRect options = window->optionsWindow->frameGeometry();
        const QRect main = window->frameGeometry();
        EXPECT_TRUE(window->optionsWindow->isVisible());
        EXPECT_FALSE(options.intersects(QRect(main.x(), main.y(), main.width(), toolbarStripHeight())));
        EXPECT_TRUE(window->screen()->availableGeometry().contains(options.topLeft()));

        // The second press hides it, after taking a new snapshot of the live values.
        tracker->horSensitivity = 2.5f;
        click(ToolbarButton::Options);
        EXPECT_FALSE(window->optionsWindow->isVisible());
        EXPECT_FLOAT_EQ(std::get<double>(window->optionsWindow->optionSnapshot.value("horSensitivity")), 2.5f);
        tracker->horSensitivity = 1.5f;
    }
}

// A longer language grows the window: it is placed again, clear of the toolbar.
TEST_F(Toolbar, OptionsWindowIsPlacedAgainAfterALanguageChange)
{
    window->move(400, 120);
    click(ToolbarButton::Options);
    OptionsDlg& options = *window->optionsWindow;
    options.move(window->frameGeometry().topLeft());
    window->optionChanged(OptionId::language);
    const QRect main = window->frameGeometry();
    EXPECT_FALSE(options.frameGeometry().intersects(QRect(main.x(), main.y(), main.width(), toolbarStripHeight())));
}

struct PlacementCase {
    const char* name;
    QRect main;
    QPoint expected;
};

// A 1366 x 768 screen with a 30-pixel panel at the bottom; main windows 760 x 470 with a
// 54-pixel toolbar under a 24-pixel caption; options windows 400 x 600.
TEST(OptionsPlacement, BesideTheMainWindowElseUnderItsToolbarInsideTheScreen)
{
    const QRect available(0, 0, 1366, 738);
    const QSize options(400, 600);
    const PlacementCase cases[] = {
        {"main at x 0: to the right", QRect(0, 50, 760, 470), QPoint(760, 50)},
        {"room on the left: to the left", QRect(500, 50, 760, 470), QPoint(100, 50)},
        {"no room left: to the right", QRect(100, 50, 760, 470), QPoint(860, 50)},
        {"room on neither side: under the toolbar", QRect(300, 50, 760, 470), QPoint(300, 128)},
        {"low on the screen: moved up beside it", QRect(0, 300, 760, 470), QPoint(760, 138)},
        {"main at the bottom: above it", QRect(300, 700, 760, 470), QPoint(300, 100)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect toolbar(c.main.x(), c.main.y(), c.main.width(), 24 + 54);
        const OptionsPlacement place = placeOptionsWindow(c.main, toolbar, options, options, available);
        EXPECT_EQ(place.options, QRect(c.expected, options));
        EXPECT_FALSE(place.main);
        EXPECT_FALSE(place.options.intersects(toolbar));
    }
}

// Too small a screen for any place beside: the main window moves up, the options window
// goes under its toolbar.
TEST(OptionsPlacement, MainWindowMovesUpWhenNothingElseFits)
{
    const QRect available(0, 0, 1280, 800);
    const QSize options(400, 660);
    const QRect main(260, 130, 760, 470);
    const OptionsPlacement place = placeOptionsWindow(main, QRect(260, 130, 760, 78), options, options, available);
    ASSERT_TRUE(place.main);
    EXPECT_EQ(*place.main, QPoint(260, 62));
    EXPECT_EQ(place.options, QRect(QPoint(260, 140), options));
    EXPECT_TRUE(available.contains(place.options));
}

// On every common screen, wherever the main window is, the options window opens on the
// screen, clear of the toolbar, at least at its smallest usable size; shortened to fit, it
// still shows OK, Apply and Cancel. The sizes are those of the real windows, with openbox's
// frame; a screen of twice the density counts in logical pixels.
TEST_F(Toolbar, OptionsWindowFitsEveryScreenClearOfTheToolbar)
{
    click(ToolbarButton::Options);
    OptionsDlg& options = *window->optionsWindow;
    const QSize frame(2, 24);
    const QSize mainSize = window->size() + frame;
    const int toolbarHeight = frame.height() + toolbarStripHeight();
    const QSize wanted = options.sizeHint() + frame;
    const QSize smallest = options.minimumSizeHint() + frame;
    const std::pair<const char*, QSize> screens[] = {
        {"1024x600", {1024, 600}},
        {"1280x720", {1280, 720}},
        {"1366x768", {1366, 768}},
        {"1920x1080", {1920, 1080}},
        {"2560x1440 at scale 2", {1280, 720}},
    };
    for (const auto& [name, screen] : screens) {
        for (const int panel : {0, 32}) {
            const QRect available(0, 0, screen.width(), screen.height() - panel);
            const QRect free = available.adjusted(0, 0, -mainSize.width(), -mainSize.height());
            for (const QPoint corner :
                 {free.topLeft(), free.center(), free.topRight(), free.bottomLeft(), free.bottomRight()}) {
                SCOPED_TRACE(std::string(name) + " panel " + std::to_string(panel) + " main at "
                             + std::to_string(corner.x()) + "," + std::to_string(corner.y()));
                const QRect main(corner, mainSize);
                const QRect toolbar(corner, QSize(mainSize.width(), toolbarHeight));
                const OptionsPlacement place = placeOptionsWindow(main, toolbar, wanted, smallest, available);
                const QRect mainPlaced(place.main.value_or(corner), mainSize);
                EXPECT_TRUE(available.contains(place.options));
                EXPECT_TRUE(available.contains(mainPlaced));
                EXPECT_FALSE(place.options.intersects(QRect(mainPlaced.topLeft(), toolbar.size())));
                EXPECT_GE(place.options.height(), smallest.height());

                options.resize(place.options.size() - frame);
                EXPECT_EQ(options.size(), place.options.size() - frame);
                for (const QPushButton* button : {options.okButton, options.applyButton, options.cancelButton})
                    EXPECT_TRUE(options.rect().contains(button->geometry()));
            }
        }
    }
}

// A hands-free user who brushes a key would be left without a pointer.
TEST_F(Toolbar, EscapeAndEnterDoNotEndTheProgram)
{
    for (QWidget* focus :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->button(ToolbarButton::Exit)),
          static_cast<QWidget*>(window->button(ToolbarButton::StartStop))}) {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            QTest::keyClick(focus, key);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(tracker->engineAlive);
        }
    }
    click(ToolbarButton::Exit);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(tracker->engineAlive);
}

// Keys typed on an on-screen keyboard while this window is active: Tab then Space on each
// control in turn must neither switch a mode nor press Exit.
TEST_F(Toolbar, TabAndSpaceReachNoToolbarButton)
{
    const ClickType kind = mouse->clickType;
    const bool quick = tracker->isQuickClick;
    for (size_t i = 0; i < 2 * LanguageTable::toolbarButtonCount; ++i) {
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Space);
        ASSERT_TRUE(window->isVisible()) << "ended after " << i + 1 << " Tab presses";
    }
    EXPECT_TRUE(tracker->engineAlive);
    EXPECT_EQ(mouse->clickType, kind);
    EXPECT_EQ(tracker->isQuickClick, quick);
    EXPECT_TRUE(window->countdownBox()->isChecked());
}

// The user points at the toolbar from the program they work in, which is the active one.
TEST_F(Toolbar, TipsShowWhileAnotherWindowIsActive)
{
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window->isActiveWindow());
    QTest::mouseMove(window->button(ToolbarButton::Exit));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), window->button(ToolbarButton::Exit)->toolTip());
    QToolTip::hideText();
}

TEST_F(Toolbar, ResetToDefaultsShowsTheDefaultModes)
{
    // The defaults: geometric smile, single click, timed click, preview shown.
    std::filesystem::copy_file(folder / "config.xml", folder / "default.xml");
    click(ToolbarButton::DoubleClick);
    click(ToolbarButton::Dwell);
    click(ToolbarButton::QuickClick);
    click(ToolbarButton::Preview);
    click(ToolbarButton::Options);
    window->optionsWindow->advancedTab->resetButton->click();
    expectClickKind(ClickType::Single);
    expectTriggers(true, false, false);
    EXPECT_FALSE(tracker->isQuickClick);
    EXPECT_EQ(image(ToolbarButton::QuickClick), TimedClick);
    EXPECT_TRUE(tracker->showVideoFlag);
    EXPECT_EQ(image(ToolbarButton::Preview), PreviewShown);
    EXPECT_GT(window->height(), toolbarStripHeight());
}

// An icon explains nothing to a screen reader, nor to a new user.
class ToolbarTexts : public MainWindowFixture {
protected:
    void startIn(int language)
    {
        writeConfig([language](FaceTracker&, MouseDialog&, MainWindowSettings& w) { w.langNum = language; });
        start();
    }
    void expectEveryButtonExplained()
    {
        for (const ToolbarButton id :
             {ToolbarButton::StartStop, ToolbarButton::GeometricSmile, ToolbarButton::ClassifierSmile,
              ToolbarButton::Dwell, ToolbarButton::SingleClick, ToolbarButton::DoubleClick, ToolbarButton::RightClick,
              ToolbarButton::Drag, ToolbarButton::QuickClick, ToolbarButton::Options, ToolbarButton::Keyboard,
              ToolbarButton::Preview, ToolbarButton::UserGuide, ToolbarButton::Exit}) {
            EXPECT_FALSE(window->button(id)->accessibleName().isEmpty()) << static_cast<int>(id);
            EXPECT_FALSE(window->button(id)->toolTip().isEmpty()) << static_cast<int>(id);
        }
    }
};

TEST_F(ToolbarTexts, NamesAndTipsFollowTheLanguage)
{
    std::filesystem::copy_file(LANGUAGES_XML, folder / "languages.xml");
    startIn(1);
    expectEveryButtonExplained();
    EXPECT_EQ(window->button(ToolbarButton::Dwell)->accessibleName(), "Verweilen");
    EXPECT_EQ(window->button(ToolbarButton::Exit)->toolTip(), "Einstellungen speichern und Tevrona beenden");

    click(ToolbarButton::Options);
    window->optionsWindow->advancedTab->language = 2;
    window->optionChanged(OptionId::language);
    EXPECT_EQ(window->button(ToolbarButton::Dwell)->accessibleName(), QString::fromUtf8("Immobilité"));
    expectEveryButtonExplained();
}

TEST_F(ToolbarTexts, AnOlderLanguageFileFallsBackToEnglish)
{
    // Only the options window's texts, as languages.xml had before the toolbar's.
    std::ofstream(folder / "languages.xml")
        << "<?xml version=\"1.0\"?>\n<opencv_storage>\n<languagesNum>1</languagesNum>\n"
           "<statictext0>\"English\"</statictext0>\n<statictext1>\"Deutsch\"</statictext1>\n"
           "<statictext10>\"Deutsch\"</statictext10>\n</opencv_storage>\n";
    startIn(1);
    expectEveryButtonExplained();
    EXPECT_EQ(window->button(ToolbarButton::Dwell)->accessibleName(), "Dwell");
    EXPECT_EQ(window->button(ToolbarButton::Dwell)->toolTip(), "Click by holding your head still");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Toolbar, KeyboardPathIsLaunchedVerbatimOnce)
{
    const std::string path = "/opt/on screen/osk; rm -rf ~ && echo $(id) `id` | tee \"x\" 'y'.sh";
    window->editKeyboard = QString::fromStdString(path).toStdU16String();
    click(ToolbarButton::Keyboard);
    EXPECT_EQ(platform.launched, std::vector<std::string>{path});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.openedUrls.empty());
}

TEST_F(Toolbar, MissingKeyboardProgramShowsTheMessageThenTheGuidesKeyboardSection)
{
    window->editKeyboard = u"/nonexistent/keyboard";
    platform.launchSucceeds = false;
    click(ToolbarButton::Keyboard);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Can't open onscreen keyboard.\nInstallation of onboard is "
                                                          "recommended: sudo apt-get install onboard"});
    EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"file://" + folder.string() + "/user-guide.html#keyboard"});
}

// A box that stays until it is read, in the user's language, preview shown or not.
TEST_F(Toolbar, EmptyKeyboardPathAsksForItInABoxInTheUsersLanguage)
{
    click(ToolbarButton::Preview);
    click(ToolbarButton::Keyboard);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Please add the path!\n", 0), 0u) << platform.messages[0];
    EXPECT_TRUE(platform.launched.empty());
    EXPECT_TRUE(tracker->statusText.empty());

    std::filesystem::copy_file(LANGUAGES_XML, folder / "languages.xml");
    window->langNum = 2;
    click(ToolbarButton::Keyboard);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].rfind("Veuillez indiquer le chemin !", 0), 0u) << platform.messages[1];
}

TEST_F(Toolbar, WebPageButtonOpensTheUserGuideThatShipsWithTheProgram)
{
    click(ToolbarButton::UserGuide);
    EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"file://" + folder.string() + "/user-guide.html"});
    EXPECT_EQ(window->userGuideWindow(), nullptr);
}

// No browser: the guide opens in a window of ours, whole on the screen, closed by a button
// large enough to point at by head.
TEST_F(Toolbar, WithoutABrowserTheGuideOpensInsideTevrona)
{
    std::ofstream(folder / "user-guide.html") << "<html><body><h1>Tevrona user guide</h1>"
                                                 "<h2 id=\"keyboard\">On-screen keyboard</h2></body></html>";
    platform.browserAvailable = false;
    click(ToolbarButton::UserGuide);
    GuideWindow* guide = window->userGuideWindow();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_TRUE(guide->browser()->toPlainText().contains("Tevrona user guide"));
    EXPECT_EQ(guide->windowTitle(), "Tevrona");
    EXPECT_TRUE(guide->screen()->availableGeometry().contains(guide->frameGeometry()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QPushButton* close = nullptr;
    for (QPushButton* button : guide->findChildren<QPushButton*>())
        if (button->text() == "Close")
            close = button;
    ASSERT_NE(close, nullptr);
    EXPECT_GE(close->height(), 44);
    EXPECT_GE(close->width(), 44);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_TRUE(platform.openedUrls.empty());
}

// The desktop starts the keyboard program itself: no shell reads the path.
TEST(KeyboardLaunch, DesktopStartsTheProgramWithoutAShell)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    const auto dir =
        std::filesystem::temp_directory_path() / ("tevrona osk $(touch pwned); `x` & y " + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto program = dir / "key board;|.sh";
    const auto log = dir / "runs.log";
    std::ofstream(program) << "#!/bin/sh\necho run >> '" << log.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    DesktopPlatform desktop;
    EXPECT_TRUE(desktop.launchProgram(program.string()));
    QElapsedTimer waited;
    waited.start();
    while (!std::filesystem::exists(log) && waited.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(200);
    std::ifstream runs(log);
    std::string all((std::istreambuf_iterator<char>(runs)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "run\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(desktop.launchProgram((dir / "missing program").string()));
    std::filesystem::remove_all(dir);
}
