#pragma once
// One slider of an options page with its value label ("prefix" + value). Every change of
// position stores the bounded value, shows it and sends the slider's id to the main window.

#include "AppMessages.h"
#include "SliderTable.h"

#include <QString>

class QLabel;
class QSlider;
class QWidget;

class OptionSlider {
public:
    OptionSlider(const SliderDefinition& definition, const MessageSink& mainWindow, QWidget* parent);

    const SliderDefinition definition;
    QLabel* const label;
    QSlider* const slider;
    QString prefix;
    float value = 0;  // the stored value the main window reads when the id arrives

    // Moves the slider to the position of a live value (value × divisor, truncated) and
    // handles it as a change even when the position stays the same.
    void showValue(double liveValue);
    void setPosition(int position);
    // Composes the label from the prefix and the stored value.
    void showLabel();

private:
    void onPositionChanged();

    const MessageSink& mainWindow;
};
