#include "CAdvancedTab.h"

#include "AboutDialog.h"
#include "Autostart.h"
#include "PageLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

template <class Widget>
Widget* control(int id, Widget* widget)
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

}  // namespace

CAdvancedTab::CAdvancedTab(const MessageSink& mainWindow, Platform& platform, QWidget* parent)
    : QWidget(parent),
      flipBox(control(1052, new QCheckBox("Flip mouse movement", this))),
      equaliseBox(control(1054, new QCheckBox("Equalize brightness", this))),
      autostartBox(control(1017, new QCheckBox("Autostart at login", this))),
      multithreadingBox(control(1093, new QCheckBox("Enable OpenCV multithreading", this))),
      soundBox(control(1085, new QCheckBox("Mouse click sound", this))),
      languageLabel(plainLabel(1087, "Language:", this)),
      languageList(control(1086, new QComboBox(this))),
      faceHeading(headingLabel(1090, "Face recognition", this)),
      keyboardLabel(plainLabel(1091, "Path to onscreen application", this)),
      browseButton(control(1096, new QPushButton("...", this))),
      keyboardEdit(control(1073, new QLineEdit(this))),
      resetButton(control(1068, new QPushButton("Reset to default settings", this))),
      aboutButton(control(1002, new QPushButton("About", this))),
      mainWindow(mainWindow),
      platform(platform)
{
    for (const SliderDefinition& definition : advancedPageSliders())
        sliders.push_back(std::make_unique<OptionSlider>(definition, mainWindow, this));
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
    for (int id : {1083, 1057, 1056})
        addSliderRow(page, slider(id));
    page->addWidget(faceHeading);
    auto* face = new QGridLayout;
    int row = 0;
    for (int id : {1060, 1080, 1077, 1095}) {
        face->addWidget(slider(id).label, row, 0);
        face->addWidget(slider(id).slider, row++, 1);
    }
    face->setColumnStretch(1, 1);
    page->addLayout(face);
    page->addWidget(keyboardLabel);
    auto* path = new QHBoxLayout;
    browseButton->setMaximumWidth(browseButton->fontMetrics().horizontalAdvance("...") * 4);
    path->addWidget(browseButton);
    path->addWidget(keyboardEdit, 1);
    page->addLayout(path);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton);
    buttons->addStretch();
    buttons->addWidget(aboutButton);
    page->addLayout(buttons);
    page->addStretch();

    connect(flipBox, &QCheckBox::clicked, this, [this] { onCheckBoxClicked(1052, flip, flipBox); });
    connect(equaliseBox, &QCheckBox::clicked, this, [this] { onCheckBoxClicked(1054, equalise, equaliseBox); });
    connect(soundBox, &QCheckBox::clicked, this, [this] { onCheckBoxClicked(1085, sound, soundBox); });
    connect(multithreadingBox, &QCheckBox::clicked, this,
            [this] { onCheckBoxClicked(1093, multithreading, multithreadingBox); });
    connect(autostartBox, &QCheckBox::clicked, this, [this] { OnAutostartClicked(); });
    connect(languageList, &QComboBox::activated, this, [this](int index) {
        language = index;
        send(1086);
    });
    connect(keyboardEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        keyboardPath = text.toStdU16String();
        send(1073);
    });
    connect(browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(resetButton, &QPushButton::clicked, this, [this] { send(1068); });
    connect(aboutButton, &QPushButton::clicked, this, [this] { OnAbout(); });
}

CAdvancedTab::~CAdvancedTab() = default;

OptionSlider& CAdvancedTab::slider(int id) { return findSlider(sliders, id); }

void CAdvancedTab::showKeyboardPath() { keyboardEdit->setText(QString::fromStdU16String(keyboardPath)); }

void CAdvancedTab::onCheckBoxClicked(int id, bool& stored, QCheckBox* box)
{
    stored = box->isChecked();
    send(id);
}

void CAdvancedTab::OnAutostartClicked()
{
    autostart = ::OnAutostartClicked(autostartBox->isChecked(), platform);
    send(1017);
}

// The dialog belongs to the options window, so it stacks above it (and above the main
// window), and it blocks no event loop: head tracking and the physical-mouse pause go on.
void CAdvancedTab::OnBrowse()
{
    auto* dialog = new QFileDialog(window());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& chosen) {
        if (chosen.isEmpty())
            return;
        keyboardPath = chosen.toStdU16String();
        showKeyboardPath();
    });
    dialog->open();
    dialog->raise();
}

void CAdvancedTab::OnAbout()
{
    if (!aboutDialog)
        aboutDialog = std::make_unique<AboutDialog>(window());
    aboutDialog->show();
    aboutDialog->raise();
    aboutDialog->activateWindow();
}

void CAdvancedTab::send(int id)
{
    if (mainWindow)
        mainWindow(WM_APP_OPTION_CHANGED, static_cast<std::uintptr_t>(id));
}
