// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/OptionsDlg.h"

#include "app/options/CAdvancedTab.h"
#include "app/options/CMainTab.h"
#include "app/options/CaptionPointerWatch.h"
#include "app/options/HeadTargets.h"
#include "actuation/MouseDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

enum class Page { Dialog, Main, Advanced };

// The texts of the controls that edit no setting; a setting's row names its control's text.
struct TextTarget {
    int index;  // text index in languages.xml
    Page page;
    int id;
};

namespace id = OptionId;

const TextTarget textTargets[] = {
    {1, Page::Dialog, id::apply},          {2, Page::Dialog, id::cancel},
    {3, Page::Main, id::speedHeading},     {9, Page::Main, id::longClickHeading},
    {13, Page::Main, id::dwellHeading},    {21, Page::Advanced, id::languageLabel},
    {26, Page::Advanced, id::faceHeading}, {31, Page::Advanced, id::keyboardLabel},
    {32, Page::Advanced, id::reset},
};

// Texts are shown as they are: no markup, no mnemonic.
void setPlainText(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(QString(text).replace('&', "&&"));
}

// A page that scrolls when the screen is too small for it, so that OK, Apply and Cancel
// stay on screen; as large as the whole page when there is room.
class PageScroll : public QScrollArea {
public:
    explicit PageScroll(QWidget* page)
    {
        setWidget(page);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QSize sizeHint() const override { return widget()->sizeHint() + QSize(scrollBarWidth(), 0); }
    // A few rows at least, and never narrower than the page.
    QSize minimumSizeHint() const override
    {
        return {widget()->minimumSizeHint().width() + scrollBarWidth(), headTarget * 4};
    }

private:
    int scrollBarWidth() const { return verticalScrollBar()->sizeHint().width(); }
};

QPushButton* button(int id, const char* text, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QString::number(id));
    return pushButton;
}

}  // namespace

OptionsDlg::OptionsDlg(OptionChanges& mainWindow, MouseDialog& mouseDialog, Platform& platform, QWidget* parent)
    : QDialog(parent), mainWindow(mainWindow), mouseDialog(mouseDialog), tabControl(new QTabWidget(this)),
      mainTab(new CMainTab(this->mainWindow)), advancedTab(new CAdvancedTab(this->mainWindow, platform)),
      okButton(button(OptionId::ok, "OK", this)), applyButton(button(OptionId::apply, "Apply", this)),
      cancelButton(button(OptionId::cancel, "Cancel", this))
{
    setWindowTitle("Options");
    setStyleSheet(headTargetStyleSheet());
    tabControl->setObjectName(QString::number(OptionId::tabs));
    tabControl->addTab(new PageScroll(mainTab), "Main");
    tabControl->addTab(new PageScroll(advancedTab), "Advanced");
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
    // The style sheet's sizes and spacings count from here on, so the window is placed at its
    // real size before it is first shown.
    ensurePolished();
    for (QLayout* pageLayout : findChildren<QLayout*>())
        pageLayout->invalidate();
}

void OptionsDlg::applyLanguageTexts(const std::vector<std::string>& texts)
{
    const auto pageWidget = [this](Page page) -> QWidget* {
        return page == Page::Dialog ? static_cast<QWidget*>(this)
               : page == Page::Main ? static_cast<QWidget*>(mainTab)
                                    : static_cast<QWidget*>(advancedTab);
    };
    const auto setText = [&](Page page, int id, int index) {
        setPlainText(pageWidget(page)->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly),
                     QString::fromStdString(texts[index]));
    };
    for (const TextTarget& target : textTargets)
        setText(target.page, target.id, target.index);
    // A slider's text is the prefix of its value label; any other control shows its text itself.
    for (const Setting& setting : settingsTable()) {
        if (setting.textId == 0)
            continue;
        const Page page = setting.page == OptionsPage::Main ? Page::Main : Page::Advanced;
        if (setting.slider)
            slider(setting).prefix = QString::fromStdString(texts[setting.textId]);
        else
            setText(page, setting.controlId, setting.textId);
    }
    // Compose the value labels again with the new prefixes.
    for (const auto& slider : mainTab->sliders)
        slider->showLabel();
    for (const auto& slider : advancedTab->sliders)
        slider->showLabel();
}

OptionSlider& OptionsDlg::slider(const Setting& setting)
{
    return setting.page == OptionsPage::Main ? mainTab->slider(setting.controlId)
                                             : advancedTab->slider(setting.controlId);
}

SettingValue OptionsDlg::storedValue(const Setting& setting)
{
    if (setting.page == OptionsPage::Main)
        return static_cast<double>(mainTab->slider(setting.controlId).value);
    return advancedTab->storedValue(setting);
}

void OptionsDlg::store(const Setting& setting, const SettingValue& value)
{
    if (setting.page == OptionsPage::Main)
        mainTab->slider(setting.controlId).value = static_cast<float>(std::get<double>(value));
    else
        advancedTab->store(setting, value);
}

// The pages store the snapshot again, so a repeated send restores nothing new.
void OptionsDlg::reject()
{
    for (const auto& [setting, value] : optionSnapshot.values) {
        if (const double* number = std::get_if<double>(&value))
            store(*setting, setting->toControl(*number));
        else
            store(*setting, value);
    }
    mainWindow.optionChanged(OptionId::cancel);
    QDialog::reject();
}

void OptionsDlg::OnApply() { mainWindow.optionChanged(OptionId::apply); }
