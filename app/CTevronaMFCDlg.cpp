// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, layout and shutdown of the main window.
#include "app/CTevronaMFCDlg.h"

#include "app/options/CaptionPointerWatch.h"
#include "settings/ConfigFile.h"
#include "tracking/FaceTracker.h"
#include "settings/LanguageTable.h"
#include "app/MainWindowTexts.h"
#include "tracking/ModelFiles.h"
#include "actuation/MouseDialog.h"
#include "app/options/OptionBridge.h"
#include "app/options/OptionsDlg.h"
#include "app/PreviewBox.h"
#include "actuation/TrackingEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <opencv2/core/utility.hpp>
#include <opencv2/face.hpp>

#include <algorithm>

namespace {
// The preview box's width over its height until the camera gives its own.
constexpr float initialPreviewAspect = 1.80364f;

// The window's width in dialog units, and its narrowest toolbar button in pixels: the usual
// least size of a pointer target for people who point with difficulty.
constexpr int windowUnitsWide = 423;
constexpr double smallestButtonSide = 44;
// Room the window manager's frame takes beside the window.
constexpr int frameAllowance = 16;

// The whole toolbar stays in view on a screen narrower than the window (640 pixels): the
// window shrinks to fit, down to the smallest button.
double narrowScreenScale(int screenWidth)
{
    const double wide = windowUnitsWide * 7 / 4.0, button = 30 * 7 / 4.0;
    return std::clamp((screenWidth - frameAllowance) / wide, smallestButtonSide / button, 1.0);
}

struct ToolbarSlot {
    ToolbarButton id;
    int x;  // dialog units; all buttons are 30 × 27 at y 0
    void (CTevronaMFCDlg::*command)();
    const char* name;  // English name and tip; languages.xml has the others
    const char* tip;
};
// The toolbar strip, left to right.
constexpr ToolbarSlot toolbar[] = {
    {ToolbarButton::StartStop, 1, &CTevronaMFCDlg::OnStartStop, "Start/Stop",
     "Start tracking; then switch clicking off and on"},
    {ToolbarButton::GeometricSmile, 29, &CTevronaMFCDlg::OnGeometricSmile, "Smile (geometric)",
     "Click by smiling, recognised from the shape of the mouth"},
    {ToolbarButton::ClassifierSmile, 58, &CTevronaMFCDlg::OnAiSmile, "Smile (classifier)",
     "Click by smiling, recognised by the smile classifier"},
    {ToolbarButton::Dwell, 87, &CTevronaMFCDlg::OnDwell, "Dwell", "Click by holding your head still"},
    {ToolbarButton::SingleClick, 116, &CTevronaMFCDlg::OnSingleClick, "Single click", "Clicks are single left clicks"},
    {ToolbarButton::DoubleClick, 145, &CTevronaMFCDlg::OnDoubleClick, "Double click", "Clicks are double left clicks"},
    {ToolbarButton::RightClick, 174, &CTevronaMFCDlg::OnRightClick, "Right click", "The next click is a right click"},
    {ToolbarButton::Drag, 203, &CTevronaMFCDlg::OnDragClick, "Drag",
     "The next two clicks press the button and release it"},
    {ToolbarButton::QuickClick, 232, &CTevronaMFCDlg::OnQuickClick, "Quick click", "Switch quick clicks on or off"},
    {ToolbarButton::Options, 261, &CTevronaMFCDlg::OnOptions, "Options", "Open or hide the options window"},
    {ToolbarButton::Keyboard, 290, &CTevronaMFCDlg::OnKeyboard, "On-screen keyboard", "Start the on-screen keyboard"},
    {ToolbarButton::Preview, 319, &CTevronaMFCDlg::OnTogglePreview, "Preview", "Hide or show the camera preview"},
    {ToolbarButton::UserGuide, 356, &CTevronaMFCDlg::OnWebPage, "User guide", "Open the user guide"},
    {ToolbarButton::Exit, 393, &CTevronaMFCDlg::OnExit, "Exit", "Save the settings and end Tevrona"},
};
static_assert(std::size(toolbar) == LanguageTable::toolbarButtonCount);

// The file may be there but unreadable, and installed it is not in the program's folder.
std::string modelFileText(const std::string& folder, const std::string& name)
{
    return "Please, add " + name + " to " + folder + "\nThe file there is missing or damaged.";
}
}  // namespace

CTevronaMFCDlg::CTevronaMFCDlg(Platform& platform)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      platform(platform), previewAspect(initialPreviewAspect)
{
    setWindowTitle(QStringLiteral("Tevrona"));
    // Another program is normally the active one: the user points at our buttons from there.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowIcon(QIcon(QStringLiteral(":/images/app_icon.svg")));
    setFont(QFont(QStringLiteral("Calibri Light"), 10));
    const QRect available = screen()->availableGeometry();
    unitScale = narrowScreenScale(available.width());
    resize(dluX(windowUnitsWide), dluY(222));
    // Qt centres a window guessing the window manager's frame; on a narrow screen the guess
    // puts the caption above the screen. The frame starts at the screen's corner instead.
    if (unitScale < 1)
        move(available.topLeft());
    createControls();
}

CTevronaMFCDlg::~CTevronaMFCDlg() = default;

// Dialog units to pixels for the window's font at 96 dpi (average character 7 × 16 pixels).
int CTevronaMFCDlg::dluX(int units) const { return static_cast<int>(units * 7 * unitScale) / 4; }
int CTevronaMFCDlg::dluY(int units) const { return static_cast<int>(units * 16 * unitScale) / 8; }

void CTevronaMFCDlg::createControls()
{
    preview = new PreviewBox(this);
    preview->setGeometry(0, dluY(30), dluX(windowUnitsWide), dluY(192));

    for (const ToolbarSlot& entry : toolbar) {
        auto* button = new QPushButton(this);
        button->setGeometry(dluX(entry.x), 0, dluX(30), dluY(27));
        button->setIconSize((entry.id == ToolbarButton::Exit ? ButtonImages::size(ButtonImage::Exit) : QSize(40, 40))
                            * unitScale);
        // No default button: Enter must not press Exit, nor the button that has the focus.
        button->setAutoDefault(false);
        // Nor may Space or Tab reach them: keys typed on an on-screen keyboard while this
        // window is active would switch modes or end the program.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, entry.command);
        buttons[entry.id] = button;
    }

    // The status strip: it stays when the preview is hidden, so the countdown and what the
    // camera does are always in sight.
    countdownCheck = new QCheckBox(QStringLiteral("Start"), this);
    countdownCheck->setFocusPolicy(Qt::NoFocus);
    countdownCheck->setGeometry(dluX(13), dluY(28), dluX(83), dluY(10));
    connect(countdownCheck, &QCheckBox::clicked, this, &CTevronaMFCDlg::OnCountdownBox);
    status = new QLabel(this);
    status->setGeometry(dluX(100), dluY(28), dluX(320), dluY(10));
}

QPushButton* CTevronaMFCDlg::button(ToolbarButton id) const
{
    const auto found = buttons.find(id);
    return found == buttons.end() ? nullptr : found->second;
}

std::optional<ButtonImage> CTevronaMFCDlg::shownImage(ToolbarButton id) const
{
    return buttonImages.find(button(id)->icon());
}

// Icons alone explain nothing: every button has a name (for screen readers) and a tip, in
// the chosen language where languages.xml has them, else in English.
void CTevronaMFCDlg::showToolbarTexts()
{
    const auto texts = LanguageTable::readToolbarTexts(files.dataFolder, langNum);
    for (size_t i = 0; i < std::size(toolbar); ++i) {
        const std::string& name = texts[i];
        const std::string& tip = texts[std::size(toolbar) + i];
        QPushButton* button = buttons.at(toolbar[i].id);
        button->setAccessibleName(QString::fromStdString(name.empty() ? toolbar[i].name : name));
        button->setToolTip(QString::fromStdString(tip.empty() ? toolbar[i].tip : tip));
    }
}

void CTevronaMFCDlg::setImage(ToolbarButton id, ButtonImage image)
{
    buttons.at(id)->setIcon(buttonImages.icon(image));
}

void CTevronaMFCDlg::redraw(std::initializer_list<ToolbarButton> ids)
{
    for (const ToolbarButton id : ids)
        buttons.at(id)->repaint();
}

int CTevronaMFCDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

bool CTevronaMFCDlg::OnInitDialog()
{
    files = platform.fileLocations();
    captionWatch = new CaptionPointerWatch(this, mouseDialog->overMainCaption);
    const bool firstStart =
        LoadConfig(*faceTracker, *mouseDialog, *this, files.configFolder, platform) == ConfigRead::Missing;
    // The loaded velocitySlider governs from the first frame, options window opened or not.
    faceTracker->updateAccelerationCoefficient();
    if (!enableMultithreading)
        cv::setNumThreads(1);

    clientRect = rect();
    buttonImages.load();
    showToolbarTexts();

    showSettingImages();
    setImage(ToolbarButton::Exit, ButtonImage::Exit);
    setImage(ToolbarButton::Options, ButtonImage::Options);
    setImage(ToolbarButton::StartStop, ButtonImage::Play);
    setImage(ToolbarButton::Keyboard, ButtonImage::Keyboard);
    setImage(ToolbarButton::Drag, ButtonImage::DragIdle);
    preview->setLogo(buttonImages.pixmap(ButtonImage::Logo));

    // Until the preview layout below, a strip of 80 pixels stays free for the toolbar.
    preview->setGeometry(clientRect.left(), clientRect.top() + 80, clientRect.width(), clientRect.height() - 80);
    preview->repaint();
    countdownCheck->setChecked(true);

    // Client sizes: the window manager's frame is not there yet, and the resizes below
    // leave it to the window manager anyway.
    fullWindowRect = geometry();
    fullWidth = fullWindowRect.width();
    toolbarHeight = buttons.at(ToolbarButton::Exit)->height();
    statusStripHeight = dluY(12);
    collapsedHeight = toolbarHeight + statusStripHeight;

    if (!faceTracker->showVideoFlag) {
        collapsePreview();
    } else {
        faceTracker->showVideoFlag = true;
        layOutPreview();
    }

    if (countdownActive) {
        SetTimer(MainWindowTimer::CountdownEnd, 11000);
        SetTimer(MainWindowTimer::CountdownTick, 1000);
    }
    if (firstStart)
        showWelcome();
    loadModels();
    return true;
}

// A first start greets the user and says how to click and pause with the settings in force, and
// whether the hand on the mouse pauses Tevrona on this desktop.
void CTevronaMFCDlg::showWelcome()
{
    const auto text = [this](MainWindowText id) { return mainWindowText(files.dataFolder, langNum, id); };
    const QString welcome =
        text(MainWindowText::WelcomeIntro) + QStringLiteral("\n\n")
        + text(faceTracker->detectDwellFlag ? MainWindowText::ClickByDwelling : MainWindowText::ClickBySmiling)
        + QStringLiteral("\n\n")
        + text(platform.canWatchMouse() ? MainWindowText::HowToPause : MainWindowText::HowToPauseWithoutHand)
        + QStringLiteral("\n\n") + text(MainWindowText::HowToCloseWelcome);
    platform.messageBox(welcome.toStdString());
}

// The images that show a setting: the click kind, the preview, the trigger, the timing.
void CTevronaMFCDlg::showSettingImages()
{
    setImage(ToolbarButton::UserGuide, ButtonImage::WebPage);
    setImage(ToolbarButton::SingleClick, ButtonImage::SingleActive);
    setImage(ToolbarButton::DoubleClick, ButtonImage::DoubleIdle);
    setImage(ToolbarButton::RightClick, ButtonImage::RightIdle);
    switch (mouseDialog->clickType) {
    case ClickType::Single: OnSingleClick(); break;
    case ClickType::Double: OnDoubleClick(); break;
    case ClickType::Right: OnRightClick(); break;
    default: break;
    }
    setImage(ToolbarButton::Preview,
             faceTracker->showVideoFlag ? ButtonImage::PreviewShown : ButtonImage::PreviewHidden);
    setImage(ToolbarButton::ClassifierSmile, ButtonImage::ClassifierIdle);
    setImage(ToolbarButton::GeometricSmile, ButtonImage::GeometricIdle);
    setImage(ToolbarButton::Dwell, ButtonImage::DwellIdle);
    if (faceTracker->detectDwellFlag) {
        setImage(ToolbarButton::Dwell, ButtonImage::DwellActive);
    } else {
        if (faceTracker->detectSmileGeoFlag)
            setImage(ToolbarButton::GeometricSmile, ButtonImage::GeometricActive);
        if (faceTracker->detectSmileAIFlag)
            setImage(ToolbarButton::ClassifierSmile, ButtonImage::ClassifierActive);
    }
    setImage(ToolbarButton::QuickClick, faceTracker->isQuickClick ? ButtonImage::QuickClick : ButtonImage::TimedClick);
}

void CTevronaMFCDlg::useEngine(TrackingEngine& parts)
{
    engine = &parts;
    faceTracker = &parts.tracker;
    mouseDialog = &parts.follower;
    parts.linkMainWindow(this);
}

void CTevronaMFCDlg::loadModels()
{
    if (!engine->loadFaceCascade(files.cascadeFolder)) {
        platform.messageBox(modelFileText(files.cascadeFolder, TrackingEngine::faceCascadeName));
        return;
    }
    if (!engine->loadSmileCascade(files.cascadeFolder)) {
        platform.messageBox(modelFileText(files.cascadeFolder, TrackingEngine::smileCascadeName));
        return;
    }
    // Parsing the landmark model takes most of a second: it runs beside the first paint, and
    // whatever needs the model (the Start command) waits for it.
    landmarkModelLoad =
        std::async(std::launch::async, loadLandmarkModel, files.dataFolder + TrackingEngine::landmarkModelName);
    // Runs only if the window still exists.
    QMetaObject::invokeMethod(
        this, [this] { finishLandmarkModelLoad(); }, Qt::QueuedConnection);
}

void CTevronaMFCDlg::finishLandmarkModelLoad()
{
    if (!landmarkModelLoad.valid())
        return;
    if (!engine->takeLandmarkModel(landmarkModelLoad.get()))
        platform.messageBox(modelFileText(files.dataFolder, TrackingEngine::landmarkModelName));
}

void CTevronaMFCDlg::resizeClient(QSize client)
{
    if (client == size())
        return;
    ownResize = client;
    resize(client);
}

void CTevronaMFCDlg::layOutPreview()
{
    clientRect = rect();
    previewHeight = static_cast<float>(clientRect.height() - collapsedHeight);
    previewTop = static_cast<float>(clientRect.top() + collapsedHeight);
    previewWidth = previewHeight * previewAspect;
    previewLeft =
        (static_cast<float>(clientRect.width()) - previewWidth) * 0.5f + static_cast<float>(clientRect.left());
    preview->setGeometry(static_cast<int>(previewLeft), static_cast<int>(previewTop), static_cast<int>(previewWidth),
                         static_cast<int>(previewHeight));
    preview->repaint();
    if (previewCreated)
        platform.resizePreview(static_cast<int>(previewWidth), static_cast<int>(previewHeight));
    fullWindowRect = geometry();
}

void CTevronaMFCDlg::collapsePreview()
{
    resizeClient(QSize(fullWidth, collapsedHeight));
    faceTracker->showVideoFlag = false;
}

void CTevronaMFCDlg::expandPreview()
{
    resizeClient(fullWindowRect.size());
    faceTracker->showVideoFlag = true;
    layOutPreview();
}

void CTevronaMFCDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (ownResize && *ownResize == event->size()) {
        ownResize.reset();
        return;
    }
    // The user dragged the frame; before initialisation there is nothing to lay out.
    if (toolbarHeight > 0)
        layOutPreview();
}

void CTevronaMFCDlg::showPreviewFrame(const cv::Mat& bgr)
{
    if (PreviewView* view = preview->view())
        view->showFrame(bgr);
}

void CTevronaMFCDlg::resizePreview(int width, int height) { preview->resizeView(width, height); }
void CTevronaMFCDlg::destroyPreview() { preview->destroyView(); }

void CTevronaMFCDlg::OnExit() { accept(); }

// A stray key must not end the program: without it the user has no pointer. Exit, the
// close button and the window manager still end it.
void CTevronaMFCDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// Every way the window ends (Exit, closing) shuts the program down first.
void CTevronaMFCDlg::done(int result)
{
    shutDown();
    QDialog::done(result);
}

void CTevronaMFCDlg::closeEvent(QCloseEvent* event)
{
    shutDown();
    QDialog::closeEvent(event);
}

void CTevronaMFCDlg::shutDown()
{
    if (shutdownDone)
        return;
    shutdownDone = true;
    SaveConfig(*faceTracker, *mouseDialog, *this, files.configFolder, platform);
    faceTracker->engineAlive = false;
    mouseDialog->releaseDragPress();
    faceTracker->camera.release();
    platform.stopMouseObserver();
    platform.destroyPreview();
    // The MouseDialog is destroyed before the windows, which still hide after this.
    if (captionWatch)
        captionWatch->stop();
    if (optionsWindow)
        optionsWindow->captionWatch->stop();
}

void CTevronaMFCDlg::endSession()
{
    OnExit();
    // Whatever still waits for the user runs an event loop of its own that would keep the
    // program alive: a message box, the file dialog.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog != this && dialog->isVisible())
            dialog->reject();
    }
}

void CTevronaMFCDlg::joinWorkers()
{
    faceTracker->engineAlive = false;
    if (cursorMoverThread.joinable())
        cursorMoverThread.join();
    if (faceDetectorThread.joinable())
        faceDetectorThread.join();
}
