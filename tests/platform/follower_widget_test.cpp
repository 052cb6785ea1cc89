// SPDX-License-Identifier: GPL-3.0-or-later
// The follower window painted from the looks the click timing produces.
#include "platform/FollowerWidget.h"
#include "actuation/MouseDialog.h"
#include "platform/VirtualPlatform.h"

#include <QApplication>
#include <QEvent>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

int argc = 1;
char name[] = "follower_widget_tests";
char* argv[] = {name, nullptr};

class FollowerPaint : public ::testing::Test {
protected:
    static inline QApplication* app = nullptr;
    VirtualPlatform platform;
    MouseDialog dialog{platform};
    FollowerWidget widget;

    static void SetUpTestSuite()
    {
        if (!app)
            app = new QApplication(argc, argv);
    }
    // The window as the timing left it: its last look, rendered to an image.
    QImage rendered()
    {
        widget.show(platform.followerPaints.back());
        return widget.grab().toImage();
    }
    // The colour at radius 26 from the centre, at an angle clockwise from 3 o'clock.
    static QColor at(const QImage& image, double clockwiseDegrees)
    {
        const double a = clockwiseDegrees * std::numbers::pi / 180.0;
        return image.pixelColor(static_cast<int>(35 + 26 * std::cos(a)), static_cast<int>(35 + 26 * std::sin(a)));
    }
    void dwellProgress(double fraction)
    {
        dialog.updateProgress(fraction * dialog.dwellDuration, true, false);
        dialog.redraw();
    }
};

const QColor singleArmed(241, 79, 0);

// Which of the eight sectors (each 45°, clockwise from 3 o'clock) still shows the colour.
struct PieCase {
    double progress;
    std::vector<bool> coloured;
};

// Stable test names, not a byte dump.
void PrintTo(const PieCase& c, std::ostream* out) { *out << "progress " << c.progress; }

class PieAtProgress : public FollowerPaint, public ::testing::WithParamInterface<PieCase> {};

TEST_P(PieAtProgress, EmptiesClockwiseFromThreeOClock)
{
    dwellProgress(GetParam().progress);
    const QImage image = rendered();
    ASSERT_EQ(image.size(), QSize(70, 70));
    for (int sector = 0; sector < 8; ++sector) {
        const QColor seen = at(image, sector * 45 + 22.5);
        if (GetParam().coloured[sector])
            EXPECT_EQ(seen, singleArmed) << "sector " << sector;
        else
            EXPECT_NE(seen, singleArmed) << "sector " << sector;
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, PieAtProgress,
                         ::testing::Values(PieCase{0.0, {1, 1, 1, 1, 1, 1, 1, 1}},
                                           PieCase{0.25, {0, 0, 1, 1, 1, 1, 1, 1}},
                                           PieCase{0.5, {0, 0, 0, 0, 1, 1, 1, 1}}),
                         [](const auto& testCase) {
                             return "Percent" + std::to_string(std::lround(testCase.param.progress * 100));
                         });

TEST_F(FollowerPaint, EachStateHasItsColour)
{
    struct Case {
        ProgressState state;
        QColor colour;
    };
    for (const Case c : {Case{ProgressState::NoFace, {194, 194, 163}}, Case{ProgressState::Idle, {255, 255, 255}},
                         Case{ProgressState::Smiling, {0, 153, 0}}, Case{ProgressState::SingleArmed, {241, 79, 0}},
                         Case{ProgressState::DoubleArmed, {255, 79, 0}}, Case{ProgressState::Overtime, {241, 0, 0}}}) {
        if (c.state == ProgressState::NoFace)
            dialog.showNoFace();
        else if (c.state == ProgressState::Idle)
            dialog.showIdle();
        else {
            dialog.progressState = static_cast<int>(ProgressState::NoFace);
            dialog.clickType = c.state == ProgressState::DoubleArmed ? ClickType::Double : ClickType::Single;
            dialog.computeWindowEnds();
            dialog.smileLimit = dialog.doubleLimit;
            const double value = c.state == ProgressState::Smiling       ? 0.3
                                 : c.state == ProgressState::SingleArmed ? 1.0
                                 : c.state == ProgressState::DoubleArmed ? 2.0
                                                                         : 1.6;
            dialog.updateProgress(value, false, false);
            dialog.redraw();
        }
        EXPECT_EQ(static_cast<ProgressState>(dialog.progressState.load()), c.state);
        // Just before 3 o'clock: the last part of the disc to go.
        EXPECT_EQ(at(rendered(), 360 - 22.5), c.colour) << static_cast<int>(c.state);
    }
}

TEST_F(FollowerPaint, IdleAfterProgressShowsTheFullDiscAgain)
{
    dwellProgress(0.5);
    dialog.showIdle();
    const QImage image = rendered();
    for (int sector = 0; sector < 8; ++sector)
        EXPECT_EQ(at(image, sector * 45 + 22.5), QColor(255, 255, 255)) << sector;
}

// Paint events that reach a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The timing hands its look over at every frame; repainting an unchanged one lays out the
// emoji label and decodes its picture again each time.
TEST_F(FollowerPaint, TheSameLookAgainIsNotPaintedAgain)
{
    PaintCounter counter;
    widget.installEventFilter(&counter);
    widget.setVisible(true);
    QApplication::processEvents();
    dialog.showIdle();
    widget.show(platform.followerPaints.back());
    QApplication::processEvents();
    const int paintsOfIdle = counter.paints;
    ASSERT_GT(paintsOfIdle, 0);

    dialog.showIdle();
    widget.show(platform.followerPaints.back());
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, paintsOfIdle);

    dialog.showNoFace();
    widget.show(platform.followerPaints.back());
    QApplication::processEvents();
    EXPECT_GT(counter.paints, paintsOfIdle);
}

}  // namespace
