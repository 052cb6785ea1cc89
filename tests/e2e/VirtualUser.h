// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A person who uses Tevrona by head alone, simulated: it sees where the pointer is (asking the
// X server, as an eye would see the screen), turns its rendered head towards its next target
// the way people move, and clicks by holding still or by smiling. Its face reaches Tevrona
// live through the test camera (TESTCAM_VIDEO0=cameraSource()). It finds targets as a test
// does, from window geometry and known layouts; it never moves a window or the pointer itself.

#include "Desktop.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// How the virtual user moves, with where each figure comes from (docs/virtual-user.md).
struct HumanModel {
    // Time from seeing where the pointer is to starting to move: simple visual reaction time,
    // about 200 ms in healthy adults (Welford 1980; Luce 1986).
    double reactionSeconds = 0.2;
    // Duration of one head turn of A degrees: A head movement's duration grows with its
    // amplitude, from about 0.25 s for small turns to 0.5-0.6 s for 40 degrees (Zangemeister,
    // Lehman & Stark 1981, the head movement "main sequence").
    double turnBaseSeconds = 0.25;
    double turnSecondsPerDegree = 0.008;
    // Each turn follows the minimum-jerk profile (Flash & Hogan 1985). The first, ballistic turn
    // aims a little short of the target (primary submovements undershoot, Elliott, Helsen &
    // Chua 2001) and its endpoint scatters in proportion to its size (impulse variability,
    // Schmidt et al. 1979); smaller corrective turns follow (Meyer et al. 1988).
    double aimFraction = 0.92;
    double endpointSpread = 0.06;  // standard deviation, share of the turn's amplitude
    // Physiological tremor: 8-12 Hz, of small amplitude (Elble & Koller 1990); here two
    // sines in that band, each of this amplitude in degrees of head turn.
    double tremorHz[2] = {8.7, 11.3};
    double tremorDegrees = 0.04;
    // Range of head turns held while working: well inside the neck's active range of about 70
    // degrees of rotation and 50-60 of flexion and extension each (Youdas et al. 1992), and
    // within the 25 degrees from upright that ergonomic guidance accepts for postures held at
    // work (ISO 11226:2000); round values.
    double yawLimitDegrees = 25;
    double pitchLimitDegrees = 20;
    // At the end of that range, with the pointer still short of its target, the user swings
    // quickly to the range's other end, where the screen's edge holds the pointer, and turns on
    // again: the head regains room as a mouse is lifted and set down. A modelling choice, not a
    // measured habit of head-pointer users (docs/virtual-user.md).
    // How long the head must hold still for a dwell click (the tests' shortest: 1.0 s before the
    // dwell starts, 0.8 s of it). A user who clicks by dwelling never waits this long on a wrong
    // spot for the pointer to settle: it moves on with a reaction time to spare.
    double dwellClickSeconds = 1.8;
    // A smile: rises, is held, relaxes (a posed smile's onset and offset take a few hundred
    // ms, Schmidt et al. 2006).
    double smileRiseSeconds = 0.3;
    double smileHoldSeconds = 1.2;
    // What the user believes at first: pointer pixels per degree of head turn; from every turn
    // it sees the result of, it learns the real gain and how it grows with a turn's size
    // (LearntGain.h), as people adapt to a new pointer's gain and acceleration.
    double guessedPixelsPerDegree[2] = {12, 10};
    // A target counts as reached when the pointer is this far inside its edges (share of its
    // half-size), as people aim for the middle.
    double aimInside = 0.5;
};

class VirtualUser {
public:
    // Renders its face (facesim face `face`, as wide as a user's at a desk) into a live frame
    // file in `folder`, and watches the pointer of X display `display`.
    VirtualUser(const std::string& display, const std::filesystem::path& folder, HumanModel model = {},
                unsigned seed = 1, int face = 0);
    ~VirtualUser();
    VirtualUser(const VirtualUser&) = delete;
    VirtualUser& operator=(const VirtualUser&) = delete;

    // The test camera's video name for this user's face: TESTCAM_VIDEO0=cameraSource().
    std::string cameraSource() const;

    // Starts looking at and steering to this target; the user stays on it, correcting any drift.
    void pointAt(Rect target);
    // Stops aiming: the head holds where it is.
    void rest();
    // The user sees the pointer resting inside its target and its head is still.
    bool resting() const;
    // Waits until resting() (or the timeout).
    bool waitUntilResting(std::chrono::milliseconds timeout) const;
    // One smile (rise, hold, relax) from now, the head held still.
    void smile();
    bool smiling() const;
    // Stops aiming and turns the head to this pose (degrees) in a minimum-jerk turn this long.
    void turnHead(double yaw, double pitch, double seconds);
    // Head turns started so far (first turns, corrections and turns asked for).
    int turnCount() const;

private:
    struct Motion;
    void run(std::chrono::steady_clock::time_point start);

    HumanModel model;
    std::filesystem::path framePath;
    std::string display;
    unsigned seed;
    int face;
    mutable std::mutex lock;
    std::optional<Rect> target;
    bool atTarget = false;
    bool smileWanted = false;
    struct HeadTurn {
        double yaw, pitch, seconds;
    };
    std::optional<HeadTurn> wantedTurn;
    int turns = 0;
    std::atomic<bool> stopping{false};
    std::unique_ptr<Motion> motion;
    std::thread worker;
};
