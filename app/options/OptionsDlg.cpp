#include "OptionsDlg.h"

#include "CAdvancedTab.h"
#include "CMainTab.h"
#include "CaptionPointerWatch.h"
#include "MouseDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

enum class Page { Dialog, Main, Advanced };
enum class Kind { Label, Prefix };

struct TextTarget {
    int index;  // text index in languages.xml
    Page page;
    int id;     // the control, or for a prefix the slider
    Kind kind;
};

const TextTarget textTargets[] = {
    {1, Page::Dialog, 1002, Kind::Label},     {2, Page::Dialog, 2, Kind::Label},
    {3, Page::Main, 1088, Kind::Label},       {4, Page::Main, 1029, Kind::Prefix},
    {5, Page::Main, 1030, Kind::Prefix},      {6, Page::Main, 1031, Kind::Prefix},
    {7, Page::Main, 1032, Kind::Prefix},      {8, Page::Main, 1036, Kind::Prefix},
    {9, Page::Main, 1092, Kind::Label},       {10, Page::Main, 1038, Kind::Prefix},
    {11, Page::Main, 1039, Kind::Prefix},     {12, Page::Main, 1037, Kind::Prefix},
    {13, Page::Main, 1089, Kind::Label},      {14, Page::Main, 1033, Kind::Prefix},
    {15, Page::Main, 1050, Kind::Prefix},     {16, Page::Main, 1034, Kind::Prefix},
    {17, Page::Advanced, 1052, Kind::Label},  {18, Page::Advanced, 1085, Kind::Label},
    {19, Page::Advanced, 1054, Kind::Label},  {20, Page::Advanced, 1017, Kind::Label},
    {21, Page::Advanced, 1087, Kind::Label},  {22, Page::Advanced, 1083, Kind::Prefix},
    {23, Page::Advanced, 1057, Kind::Prefix}, {24, Page::Advanced, 1093, Kind::Label},
    {25, Page::Advanced, 1056, Kind::Prefix}, {26, Page::Advanced, 1090, Kind::Label},
    {27, Page::Advanced, 1060, Kind::Prefix}, {28, Page::Advanced, 1080, Kind::Prefix},
    {29, Page::Advanced, 1077, Kind::Prefix}, {30, Page::Advanced, 1095, Kind::Prefix},
    {31, Page::Advanced, 1091, Kind::Label},  {32, Page::Advanced, 1068, Kind::Label},
};

// Texts are shown as they are: no markup, no mnemonic.
void setPlainText(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(QString(text).replace('&', "&&"));
}

QPushButton* button(int id, const char* text, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QString::number(id));
    return pushButton;
}

}  // namespace

OptionsDlg::OptionsDlg(MessageSink mainWindow, MouseDialog& mouseDialog, Platform& platform, QWidget* parent)
    : QDialog(parent), mainWindow(std::move(mainWindow)), mouseDialog(mouseDialog),
      tabControl(new QTabWidget(this)),
      mainTab(new CMainTab(this->mainWindow)),
      advancedTab(new CAdvancedTab(this->mainWindow, platform)),
      okButton(button(1, "OK", this)),
      applyButton(button(1002, "Apply", this)),
      cancelButton(button(2, "Cancel", this))
{
    setWindowTitle("Options");
    tabControl->setObjectName("1038");
    tabControl->addTab(mainTab, "Main");
    tabControl->addTab(advancedTab, "Advanced");
    okButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabControl);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);  // the live values stay
    connect(applyButton, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(cancelButton, &QPushButton::clicked, this, &OptionsDlg::reject);
    captionWatch = new CaptionPointerWatch(this, mouseDialog.overOptionsCaption);
}

void OptionsDlg::applyLanguageTexts(const std::array<std::string, LanguageTable::textCount>& texts)
{
    for (const TextTarget& target : textTargets) {
        const QString text = QString::fromStdString(texts[target.index]);
        if (target.kind == Kind::Prefix) {
            OptionSlider& slider =
                target.page == Page::Main ? mainTab->slider(target.id) : advancedTab->slider(target.id);
            slider.prefix = text;
            continue;
        }
        QWidget* page = target.page == Page::Dialog ? static_cast<QWidget*>(this)
                        : target.page == Page::Main ? static_cast<QWidget*>(mainTab)
                                                    : static_cast<QWidget*>(advancedTab);
        setPlainText(page->findChild<QWidget*>(QString::number(target.id), Qt::FindDirectChildrenOnly), text);
    }
    // Compose the value labels again with the new prefixes.
    for (const auto& slider : mainTab->sliders)
        slider->showLabel();
    for (const auto& slider : advancedTab->sliders)
        slider->showLabel();
}

void OptionsDlg::reject()
{
    const OptionSnapshot& s = optionSnapshot;
    const std::pair<int, float> mainValues[] = {
        {1029, s.horSensitivity}, {1030, s.verSensitivity}, {1031, float(s.smilingTriggerAngle)},
        {1032, float(s.minNeighborsSmileDetector)}, {1033, s.dwellDisp}, {1034, s.dwellDuration},
        {1036, s.secQuickClick}, {1038, s.secSmile}, {1039, s.secOneClick}, {1037, s.secDoubleClick},
        {1050, s.secDwellStartTime}};
    for (const auto& [id, value] : mainValues)
        mainTab->slider(id).value = value;
    advancedTab->flip = s.flipCameraFlag;
    advancedTab->equalise = s.needEqualize;
    advancedTab->slider(1057).value = static_cast<float>(s.ewmaAlpha);
    advancedTab->slider(1056).value = s.velocitySlider;
    advancedTab->slider(1060).value = float(s.minFaceNeighbors);
    advancedTab->slider(1077).value = float(s.minCornersCount);
    advancedTab->slider(1095).value = float(s.faceFramesPosition);
    advancedTab->keyboardPath = s.editKeyboard;
    if (mainWindow)
        mainWindow(WM_APP_OPTION_CHANGED, 2);
    QDialog::reject();
}

void OptionsDlg::OnApply()
{
    if (mainWindow)
        mainWindow(WM_APP_OPTION_CHANGED, 1002);
}
