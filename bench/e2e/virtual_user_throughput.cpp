// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual user's pointing throughput with Tevrona on the ISO 9241-9 multidirectional task:
// 13 square targets on a circle, selected in the across-the-circle order by dwelling, for two
// distances and two sizes. The real tevrona runs under an Xvfb of its own, watching the
// virtual user's face through the test camera; targets are windows of another program.
//
//   virtual_user_throughput [--out FILE.md] [--seed N] [--face N]
//
// Effective throughput as MacKenzie (2018) and ISO 9241-411 give it: per condition, the
// selection endpoints projected on the task axis give We = 4.133 SDx and De; IDe =
// log2(De / We + 1); TP = IDe / MT; the figure is the mean of the conditions' TP. MT runs
// from the previous selection's press to this one's, the dwell included; the same less the dwell
// time (set here) is given too, though it understates the movement: Tevrona's dwell starts while
// the last slow correction is still under way.

#include "Desktop.h"
#include "TargetClient.h"
#include "Tevrona.h"
#include "VirtualUser.h"
#include "Xvfb.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int targetCount = 13;
// Tevrona's default dwell: holding still this long starts it (secDwellStartTime), and the
// click comes after its own time (dwellDuration).
constexpr double dwellStartSeconds = 2.0;
constexpr double dwellDurationSeconds = 0.8;
constexpr double dwellSeconds = dwellStartSeconds + dwellDurationSeconds;

struct Condition {
    int distance;  // circle diameter, pixels
    int size;      // target side, pixels
    Point centre;  // the circle's
};

struct Selection {
    Point at;
    double seconds;  // since the previous selection
    bool hit;
    Point from, to;  // the task axis: previous and current target centres
    Point start;     // where the previous selection was made
};

Point targetCentre(const Condition& c, int k)
{
    const double angle = 2 * M_PI * k / targetCount - M_PI / 2;
    return {c.centre.x + static_cast<int>(std::lround(c.distance / 2.0 * std::cos(angle))),
            c.centre.y + static_cast<int>(std::lround(c.distance / 2.0 * std::sin(angle)))};
}

// The middle of the largest part of the screen left free by the window beside it.
Point middleBeside(Rect screen, Rect w)
{
    const Rect candidates[] = {{0, 0, w.x, screen.height},
                               {w.x + w.width, 0, screen.width - w.x - w.width, screen.height},
                               {0, 0, screen.width, w.y},
                               {0, w.y + w.height, screen.width, screen.height - w.y - w.height}};
    Rect best;
    for (const Rect& r : candidates)
        if (r.width * r.height > best.width * best.height)
            best = r;
    return best.centre();
}

// The across-the-circle order: each target opposite the one before.
int orderAt(int step) { return (step * (targetCount / 2 + 1)) % targetCount; }

struct Result {
    Condition condition;
    double id = 0, ide = 0, mt = 0, tp = 0, tpLessDwell = 0;
    int misses = 0, trials = 0;
};

Result measure(const Condition& c, Xvfb& xvfb, VirtualUser& user)
{
    std::vector<Target> targets;
    // A field under the circle catches the presses that miss every target.
    const int reach = c.distance / 2 + c.size + 40;
    targets.push_back({"field", {c.centre.x - reach, c.centre.y - reach, 2 * reach, 2 * reach}});
    for (int k = 0; k < targetCount; ++k) {
        const Point centre = targetCentre(c, k);
        targets.push_back({"t" + std::to_string(k), {centre.x - c.size / 2, centre.y - c.size / 2, c.size, c.size}});
    }
    TargetClient client(xvfb.display(), targets);
    std::vector<Selection> selections;
    size_t pressesSeen = 0;
    unsigned long lastTime = 0;
    Point lastAt;
    // The first selection only starts the clock; then a full round of the circle.
    for (int step = 0; step <= targetCount; ++step) {
        const int k = orderAt(step);
        user.pointAt(targets[k + 1].rect);
        std::optional<TargetEvent> press;
        eventually(
            [&] {
                const std::vector<TargetEvent> buttons = client.buttons();
                for (; pressesSeen < buttons.size(); ++pressesSeen)
                    if (buttons[pressesSeen].kind == "press") {
                        press = buttons[pressesSeen];
                        ++pressesSeen;
                        return true;
                    }
                return false;
            },
            60s);
        if (!press) {
            std::cerr << "no selection of target " << k << " in 60 s\n";
            continue;
        }
        if (step > 0)
            selections.push_back({press->at, (press->time - lastTime) / 1000.0,
                                  press->target == "t" + std::to_string(k), targetCentre(c, orderAt(step - 1)),
                                  targetCentre(c, k), lastAt});
        lastTime = press->time;
        lastAt = press->at;
    }
    Result r;
    r.condition = c;
    r.trials = static_cast<int>(selections.size());
    if (selections.size() < 2)
        return r;
    std::vector<double> dx, de;
    for (const Selection& s : selections) {
        const double ax = s.to.x - s.from.x, ay = s.to.y - s.from.y, length = std::hypot(ax, ay);
        const double along = ((s.at.x - s.to.x) * ax + (s.at.y - s.to.y) * ay) / length;
        const double startAlong = ((s.start.x - s.from.x) * ax + (s.start.y - s.from.y) * ay) / length;
        dx.push_back(along);
        de.push_back(length + along - startAlong);
        r.mt += s.seconds;
        r.misses += !s.hit;
    }
    r.mt /= selections.size();
    const double meanDx = std::accumulate(dx.begin(), dx.end(), 0.0) / dx.size();
    double var = 0;
    for (double d : dx)
        var += (d - meanDx) * (d - meanDx);
    const double we = 4.133 * std::sqrt(var / (dx.size() - 1));
    const double meanDe = std::accumulate(de.begin(), de.end(), 0.0) / de.size();
    r.id = std::log2(static_cast<double>(c.distance) / c.size + 1);
    r.ide = std::log2(meanDe / std::max(we, 1.0) + 1);
    r.tp = r.ide / r.mt;
    r.tpLessDwell = r.ide / (r.mt - dwellSeconds);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    unsigned seed = 1;
    int face = 0;  // the face simulator's
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out")
            out = argv[i + 1];
        else if (option == "--seed")
            seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
        else if (option == "--face")
            face = std::stoi(argv[i + 1]);
    }
    Xvfb xvfb("1920x1080x24");
    Tevrona tevrona(xvfb.display());
    // The user knows how long a dwell takes here, and never waits that long on a wrong spot.
    HumanModel model;
    model.dwellClickSeconds = dwellSeconds;
    VirtualUser user(xvfb.display(), tevrona.scratch(), model, seed, face);
    Desktop desktop(xvfb.display());
    // Tevrona's defaults but for dwell clicking, and the preview hidden so that the toolbar alone
    // stays above the targets.
    tevrona.writeConfig({{"detectDwellFlag", "1"},
                         {"detectSmileGeoFlag", "0"},
                         {"secDwellStartTime", std::to_string(dwellStartSeconds)},
                         {"dwellDuration", std::to_string(dwellDurationSeconds)},
                         {"showVideoFlag", "0"}});
    tevrona.setEnv("LD_PRELOAD", TEVRONA_TESTCAM_LIBRARY);
    tevrona.setEnv("TESTCAM_VIDEO0", user.cameraSource());
    tevrona.start({});
    if (!desktop.waitForWindow("Tevrona", 30s) || !eventually([&] { return desktop.follower().has_value(); }, 40s)) {
        std::cerr << "tevrona did not start tracking\n" << tevrona.output();
        return 1;
    }
    const std::optional<ScreenWindow> toolbar = desktop.window("Tevrona");
    const Point centre = middleBeside(desktop.screen(), toolbar ? toolbar->frame : Rect{});
    std::vector<Result> results;
    // Diameters that fit, with the larger targets, in the room under or beside the toolbar; on
    // the smaller circle the larger targets still do not overlap (13 of them need a diameter of
    // at least 13 / pi = 4.14 times their side).
    for (const auto& [distance, size] : {std::pair{210, 25}, {210, 50}, {420, 25}, {420, 50}})
        results.push_back(measure({distance, size, centre}, xvfb, user));

    std::ostringstream table;
    table << "| distance (px) | size (px) | ID (bits) | IDe (bits) | MT (s) | MT less the dwell (s) | misses | TP "
             "(bits/s) "
             "| TP less the dwell (bits/s) |\n"
          << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    double tpSum = 0, tpLessDwellSum = 0;
    int misses = 0, trials = 0;
    for (const Result& r : results) {
        char line[200];
        std::snprintf(line, sizeof line, "| %d | %d | %.2f | %.2f | %.2f | %.2f | %d of %d | %.2f | %.2f |\n",
                      r.condition.distance, r.condition.size, r.id, r.ide, r.mt, r.mt - dwellSeconds, r.misses,
                      r.trials, r.tp, r.tpLessDwell);
        table << line;
        tpSum += r.tp;
        tpLessDwellSum += r.tpLessDwell;
        misses += r.misses;
        trials += r.trials;
    }
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "\nEffective throughput %.2f bits/s (mean of the conditions; %.2f less the dwell); %d misses in %d "
                  "selections.\n",
                  tpSum / results.size(), tpLessDwellSum / results.size(), misses, trials);
    table << summary;
    std::cout << table.str();
    if (!out.empty())
        std::ofstream(out) << table.str();
    return 0;
}
