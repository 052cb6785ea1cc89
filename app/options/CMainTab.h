// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options window's "Main" page: pointer speeds, smile thresholds, click timings and
// dwell parameters, each a slider whose stored value the main window reads. The settings
// table describes each slider; the page places them.

#include "app/options/OptionChanges.h"
#include "app/options/OptionSlider.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

class CMainTab : public QWidget {
public:
    explicit CMainTab(OptionChanges& mainWindow, QWidget* parent = nullptr);
    ~CMainTab() override;

    // The slider with this control id (OptionId).
    OptionSlider& slider(int id);

    // Group headings.
    QLabel* speedHeading;
    QLabel* longClickHeading;
    QLabel* dwellHeading;

    std::vector<std::unique_ptr<OptionSlider>> sliders;  // in page order
};
