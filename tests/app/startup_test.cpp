// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up decisions: images from the settings, model loading, the launch countdown,
// and the shutdown steps.
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QPainter>
#include <QSvgRenderer>

#include <optional>

namespace {
using enum ButtonImage;

// One row of a start-up check: the function changes the tracker, mouse and window settings that go
// into config.xml, and the window started from that file must then show the listed images. The
// images are matched to startupButtons by index, so the two orders must stay the same.
struct StartupCase {
    const char* name;
    std::function<void(FaceTracker&, MouseDialog&, MainWindowSettings&)> settings;
    // Images of the startupButtons, in their order.
    std::array<ButtonImage, 9> images;
};

// The position here decides which entry of StartupCase::images belongs to a button. A button added
// here also needs an entry in every row and a higher bound in the loop that compares them.
const ToolbarButton startupButtons[9] = {
    ToolbarButton::SingleClick, ToolbarButton::DoubleClick,    ToolbarButton::RightClick,
    ToolbarButton::Drag,        ToolbarButton::GeometricSmile, ToolbarButton::ClassifierSmile,
    ToolbarButton::Dwell,       ToolbarButton::QuickClick,     ToolbarButton::Preview};

// The rows change a few settings and leave the rest at the defaults, so the first row, which
// changes nothing, is the base to read the others against. A stored Drag kind has its own test,
// because the settings writer does not produce it.
const StartupCase startupCases[] = {
    {"defaults",
     [](FaceTracker&, MouseDialog&, MainWindowSettings&) {},
     {SingleActive, DoubleIdle, RightIdle, DragIdle, GeometricActive, ClassifierIdle, DwellIdle, TimedClick,
      PreviewShown}},
    {"dwell beats both smiles",
     [](FaceTracker& t, MouseDialog&, MainWindowSettings&) {
         // All three triggers are on at once, a state in which the toolbar must show dwell as
         // active and both smiles as idle.
         t.detectDwellFlag = t.detectSmileGeoFlag = t.detectSmileAIFlag = true;
     },
     {SingleActive, DoubleIdle, RightIdle, DragIdle, GeometricIdle, ClassifierIdle, DwellActive, TimedClick,
      PreviewShown}},
    {"classifier only",
     [](FaceTracker& t, MouseDialog&, MainWindowSettings&) {
         // Geometric smile is on by default, so it has to be switched off here. Otherwise both
         // smile methods would be on, which is a valid state of its own.
         t.detectSmileGeoFlag = false;
         t.detectSmileAIFlag = true;
     },
     {SingleActive, DoubleIdle, RightIdle, DragIdle, GeometricIdle, ClassifierActive, DwellIdle, TimedClick,
      PreviewShown}},
    {"double click, quick click",
     [](FaceTracker& t, MouseDialog& m, MainWindowSettings&) {
         m.clickType = ClickType::Double;
         t.isQuickClick = true;
     },
     {SingleIdle, DoubleActive, RightIdle, DragIdle, GeometricActive, ClassifierIdle, DwellIdle, QuickClick,
      PreviewShown}},
    {"right click",
     [](FaceTracker&, MouseDialog& m, MainWindowSettings&) { m.clickType = ClickType::Right; },
     {SingleIdle, DoubleIdle, RightActive, DragIdle, GeometricActive, ClassifierIdle, DwellIdle, TimedClick,
      PreviewShown}},
    {"preview hidden",
     [](FaceTracker& t, MouseDialog&, MainWindowSettings&) { t.showVideoFlag = false; },
     {SingleActive, DoubleIdle, RightIdle, DragIdle, GeometricActive, ClassifierIdle, DwellIdle, TimedClick,
      PreviewHidden}},
};

// Adds no SetUp of its own, so nothing is started yet when a test body begins. The tests first
// prepare the files in the folder, then call start(), or create() and OnInitDialog() apart when
// values must be set in between.
class Startup : public MainWindowFixture {};
}  // namespace

TEST_F(Startup, ImagesFollowTheSettings)
{
    for (const StartupCase& c : startupCases) {
        SCOPED_TRACE(c.name);
        // The file has to be written before OnInitDialog(), which shows the images for the
        // settings loaded from it.
        writeConfig(c.settings);
        create();
        window->OnInitDialog();
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(image(startupButtons[i]), c.images[i]) << "button " << static_cast<int>(startupButtons[i]);
        EXPECT_EQ(image(ToolbarButton::StartStop), Play);
        EXPECT_EQ(image(ToolbarButton::Exit), Exit);
        EXPECT_EQ(image(ToolbarButton::UserGuide), WebPage);
        EXPECT_FALSE(window->previewBox()->logo().isNull());
        EXPECT_TRUE(platform.messages.empty());
        // The stored preview flag also decides the height at start-up: the full window with the
        // preview shown, the collapsed one with it hidden.
        EXPECT_EQ(window->frameGeometry().height(),
                  tracker->showVideoFlag ? window->fullWindowRect.height() : window->collapsedHeight);
        window.reset();
    }
}

// Each image is the picture of its own SVG file at the size the toolbar lays out, not a
// neighbour's and not an empty square. The table is the test's own, independent of the loader's.
TEST_F(Startup, EveryImageIsItsOwnSvgAtItsSize)
{
    struct Expected {
        ButtonImage image;
        const char* file;
        QSize size;
    };
    const QSize button(40, 40);
    const Expected expected[] = {
        {SingleIdle, "single_idle", button},
        {DoubleIdle, "double_idle", button},
        {RightIdle, "right_idle", button},
        {SingleActive, "single_active", button},
        {DoubleActive, "double_active", button},
        {RightActive, "right_active", button},
        {DragIdle, "drag_idle", button},
        {DragActive, "drag_active", button},
        {GeometricIdle, "geometric_idle", button},
        {GeometricActive, "geometric_active", button},
        {ClassifierIdle, "classifier_idle", button},
        {ClassifierActive, "classifier_active", button},
        {DwellIdle, "dwell_idle", button},
        {DwellActive, "dwell_active", button},
        {QuickClick, "quick_click", button},
        {TimedClick, "timed_click", button},
        {Exit, "exit", {50, 50}},
        {Options, "options", button},
        {Play, "play", button},
        {Pause, "pause", button},
        {Keyboard, "keyboard", button},
        {PreviewShown, "preview_shown", button},
        {PreviewHidden, "preview_hidden", button},
        {WebPage, "web_page", button},
        {Logo, "logo", {952, 503}},
    };
    // An image added to ButtonImages without a row here stops the build. The check compares
    // counts, so a row entered twice in place of another would still pass it.
    static_assert(std::size(expected) == ButtonImages::count);

    ButtonImages images;
    ASSERT_TRUE(images.load());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        QSvgRenderer source(QString(IMAGES_FOLDER "/%1.svg").arg(e.file));
        ASSERT_TRUE(source.isValid());
        QImage reference(e.size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the SVG is blended over what is there, so the
        // background must be cleared before drawing.
        reference.fill(Qt::transparent);
        QPainter painter(&reference);
        source.render(&painter);
        // Painting must be finished before the image is read for the comparison below.
        painter.end();

        // Comparing two QImages takes their format into account, so the pixmap is brought to the
        // format of the reference first.
        const QImage rendered = images.pixmap(e.image).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(rendered.size(), e.size);
        EXPECT_EQ(rendered, reference);
        // An SVG that is valid but draws nothing would make both pictures equally transparent and
        // pass the comparison above. Comparing with a blank image of the same size catches that.
        QImage empty(e.size, reference.format());
        empty.fill(Qt::transparent);
        EXPECT_NE(rendered, empty) << "nothing drawn";
    }
}

TEST_F(Startup, StoredDragKindRunsNoClickKindCommand)
{
    writeDefaultConfig();
    // A hand-edited file may hold 3 (Drag), which the settings writer never produces.
    std::ifstream in(folder / "config.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "<mouseClick>0</mouseClick>";
    // Without this check a changed file layout would make the replace below throw on a position
    // that was not found, instead of failing with a clear message.
    ASSERT_NE(text.find(key), std::string::npos);
    text.replace(text.find(key), key.size(), "<mouseClick>3</mouseClick>");
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before start() reads it.
    std::ofstream(folder / "config.xml") << text;

    start();
    // The stored number is kept as the click kind, yet the toolbar still shows single click as
    // active and drag as idle: loading the value does not act like a press of the Drag button.
    EXPECT_EQ(mouse->clickType, ClickType::Drag);
    EXPECT_EQ(image(ToolbarButton::SingleClick), SingleActive);
    EXPECT_EQ(image(ToolbarButton::Drag), DragIdle);
}

// No config.xml: a first start. The welcome says what Tevrona does, how to click with the
// settings in force and how to pause, in the user's language.
TEST_F(Startup, FirstStartWelcomesWithTheWayToClickAndKeepsConstructorValues)
{
    std::filesystem::copy_file(LANGUAGES_XML, folder / "languages.xml");
    start();
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& welcome = platform.messages[0];
    // rfind with start position 0 can match at the beginning alone, so a result of 0 means that
    // the message starts with this text.
    EXPECT_EQ(welcome.rfind("Welcome to Tevrona", 0), 0u) << welcome;
    EXPECT_NE(welcome.find("To click, smile"), std::string::npos) << "dwell is off: the smile clicks";
    EXPECT_NE(welcome.find("To pause clicking, click Start/Stop"), std::string::npos);
    EXPECT_EQ(welcome.find("Failed"), std::string::npos);
    EXPECT_EQ(image(ToolbarButton::GeometricSmile), GeometricActive);
    EXPECT_EQ(image(ToolbarButton::SingleClick), SingleActive);
    EXPECT_EQ(image(ToolbarButton::QuickClick), TimedClick);
    EXPECT_EQ(image(ToolbarButton::Preview), PreviewShown);
}

TEST_F(Startup, WelcomeFollowsTheTriggerAndTheLanguage)
{
    std::filesystem::copy_file(LANGUAGES_XML, folder / "languages.xml");
    create();
    // These values are set between create() and OnInitDialog(). With no config.xml to load they
    // stay in force, so the welcome is built from them: dwell as the trigger and language 1,
    // German.
    tracker->detectDwellFlag = true;
    window->langNum = 1;
    window->OnInitDialog();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Willkommen bei Tevrona", 0), 0u) << platform.messages[0];
    EXPECT_NE(platform.messages[0].find("halten Sie den Kopf still"), std::string::npos) << platform.messages[0];
    // This looks for a backslash followed by the letter n, the form in which the language file
    // writes a line break. The next check wants real line breaks in the same text.
    EXPECT_EQ(platform.messages[0].find("\\n"), std::string::npos) << "a line break left as the file writes it";
    EXPECT_NE(platform.messages[0].find("Kopf bewegen.\n\nDie Webcam"), std::string::npos) << platform.messages[0];
}

// Where Tevrona cannot see the physical mouse (Wayland, uinput), the welcome does not promise
// that the hand pauses it.
TEST_F(Startup, WelcomeSaysWhetherTheHandPausesOnThisDesktop)
{
    std::filesystem::copy_file(LANGUAGES_XML, folder / "languages.xml");
    // A row names a text that must appear and one that must not, so a welcome holding both
    // statements about the hand would fail.
    struct Case {
        bool watchable;
        int language;
        const char* said;
        const char* notSaid;
    };
    const Case cases[] = {
        {true, 0, "Using your hand on the mouse pauses Tevrona too.", "cannot see your physical mouse"},
        {false, 0, "Tevrona cannot see your physical mouse, so using it does not pause", "Using your hand"},
        {false, 1, "sieht Tevrona Ihre echte Maus nicht", "mit der Hand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // The platform object outlives the windows of this loop, so the message of the previous
        // row must go before the count of one is checked.
        platform.messages.clear();
        platform.mouseWatchable = c.watchable;
        create();
        window->langNum = c.language;
        window->OnInitDialog();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].find(c.said), std::string::npos) << platform.messages[0];
        EXPECT_EQ(platform.messages[0].find(c.notSaid), std::string::npos) << platform.messages[0];
    }
}

// A config.xml that is there but cannot be read is still a fault, told as before.
TEST_F(Startup, UnreadableConfigShowsItsMessageNotTheWelcome)
{
    // The file exists but ends inside its first tag, so it cannot be parsed. That sets it apart
    // from a missing file, which leads to the welcome.
    std::ofstream(folder / "config.xml") << "<opencv_storage";
    start();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("Failed to open config.xml file for reading!", 0), 0u);
}

// The small model with a header that promises a hundred stages.
std::string editedStages()
{
    std::string model = tinyLandmarkModel();
    // The 11 characters replaced are exactly "stages_n: 1". The data after the header stays that
    // of one stage, so the loader runs out of data long before stage 100.
    model.replace(model.find("stages_n: 1"), 11, "stages_n: 100");
    return model;
}

// The models are taken in the order face cascade, smile cascade, landmark model, and the first
// failure ends the loading. A missing face cascade therefore leaves all three flags false with one
// message, while a missing landmark model gives true, true, false.
TEST_F(Startup, ModelsLoadUntilTheFirstFailureWithExactlyOneMessage)
{
    struct ModelCase {
        const char* name;
        // Called with the folder after it has been restored to good files, so a row describes just
        // its own damage.
        std::function<void(const std::filesystem::path&)> damage;
        std::vector<std::string> messages;
        std::array<bool, 3> loaded;
    };
    // Named with the folder it is read from, which the user may not know.
    const auto damaged = [&](const std::string& name) {
        return std::vector<std::string>{"Please, add " + name + " to " + folder.string()
                                        + "/\nThe file there is missing or damaged."};
    };
    const ModelCase cases[] = {
        {"all present", [](const auto&) {}, {}, {true, true, true}},
        {"face cascade missing",
         [](const auto& f) { std::filesystem::remove(f / "haarcascade_frontalface_alt2.xml"); },
         damaged("haarcascade_frontalface_alt2.xml"),
         {false, false, false}},
        {"smile cascade missing",
         [](const auto& f) { std::filesystem::remove(f / "haarcascade_smile.xml"); },
         damaged("haarcascade_smile.xml"),
         {true, false, false}},
        {"landmark model missing",
         [](const auto& f) { std::filesystem::remove(f / "lbfmodel.yaml"); },
         damaged("lbfmodel.yaml"),
         {true, true, false}},
        {"landmark model unreadable",
         [](const auto& f) { std::ofstream(f / "lbfmodel.yaml") << "\x01\x02 not a model"; },
         damaged("lbfmodel.yaml"),
         {true, true, false}},
        // A damaged file counts as a missing one, and the window still opens.
        {"face cascade truncated",
         [](const auto& f) { std::filesystem::resize_file(f / "haarcascade_frontalface_alt2.xml", 4000); },
         damaged("haarcascade_frontalface_alt2.xml"),
         {false, false, false}},
        {"smile cascade empty",
         [](const auto& f) { std::ofstream(f / "haarcascade_smile.xml", std::ios::trunc); },
         damaged("haarcascade_smile.xml"),
         {true, false, false}},
        {"landmark model promising more stages",
         [](const auto& f) { std::ofstream(f / "lbfmodel.yaml") << editedStages(); },
         damaged("lbfmodel.yaml"),
         {true, true, false}},
    };
    writeDefaultConfig();
    const auto pristine = folder.string() + "-pristine";
    // A run that was broken off may have left this folder behind, and copying onto existing files
    // would throw.
    std::filesystem::remove_all(pristine);
    std::filesystem::copy(folder, pristine);
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied and filled again for every row, so damage from one row cannot
        // reach the next.
        std::filesystem::remove_all(folder);
        std::filesystem::copy(pristine, folder);
        c.damage(folder);
        platform.messages.clear();
        create();
        // OnInitDialog() reports success even when a model is missing: the user gets the message
        // and still has a window.
        EXPECT_TRUE(window->OnInitDialog());
        // The landmark model is loaded in the background, so its flag and its message are settled
        // only after this call. Without it the checks below would race with the loader.
        window->finishLandmarkModelLoad();
        EXPECT_EQ(platform.messages, c.messages);
        EXPECT_EQ(tracker->faceCascadeLoaded, c.loaded[0]);
        EXPECT_EQ(tracker->smileCascadeLoaded, c.loaded[1]);
        EXPECT_EQ(tracker->facemarkLoaded, c.loaded[2]);
        // A failed model does not hold back the countdown; the missing files are reported again
        // when the launch is tried.
        EXPECT_GT(window->timerPeriod(MainWindowTimer::CountdownTick), 0);
        window.reset();
    }
    std::filesystem::remove_all(pristine);
}

// The landmark model loads beside the first paint: Start waits for it, and a window closed
// meanwhile drops the result instead of reporting into a destroyed window.
TEST_F(Startup, LandmarkModelLoadsBesideTheWindow)
{
    writeDefaultConfig();
    create();
    window->OnInitDialog();
    // A video that does not exist makes Start end with the webcam message instead of running the
    // tracker, after the wait for the model that is being tested.
    window->cameraSource = (folder / "no such video.avi").string();
    window->OnStartStop();
    // No events are processed between OnStartStop() and this line, so the flag can be true here
    // only because Start itself waited for the loader.
    EXPECT_TRUE(tracker->facemarkLoaded);
    EXPECT_FALSE(tracker->facemark.empty());
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Please connect your webcam"});

    std::filesystem::remove(folder / "lbfmodel.yaml");
    platform.messages.clear();
    create();
    window->OnInitDialog();
    // The window goes while its model may still be loading. The file was removed, so a result that
    // was not dropped would bring a message when the events are processed next.
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(platform.messages.empty());

    create();
    window->OnInitDialog();
    // With the window kept open, the same failure must be told without any call to Start. The wait
    // runs the event loop until the message arrives, for at most ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !platform.messages.empty(); }, 10000));
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Please, add lbfmodel.yaml to " + folder.string()
                                                          + "/\nThe file there is missing or damaged."});
    EXPECT_FALSE(tracker->facemarkLoaded);
}

TEST_F(Startup, CountdownCountsNineToZeroThenLaunches)
{
    writeDefaultConfig();
    std::filesystem::remove(folder / "lbfmodel.yaml");  // so the launch stops at the model check
    start();
    // Drops what start-up had to say about the removed model, so that the list compared at the end
    // holds the launch's message alone.
    platform.messages.clear();
    ASSERT_EQ(window->timerPeriod(MainWindowTimer::CountdownTick), 1000);
    ASSERT_EQ(window->timerPeriod(MainWindowTimer::CountdownEnd), 11000);
    EXPECT_TRUE(window->countdownBox()->isChecked());

    // The ticks are sent by hand, so the test does not wait for real seconds. Ten ticks show 9
    // down to 0, and the Start/Stop button keeps its play image through all of them.
    for (int remaining = 9; remaining >= 0; --remaining) {
        window->OnTimer(MainWindowTimer::CountdownTick);
        EXPECT_EQ(window->countdownBox()->text(), QString("Autostart %1 s").arg(remaining));
        EXPECT_EQ(image(ToolbarButton::StartStop), Play);
    }
    // The eleventh tick finds no second left to show: the number disappears and the button changes
    // to pause, just ahead of the launch that the 11000 ms timer brings.
    window->OnTimer(MainWindowTimer::CountdownTick);
    EXPECT_EQ(window->countdownBox()->text(), "Autostart ");
    EXPECT_EQ(image(ToolbarButton::StartStop), Pause);

    // The launch stops at the missing landmark model. Even so the countdown is over: both timers
    // are off, and the box reads "Start" and can no longer be ticked.
    window->OnTimer(MainWindowTimer::CountdownEnd);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"Please add the required files to the folder"});
    EXPECT_FALSE(window->countdownActive);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CountdownTick), 0);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CountdownEnd), 0);
    EXPECT_EQ(window->countdownBox()->text(), "Start");
    EXPECT_FALSE(window->countdownBox()->isEnabled());
}

TEST_F(Startup, UntickingTheCountdownBoxCancelsTheLaunch)
{
    writeDefaultConfig();
    start();
    window->OnTimer(MainWindowTimer::CountdownTick);
    // A real click goes through the box's own toggling, so this also checks that unticking is
    // connected to the cancelling. Both timers must stop, or the end timer would still launch.
    QTest::mouseClick(window->countdownBox(), Qt::LeftButton);
    EXPECT_FALSE(window->countdownActive);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CountdownTick), 0);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CountdownEnd), 0);
    EXPECT_EQ(window->countdownBox()->text(), "Autostart ");
    // A late tick of the stopped countdown changes nothing.
    window->OnTimer(MainWindowTimer::CountdownTick);
    EXPECT_EQ(window->countdownBox()->text(), "Autostart ");
}

// Unticked by a stray click, the box can be ticked again: the whole countdown runs anew. With
// the preview hidden the box is still in sight, under the toolbar.
TEST_F(Startup, TheCountdownBoxCanBeTickedAgainAndShowsWithThePreviewHidden)
{
    writeConfig([](FaceTracker& t, MouseDialog&, MainWindowSettings&) { t.showVideoFlag = false; });
    start();
    QCheckBox* box = window->countdownBox();
    EXPECT_TRUE(box->isVisible());
    // Being visible is not enough in Qt: a child placed outside its parent's area still counts as
    // visible, though nothing of it can be seen.
    EXPECT_TRUE(window->rect().contains(box->geometry())) << "hidden under the collapsed window's edge";
    EXPECT_FALSE(box->geometry().intersects(window->button(ToolbarButton::StartStop)->geometry()));
    // One tick before the cancelling brings the count to 9, so the "10 s" after ticking again
    // proves a fresh countdown and not a resumed one.
    window->OnTimer(MainWindowTimer::CountdownTick);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_FALSE(window->countdownActive);
    EXPECT_TRUE(box->isEnabled());

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(window->countdownActive);
    // Ticking the box shows the full 10 at once, before any tick, and the first tick then takes it
    // to 9.
    EXPECT_EQ(box->text(), "Autostart 10 s");
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CountdownTick), 1000);
    EXPECT_EQ(window->timerPeriod(MainWindowTimer::CountdownEnd), 11000);
    window->OnTimer(MainWindowTimer::CountdownTick);
    EXPECT_EQ(box->text(), "Autostart 9 s");
}

TEST_F(Startup, ExitSavesTheLiveSettingsAndStopsTheEngine)
{
    writeDefaultConfig();
    start();
    click(ToolbarButton::QuickClick);   // quick click on
    click(ToolbarButton::DoubleClick);  // double click
    click(ToolbarButton::Exit);         // Exit
    // Exit must have finished its work when the click returns: the engine is stopped, the preview
    // and the mouse observer are gone and the window is hidden.
    EXPECT_FALSE(tracker->engineAlive);
    EXPECT_TRUE(platform.previewDestroyed);
    EXPECT_FALSE(platform.observer);
    EXPECT_FALSE(window->isVisible());

    VirtualPlatform reader;
    // Fresh objects start from constructor values, so quick click and double click can come only
    // from the file that Exit wrote, not from the live objects.
    FaceTracker t(reader);
    MouseDialog m(reader);
    MainWindowSettings w;
    LoadConfig(t, m, w, platform.folder, reader);
    // No message means that the saved config.xml was found and could be read.
    EXPECT_TRUE(reader.messages.empty());
    EXPECT_TRUE(t.isQuickClick);
    EXPECT_EQ(m.clickType, ClickType::Double);
}

// The loaded velocitySlider sets the acceleration from start-up on, before any options window:
// the motion step then gives the pointer steps that slider value stands for.
TEST_F(Startup, AccelerationFollowsTheLoadedVelocityFromTheFirstFrame)
{
    // The coefficient rises in a straight line with the slider, 0.002 × value − 0.0014: 1.0 gives
    // 0.0006, 3.0 gives 0.0046 and 5.0 gives 0.0086. Without a file the result equals that of a
    // stored 3.0, the default.
    struct VelocityCase {
        const char* name;
        std::optional<float> stored;  // none: no config.xml
        float coefficient;
        int targetX;  // from (960, 540), mean motion (2, −1), face 120 px, previous magnitude 1
    };
    // The same head motion moves the target 34, 39 or 43 pixels to the right of 960 for slider
    // values 1.0, 3.0 and 5.0.
    const VelocityCase cases[] = {
        {"no config.xml", std::nullopt, 0.0046f, 999},
        {"stored 3.0", 3.0f, 0.0046f, 999},
        {"stored 1.0", 1.0f, 0.0006f, 994},
        {"stored 5.0", 5.0f, 0.0086f, 1003},
    };
    for (const VelocityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the previous row. For a row with no stored value the folder must
        // really hold none, and removing a file that is not there is no error.
        std::filesystem::remove(folder / "config.xml");
        if (c.stored)
            writeConfig([&](FaceTracker& t, MouseDialog&, MainWindowSettings&) { t.velocitySlider = *c.stored; });
        create();
        window->OnInitDialog();
        EXPECT_FLOAT_EQ(tracker->accelerationCoefficient, c.coefficient);

        // The screen size, the previous magnitude and the pointer position are fixed after
        // OnInitDialog(), so that the expected targets depend on the coefficient alone and not on
        // the desktop of the test run.
        tracker->screenWidth = 1920;
        tracker->screenHeight = 1080;
        tracker->motionMagnitude = 1.0f;
        platform.pointer = {960, 540};
        tracker->updatePointerTarget({2.0f, -1.0f}, 120);
        EXPECT_EQ(tracker->pointerTarget.load().x, c.targetX);
        window.reset();
    }
}
