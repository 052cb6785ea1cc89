#pragma once
// The options window's "Main" page: pointer speeds, smile thresholds, click timings and
// dwell parameters, each a slider whose stored value the main window reads.

#include "AppMessages.h"
#include "OptionSlider.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

class CMainTab : public QWidget {
public:
    explicit CMainTab(const MessageSink& mainWindow, QWidget* parent = nullptr);
    ~CMainTab() override;

    // The slider with this control id (1029-1034, 1036-1039, 1050).
    OptionSlider& slider(int id);

    // Group headings 1088, 1092, 1089.
    QLabel* speedHeading;
    QLabel* longClickHeading;
    QLabel* dwellHeading;

    std::vector<std::unique_ptr<OptionSlider>> sliders;  // in page order
};
