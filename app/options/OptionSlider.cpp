// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options/OptionSlider.h"

#include "app/options/HeadTargets.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {
QPushButton* stepButton(const QString& name, const char16_t* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf16(text), parent);
    button->setObjectName(name);
    button->setFixedSize(headTarget, headTarget);
    // In a dialog a push button is auto-default: with the focus, it would take Enter from the
    // default button.
    button->setAutoDefault(false);
    return button;
}
}  // namespace

// The setting must have a slider description, which is dereferenced here. The parent owns the
// widgets. The connections capture this object's address, so it must not move; the pages hold it
// through a unique_ptr, which keeps the address when their vector grows.
OptionSlider::OptionSlider(const Setting& setting, OptionChanges& mainWindow, QWidget* parent)
    : setting(setting), definition(*setting.slider), label(new QLabel(parent)),
      slider(new QSlider(Qt::Horizontal, parent)),
      stepDown(stepButton(QString::number(setting.controlId) + "-", u"\u2212", parent)),
      stepUp(stepButton(QString::number(setting.controlId) + "+", u"+", parent)),
      prefix(QString::fromUtf8(setting.label)), mainWindow(mainWindow)
{
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::number(definition.labelId));
    slider->setObjectName(QString::number(setting.controlId));
    slider->setRange(definition.minimum, definition.maximum);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    // Connected after setRange, since a minimum above 0 moves the position and would report a
    // change during construction.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this] { onPositionChanged(); });
    // Goes through the slider, so a step is handled like a drag; at the end of the range the
    // position stays and nothing is reported.
    QObject::connect(stepDown, &QPushButton::clicked, slider,
                     [this] { slider->triggerAction(QSlider::SliderSingleStepSub); });
    QObject::connect(stepUp, &QPushButton::clicked, slider,
                     [this] { slider->triggerAction(QSlider::SliderSingleStepAdd); });
}

void OptionSlider::showValue(double shownValue)
{
    // Truncation, but a value the slider itself produced (0.29f × 100 = 28.999999...) must
    // give back its own position, or opening the window would lower it by one step.
    const double tolerance = 1e-4;
    // 0.29f with divisor 100 gives 28.999999 + 0.0001, so position 29 instead of 28; 0.285 still
    // gives 28.
    setPosition(static_cast<int>(shownValue * definition.divisor + tolerance));
}

void OptionSlider::setPosition(int position)
{
    {
        // The slider signals only when its position changes. Blocking that and calling the handler
        // below gives exactly one report in both cases.
        const QSignalBlocker blocker(slider);
        slider->setValue(position);
    }
    onPositionChanged();
}

void OptionSlider::showLabel()
{
    // For an integer the precision is the least number of digits (2 shows 5 as 05); otherwise it
    // is the number of decimals.
    const QString number = definition.divisor == 1.0f
                               ? QString::asprintf("%.*i", definition.precision, static_cast<int>(value))
                               : QString::asprintf("%.*f", definition.precision, static_cast<double>(value));
    label->setText(prefix + number);
}

void OptionSlider::onPositionChanged()
{
    const float highest = static_cast<float>(definition.maximum) / definition.divisor;
    // The lower bound is separate from the slider's minimum: at position 0 with a lowest of 0.01,
    // the value is 0.01 though the handle stands at 0.
    value = std::clamp(static_cast<float>(slider->value()) / definition.divisor, definition.lowest, highest);
    showLabel();
    // Comes last, because the main window reads the value during this call.
    mainWindow.optionChanged(static_cast<std::uintptr_t>(setting.controlId));
}
