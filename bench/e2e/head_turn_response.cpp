// SPDX-License-Identifier: GPL-3.0-or-later
// How far Tevrona moves the pointer per degree of head turn, by the speed of the turn: the
// virtual user's head turns to and fro, open loop, at mean speeds from a slow look back to a
// quick turn, and the pointer's travel is read once it has stopped. Also the frames Tevrona
// took from the camera, so that runs beside a load (e.g. `stress-ng --cpu 2`) can be compared.
//
//   head_turn_response [--out FILE.md] [--turns N]
//
// The settings are the head-alone tests' (pointer speeds 2.1 across, 3.3 down; no clicks).

#include "Desktop.h"
#include "Tevrona.h"
#include "VirtualUser.h"
#include "Xvfb.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr double amplitude = 12;  // degrees, to and fro about the middle

int framesTaken(const std::filesystem::path& log)
{
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.starts_with("video0 frame ");
    return count;
}

// The pointer once it has not moved for a second (or after 5 s).
Point settledPointer(Desktop& desktop)
{
    Point last = desktop.pointer();
    auto stillSince = std::chrono::steady_clock::now();
    const auto end = stillSince + 5s;
    while (std::chrono::steady_clock::now() < end && std::chrono::steady_clock::now() - stillSince < 1s) {
        std::this_thread::sleep_for(30ms);
        const Point now = desktop.pointer();
        if (now != last)
            stillSince = std::chrono::steady_clock::now();
        last = now;
    }
    return last;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    int turns = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out")
            out = argv[i + 1];
        else if (option == "--turns")
            turns = std::stoi(argv[i + 1]);
    }
    Xvfb xvfb("1366x768x24");
    Tevrona tevrona(xvfb.display());
    VirtualUser user(xvfb.display(), tevrona.scratch());
    Desktop desktop(xvfb.display());
    tevrona.writeConfig(
        {{"detectDwellFlag", "0"}, {"detectSmileGeoFlag", "0"}, {"horSensitivity", "2.1"}, {"verSensitivity", "3.3"}});
    const std::filesystem::path cameraLog = tevrona.scratch() / "camera.log";
    tevrona.setEnv("LD_PRELOAD", TEVRONA_TESTCAM_LIBRARY);
    tevrona.setEnv("TESTCAM_VIDEO0", user.cameraSource());
    tevrona.setEnv("TESTCAM_LOG", cameraLog.string());
    tevrona.start({});
    if (!desktop.waitForWindow("Tevrona", 30s) || !eventually([&] { return desktop.follower().has_value(); }, 40s)) {
        std::cerr << "tevrona did not start tracking\n" << tevrona.output();
        return 1;
    }

    std::ostringstream table;
    table << "| mean speed (deg/s) | px per deg across | px per deg down | turns cut by an edge | frames/s taken |\n"
          << "|---:|---:|---:|---:|---:|\n";
    for (const double speed : {2.0, 4.0, 8.0, 16.0, 48.0}) {
        const double seconds = 2 * amplitude / speed;
        double sum[2] = {0, 0};
        int counted[2] = {0, 0}, cut = 0;
        const int framesBefore = framesTaken(cameraLog);
        const auto started = std::chrono::steady_clock::now();
        for (int axis = 0; axis < 2; ++axis) {
            user.turnHead(0, 0, seconds / 2);
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 2 + 0.3));
            for (int k = 0; k < 2 * turns; ++k) {
                const double to = (k % 2 == 0 ? amplitude : -amplitude);
                const Point before = settledPointer(desktop);
                user.turnHead(axis == 0 ? to : 0, axis == 1 ? to : 0, seconds);
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds + 0.3));
                const Point after = settledPointer(desktop);
                const Rect screen = desktop.screen();
                if (after.x <= 0 || after.y <= 0 || after.x >= screen.width - 1 || after.y >= screen.height - 1) {
                    ++cut;
                    continue;
                }
                // The first turn starts from the middle: half the amplitude.
                const double turned = k == 0 ? amplitude : 2 * amplitude;
                const double moved = axis == 0 ? after.x - before.x : after.y - before.y;
                sum[axis] += moved * (to > 0 ? 1 : -1) / turned;
                ++counted[axis];
            }
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char line[200];
        std::snprintf(line, sizeof line, "| %.0f | %.1f | %.1f | %d | %.1f |\n", speed,
                      counted[0] ? sum[0] / counted[0] : NAN, counted[1] ? sum[1] / counted[1] : NAN, cut,
                      (framesTaken(cameraLog) - framesBefore) / elapsed);
        table << line;
        std::cout << line << std::flush;
    }
    if (!out.empty())
        std::ofstream(out) << table.str();
    return 0;
}
