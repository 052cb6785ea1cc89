/*
 * Couples a Qt slider, which knows only whole positions, with a labelled value equal to position /
 * divisor. A move by the user and a position set by code both end in onPositionChanged, which
 * derives the value, rewrites the label and then notifies the main window. The value is therefore
 * already current when the message arrives.
 */
#include "OptionSlider.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

OptionSlider::OptionSlider(const SliderSpec& spec, const MessageSink& mainWindow, QWidget* parent)
    : spec(spec), label(new QLabel(parent)), slider(new QSlider(Qt::Horizontal, parent)),
      prefix(QString::fromUtf8(spec.prefix)), mainWindow(mainWindow)
{
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::number(spec.labelId));
    slider->setObjectName(QString::number(spec.id));
    slider->setRange(spec.minimum, spec.maximum);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    // Connected last, so that a position change made by setRange above does not reach the main
    // window.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this] { onPositionChanged(); });
}

void OptionSlider::showValue(double liveValue)
{
    // Truncation, but a value the slider itself produced (0.29f × 100 = 28.999999...) must
    // give back its own position, or opening the window would lower it by one step.
    const double tolerance = 1e-4;
    setPosition(static_cast<int>(liveValue * spec.divisor + tolerance));
}

void OptionSlider::setPosition(int position)
{
    {
        // setValue signals only when the position changes. With the signal blocked, the call below
        // runs exactly once either way.
        const QSignalBlocker blocker(slider);
        slider->setValue(position);
    }
    onPositionChanged();
}

void OptionSlider::showLabel()
{
    const QString number = spec.divisor == 1.0f
                               ? QString::asprintf("%.*i", spec.precision, static_cast<int>(value))
                               : QString::asprintf("%.*f", spec.precision, static_cast<double>(value));
    label->setText(prefix + number);
}

void OptionSlider::onPositionChanged()
{
    const float highest = static_cast<float>(spec.maximum) / spec.divisor;
    // lowest can lie above the first position: with minimum 1, divisor 100 and lowest 0.1,
    // position 1 gives 0.1, not 0.01.
    value = std::clamp(static_cast<float>(slider->value()) / spec.divisor, spec.lowest, highest);
    showLabel();
    if (mainWindow)
        mainWindow(WM_APP_OPTION_CHANGED, static_cast<std::uintptr_t>(spec.id));
}
