// Start-up, layout and shutdown of the main window.
#include "CTevronaMFCDlg.h"

#include "CaptionPointerWatch.h"
#include "ConfigFile.h"
#include "FaceTracker.h"
#include "LanguageTable.h"
#include "ModelFiles.h"
#include "MouseDialog.h"
#include "OptionBridge.h"
#include "OptionsDlg.h"
#include "PreviewBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <opencv2/core/utility.hpp>
#include <opencv2/face.hpp>

#include <bit>

namespace {
// Dialog units to pixels for the window's font at 96 dpi (average character 7 × 16 pixels).
int dluX(int units) { return units * 7 / 4; }
int dluY(int units) { return units * 16 / 8; }

struct ToolbarButton {
    int id;
    int x;             // dialog units; all buttons are 30 × 27 at y 0
    const char* name;  // English name and tip; languages.xml has the others
    const char* tip;
};
// The toolbar strip, left to right.
constexpr ToolbarButton toolbar[] = {
    {1000, 1, "Start/Stop", "Start tracking; then switch clicking off and on"},
    {1025, 29, "Smile (geometric)", "Click by smiling, recognised from the shape of the mouth"},
    {1026, 58, "Smile (classifier)", "Click by smiling, recognised by the smile classifier"},
    {1027, 87, "Dwell", "Click by holding your head still"},
    {1022, 116, "Single click", "Clicks are single left clicks"},
    {1023, 145, "Double click", "Clicks are double left clicks"},
    {1024, 174, "Right click", "The next click is a right click"},
    {1071, 203, "Drag", "The next two clicks press the button and release it"},
    {1028, 232, "Quick click", "Switch quick clicks on or off"},
    {1002, 261, "Options", "Open or hide the options window"},
    {1069, 290, "On-screen keyboard", "Start the on-screen keyboard"},
    {1072, 319, "Preview", "Hide or show the camera preview"},
    {1082, 356, "User guide", "Open the user guide"},
    {1, 393, "Exit", "Save the settings and end Tevrona"},
};
static_assert(std::size(toolbar) == LanguageTable::toolbarButtonCount);
}

CTevronaMFCDlg::CTevronaMFCDlg(Platform& platform)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                           | Qt::WindowStaysOnTopHint),
      platform(platform), previewAspect(std::bit_cast<float>(0x3FE6DDADu))
{
    setWindowTitle(QStringLiteral("Tevrona"));
    setWindowIcon(QIcon(QStringLiteral(":/images/app_icon.svg")));
    setFont(QFont(QStringLiteral("Calibri Light"), 10));
    resize(dluX(423), dluY(222));
    createControls();
}

CTevronaMFCDlg::~CTevronaMFCDlg() = default;

void CTevronaMFCDlg::createControls()
{
    preview = new PreviewBox(this);
    preview->setGeometry(0, dluY(30), dluX(423), dluY(192));

    const std::map<int, void (CTevronaMFCDlg::*)()> handlers = {
        {1000, &CTevronaMFCDlg::OnStartStop}, {1025, &CTevronaMFCDlg::OnGeometricSmile},
        {1026, &CTevronaMFCDlg::OnAiSmile}, {1027, &CTevronaMFCDlg::OnDwell},
        {1022, &CTevronaMFCDlg::OnSingleClick}, {1023, &CTevronaMFCDlg::OnDoubleClick},
        {1024, &CTevronaMFCDlg::OnRightClick}, {1071, &CTevronaMFCDlg::OnDragClick},
        {1028, &CTevronaMFCDlg::OnQuickClick}, {1002, &CTevronaMFCDlg::OnOptions},
        {1069, &CTevronaMFCDlg::OnKeyboard}, {1072, &CTevronaMFCDlg::OnTogglePreview},
        {1082, &CTevronaMFCDlg::OnWebPage}, {1, &CTevronaMFCDlg::OnExit},
    };
    for (const ToolbarButton& entry : toolbar) {
        auto* button = new QPushButton(this);
        button->setGeometry(dluX(entry.x), 0, dluX(30), dluY(27));
        button->setIconSize(entry.id == 1 ? ButtonImages::size(ButtonImage::Exit) : QSize(40, 40));
        // No default button: Enter must not press Exit, nor the button that has the focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handlers.at(entry.id));
        buttons[entry.id] = button;
    }

    countdownCheck = new QCheckBox(QStringLiteral("Start"), this);
    countdownCheck->setGeometry(dluX(13), dluY(34), dluX(83), dluY(10));
    connect(countdownCheck, &QCheckBox::clicked, this, &CTevronaMFCDlg::OnCountdownBox);
}

QPushButton* CTevronaMFCDlg::button(int id) const
{
    const auto found = buttons.find(id);
    return found == buttons.end() ? nullptr : found->second;
}

std::optional<ButtonImage> CTevronaMFCDlg::shownImage(int id) const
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

void CTevronaMFCDlg::setImage(int id, ButtonImage image) { buttons.at(id)->setIcon(buttonImages.icon(image)); }

void CTevronaMFCDlg::redraw(std::initializer_list<int> ids)
{
    for (int id : ids)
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
    LoadConfig(*faceTracker, *mouseDialog, *this, files.configFolder, platform);
    // The loaded velocitySlider governs from the first frame, options window opened or not.
    faceTracker->updateAccelerationCoefficient();
    if (!enableMultithreading)
        cv::setNumThreads(1);

    clientRect = rect();
    buttonImages.load();
    showToolbarTexts();

    showSettingImages();
    setImage(1, ButtonImage::Exit);
    setImage(1002, ButtonImage::Options);
    setImage(1000, ButtonImage::Play);
    setImage(1069, ButtonImage::Keyboard);
    setImage(1071, ButtonImage::DragIdle);
    preview->setLogo(buttonImages.pixmap(ButtonImage::Logo));

    // Until the preview layout below, a strip of 80 pixels stays free for the toolbar.
    preview->setGeometry(clientRect.left(), clientRect.top() + 80, clientRect.width(), clientRect.height() - 80);
    preview->repaint();
    countdownCheck->setChecked(true);

    // Client sizes: the window manager's frame is not there yet, and the resizes below
    // leave it to the window manager anyway.
    fullWindowRect = geometry();
    fullWidth = fullWindowRect.width();
    toolbarHeight = buttons.at(1)->height();
    collapsedHeight = toolbarHeight;

    if (!faceTracker->showVideoFlag) {
        collapsePreview();
    } else {
        faceTracker->showVideoFlag = true;
        layOutPreview();
    }

    if (countdownActive) {
        SetTimer(10000, 11000);
        SetTimer(1000, 1000);
    }
    loadModels();
    return true;
}

// The images that show a setting: the click kind, the preview, the trigger, the timing.
void CTevronaMFCDlg::showSettingImages()
{
    setImage(1082, ButtonImage::WebPage);
    setImage(1022, ButtonImage::SingleActive);
    setImage(1023, ButtonImage::DoubleIdle);
    setImage(1024, ButtonImage::RightIdle);
    switch (mouseDialog->clickType) {
    case ClickType::Single: OnSingleClick(); break;
    case ClickType::Double: OnDoubleClick(); break;
    case ClickType::Right: OnRightClick(); break;
    default: break;
    }
    setImage(1072, faceTracker->showVideoFlag ? ButtonImage::PreviewShown : ButtonImage::PreviewHidden);
    setImage(1026, ButtonImage::ClassifierIdle);
    setImage(1025, ButtonImage::GeometricIdle);
    setImage(1027, ButtonImage::DwellIdle);
    if (faceTracker->detectDwellFlag) {
        setImage(1027, ButtonImage::DwellActive);
    } else {
        if (faceTracker->detectSmileGeoFlag)
            setImage(1025, ButtonImage::GeometricActive);
        if (faceTracker->detectSmileAIFlag)
            setImage(1026, ButtonImage::ClassifierActive);
    }
    setImage(1028, faceTracker->isQuickClick ? ButtonImage::QuickClick : ButtonImage::TimedClick);
}

void CTevronaMFCDlg::loadModels()
{
    FaceTracker& tracker = *faceTracker;
    tracker.faceCascadeLoaded = loadCascade(tracker.faceCascade, files.cascadeFolder + "haarcascade_frontalface_alt2.xml");
    if (!tracker.faceCascadeLoaded) {
        platform.messageBox("Please, add haarcascade_frontalface_alt2.xml file to the programm folder");
        return;
    }
    tracker.smileCascadeLoaded = loadCascade(tracker.smileCascade, files.cascadeFolder + "haarcascade_smile.xml");
    if (!tracker.smileCascadeLoaded) {
        platform.messageBox("Please, add haarcascade_smile.xml file to the programm folder");
        return;
    }
    // Parsing the landmark model takes most of a second: it runs beside the first paint, and
    // whatever needs the model (the Start command) waits for it.
    landmarkModelLoad = std::async(std::launch::async, loadLandmarkModel, files.dataFolder + "lbfmodel.yaml");
    // Runs only if the window still exists.
    QMetaObject::invokeMethod(this, [this] { finishLandmarkModelLoad(); }, Qt::QueuedConnection);
}

void CTevronaMFCDlg::finishLandmarkModelLoad()
{
    if (!landmarkModelLoad.valid())
        return;
    FaceTracker& tracker = *faceTracker;
    tracker.facemark = landmarkModelLoad.get();
    tracker.facemarkLoaded = !tracker.facemark.empty();
    if (!tracker.facemarkLoaded)
        platform.messageBox("Please, add lbfmodel.yaml file to the programm folder");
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
    previewHeight = static_cast<float>(clientRect.height() - toolbarHeight);
    previewTop = static_cast<float>(clientRect.top() + toolbarHeight);
    previewWidth = previewHeight * previewAspect;
    previewLeft = (static_cast<float>(clientRect.width()) - previewWidth) * 0.5f + static_cast<float>(clientRect.left());
    preview->setGeometry(static_cast<int>(previewLeft), static_cast<int>(previewTop),
                         static_cast<int>(previewWidth), static_cast<int>(previewHeight));
    preview->repaint();
    if (faceTracker->previewCreated)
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
    case Qt::Key_Return:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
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
