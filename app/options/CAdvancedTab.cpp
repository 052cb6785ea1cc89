// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/CAdvancedTab.h"

#include "app/options/AboutDialog.h"
#include "settings/Autostart.h"
#include "app/options/HeadTargets.h"
#include "app/options/KeyboardPrograms.h"
#include "app/options/PageLayout.h"
#include "platform/Platform.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Lays out the page and carries changes from its controls to the main window. A handler first puts
// the new value in the page's stored fields, then sends the control's id; only the id travels, so
// the receiver has to fetch the value from the page, for which storedValue turns the fields into a
// setting's value. The store method goes the other way and leaves check boxes, language list and
// path box as they are. Controls carry their id as object name, which is how a check box is found
// again.
template <class Widget> Widget* control(int id, Widget* widget)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

QLabel* plainLabel(int id, const char* text, QWidget* parent)
{
    auto* label = control(id, new QLabel(QString::fromUtf8(text), parent));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A list to pick from that also takes what is typed, as typed.
QComboBox* editableList(int id, QWidget* parent)
{
    auto* list = control(id, new QComboBox(parent));
    // Making the list editable creates both its line edit and a completer. The constructor takes
    // that line edit for keyboardEdit, and the completer can only be removed after this call.
    list->setEditable(true);
    // Enter would otherwise add the typed text to the list as a new row.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    return list;
}

}  // namespace

CAdvancedTab::CAdvancedTab(OptionChanges& mainWindow, Platform& platform, QWidget* parent)
    : QWidget(parent), flipBox(settingCheckBox(OptionId::flip)), equaliseBox(settingCheckBox(OptionId::equalise)),
      autostartBox(settingCheckBox(OptionId::autostart)), multithreadingBox(settingCheckBox(OptionId::multithreading)),
      soundBox(settingCheckBox(OptionId::sound)), languageLabel(plainLabel(OptionId::languageLabel, "Language:", this)),
      languageList(control(OptionId::language, new QComboBox(this))),
      pauseUnavailableLabel(plainLabel(
          OptionId::pauseUnavailable, "Not available on Wayland: Tevrona cannot see your physical mouse there.", this)),
      faceHeading(headingLabel(OptionId::faceHeading, "Face recognition", this)),
      keyboardLabel(plainLabel(OptionId::keyboardLabel, "Path to onscreen application", this)),
      browseButton(control(OptionId::browse, new QPushButton("...", this))),
      keyboardList(editableList(OptionId::keyboardPath, this)), keyboardEdit(keyboardList->lineEdit()),
      resetButton(control(OptionId::reset, new QPushButton("Reset to default settings", this))),
      aboutButton(control(OptionId::about, new QPushButton("About", this))), mainWindow(mainWindow), platform(platform)
{
    namespace id = OptionId;
    using enum SliderGroup;
    // Both groups have to exist before the layout code below looks sliders up by id.
    createSliders(sliders, Motion, mainWindow, this);
    createSliders(sliders, Face, mainWindow, this);
    makeRowsTall(languageList->view());
    makeRowsTall(keyboardList->view());
    // Shows whether autostart is registered now. setChecked does not emit clicked, and the stored
    // tick stays false until a click or a store.
    autostartBox->setChecked(IsAutostartRegistered());

    auto* page = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    boxes->addWidget(flipBox, 0, 0);
    boxes->addWidget(equaliseBox, 1, 0);
    boxes->addWidget(autostartBox, 2, 0);
    boxes->addWidget(multithreadingBox, 3, 0);
    boxes->addWidget(soundBox, 0, 1);
    boxes->addWidget(languageLabel, 1, 1);
    boxes->addWidget(languageList, 2, 1);
    page->addLayout(boxes);
    for (const Setting* setting : slidersIn(Motion)) {
        addSliderRow(page, slider(setting->controlId));
        if (setting->controlId == id::pause)
            page->addWidget(pauseUnavailableLabel);
    }
    // Where the desktop never shows Tevrona the user's own mouse, the pause could do nothing.
    const bool pauseOffered = platform.canWatchMouse();
    OptionSlider& pause = slider(id::pause);
    // The step buttons are disabled along with the slider, or they would still offer to change the
    // pause.
    for (QWidget* control : std::initializer_list<QWidget*>{pause.label, pause.stepDown, pause.slider, pause.stepUp})
        control->setEnabled(pauseOffered);
    pauseUnavailableLabel->setWordWrap(true);
    // The explanation and the usable slider exclude each other: it is hidden exactly when the
    // pause is offered.
    pauseUnavailableLabel->setHidden(pauseOffered);
    page->addWidget(faceHeading);
    auto* faceGrid = new QGridLayout;
    int row = 0;
    for (const Setting* setting : slidersIn(Face)) {
        OptionSlider& faceSlider = slider(setting->controlId);
        faceGrid->addWidget(faceSlider.label, row, 0);
        // The row advances only here, after the label has used it, so label and slider share a
        // row.
        faceGrid->addLayout(sliderWithSteps(faceSlider), row++, 1);
    }
    // Spare width goes to the sliders, not to their labels.
    faceGrid->setColumnStretch(1, 1);
    page->addLayout(faceGrid);
    page->addWidget(keyboardLabel);
    auto* path = new QHBoxLayout;
    browseButton->setFixedWidth(headTarget * 3 / 2);
    path->addWidget(browseButton);
    path->addWidget(keyboardList, 1);
    page->addLayout(path);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addStretch();
    buttons->addWidget(aboutButton);
    page->addLayout(buttons);
    page->addStretch();

    // Every setting's check box but autostart's, which registers itself first (below).
    for (const auto& entry : ticked) {
        const int boxId = entry.first;
        if (boxId == id::autostart)
            continue;
        QCheckBox* box = checkBox(boxId);
        // clicked comes from a press, not from setChecked, so showing a stored value in the box is
        // not sent back as a change.
        connect(box, &QCheckBox::clicked, this, [this, boxId, box] {
            ticked[boxId] = box->isChecked();
            send(boxId);
        });
    }
    connect(autostartBox, &QCheckBox::clicked, this, [this] { OnAutostartClicked(); });
    // activated is emitted for the user's choice only, even when the same row is picked again. The
    // row index is the language number, so the list must be filled in that order.
    connect(languageList, &QComboBox::activated, this, [this](int index) {
        language = index;
        send(OptionId::language);
    });
    // textChanged also reports text set by code. showKeyboardPath relies on this to send a path
    // picked in the file dialog; typing sends the path at each edit.
    connect(keyboardEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        keyboardPath = text.toStdU16String();
        send(OptionId::keyboardPath);
    });
    connect(browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // Stores nothing first: for Reset, the id alone is the request.
    connect(resetButton, &QPushButton::clicked, this, [this] { send(OptionId::reset); });
    connect(aboutButton, &QPushButton::clicked, this, [this] { OnAbout(); });
}

// Defined here, where AboutDialog is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CAdvancedTab::~CAdvancedTab() = default;

OptionSlider& CAdvancedTab::slider(int id) { return findSlider(sliders, id); }

QCheckBox* CAdvancedTab::checkBox(int id)
{
    // Matches the name given by control(), among the page's own children only. Null when no check
    // box has this id.
    return findChild<QCheckBox*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// A check box with its setting's text; it stores false until a click or the refresh.
QCheckBox* CAdvancedTab::settingCheckBox(int id)
{
    // Creates the map entry as well: the constructor's loop over ticked connects just the boxes
    // registered here, and storedValue and store use at(), which throws for an id without an
    // entry.
    ticked[id] = false;
    return control(id, new RowCheckBox(QString::fromUtf8(settingOf(id).label), this));
}

SettingValue CAdvancedTab::storedValue(const Setting& setting)
{
    // Sliders are tested first, then the path, then the language; whatever is left must be a check
    // box. Numbers travel as double, which holds a slider's float exactly, and a tick as 1.0 or
    // 0.0.
    if (setting.slider)
        return static_cast<double>(slider(setting.controlId).value);
    if (setting.kind == SettingKind::Path)
        return keyboardPath;
    if (setting.controlId == OptionId::language)
        return static_cast<double>(language);
    return ticked.at(setting.controlId) ? 1.0 : 0.0;
}

void CAdvancedTab::store(const Setting& setting, const SettingValue& value)
{
    // Same order of cases as storedValue, so a value read there comes back to the same field. The
    // value must hold the type that fits the setting, text for a path and double for the rest, or
    // std::get throws. Nothing is sent.
    if (setting.slider)
        slider(setting.controlId).value = static_cast<float>(std::get<double>(value));
    else if (setting.kind == SettingKind::Path)
        keyboardPath = std::get<std::u16string>(value);
    else if (setting.controlId == OptionId::language)
        language = static_cast<int>(std::get<double>(value));
    else
        ticked.at(setting.controlId) = std::get<double>(value) != 0;
}

void CAdvancedTab::showKeyboardPath()
{
    const QString path = QString::fromStdU16String(keyboardPath);
    {
        // Rebuilding the list changes the text on the way: only the stored path may be sent.
        const QSignalBlocker blockList(keyboardList);
        // The line edit emits its own signals, so blocking the list alone would still let
        // textChanged overwrite keyboardPath while the list is cleared.
        const QSignalBlocker blockEdit(keyboardEdit);
        // Kept and put back before the signals return, so the final setText compares the stored
        // path with what the user last saw. Showing "/a" with "/b" stored reports one change; with
        // "/a" stored it reports none.
        const QString shown = keyboardEdit->text();
        keyboardList->clear();
        QStringList choices = installedKeyboards(keyboardFolders);
        // A stored path that is not among the keyboards found goes first, so it can still be
        // picked. An empty path adds no row.
        if (!path.isEmpty() && !choices.contains(path))
            choices.prepend(path);
        keyboardList->addItems(choices);
        keyboardEdit->setText(shown);
    }
    keyboardEdit->setText(path);
}

void CAdvancedTab::OnAutostartClicked()
{
    // The leading :: picks the free function, not this method. Its result is stored, not the box's
    // state, so the main window gets the outcome of the registration; hence the send comes after
    // it.
    ticked[OptionId::autostart] = ::OnAutostartClicked(autostartBox->isChecked(), platform);
    send(OptionId::autostart);
}

// The dialog belongs to the options window, so it stacks above it (and above the main
// window), and it blocks no event loop: head tracking and the physical-mouse pause go on.
void CAdvancedTab::OnBrowse()
{
    // Qt's own dialog, whose rows can be made tall; it opens where the current program is,
    // else in the home folder, not in whatever folder Tevrona was started from.
    const QFileInfo current(QString::fromStdU16String(keyboardPath));
    // A bare command name or an empty path is not absolute and leads to the home folder;
    // "/usr/bin/x" opens /usr/bin, even if x itself is gone.
    const bool known = current.isAbsolute() && current.dir().exists();
    auto* dialog = new QFileDialog(window(), QString(), known ? current.absolutePath() : QDir::homePath());
    // Comes before the other properties and the search for views below: a native dialog would have
    // no Qt views to make taller.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // A new dialog is made for each press and deletes itself when closed, so no pointer to it may
    // be kept.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (known && current.exists())
        dialog->selectFile(current.fileName());
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        makeRowsTall(view);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& chosen) {
        if (chosen.isEmpty())
            return;
        keyboardPath = chosen.toStdU16String();
        // No send here: putting the new path in the edit box emits textChanged, whose handler
        // sends it. Choosing the path already shown therefore sends nothing.
        showKeyboardPath();
    });
    // Returns at once; the choice arrives later through fileSelected, and cancelling leaves the
    // path as it was.
    dialog->open();
    dialog->raise();
}

void CAdvancedTab::OnAbout()
{
    // Made once and kept, since OK only hides it. Asking for window() at the press gives the
    // window the page sits in by then.
    if (!aboutDialog)
        aboutDialog = std::make_unique<AboutDialog>(window());
    aboutDialog->show();
    // The dialog may still be open behind another window from an earlier press, when show() alone
    // would change nothing.
    aboutDialog->raise();
    aboutDialog->activateWindow();
}

// The value must already be stored when this is called, because the call passes nothing but the
// id.
void CAdvancedTab::send(int id) { mainWindow.optionChanged(static_cast<std::uintptr_t>(id)); }
