// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualUser.h"

#include "LearntGain.h"
#include "LiveFrame.h"
#include "facesim/facesim.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <numbers>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double framesPerSecond = 30;
const cv::Size frameSize(640, 480);
// A user at a desk, as the other end-to-end videos show one.
constexpr double faceWidthPixels = 250;
// A turn this large always moves a tracked pointer; smaller ones may move it by nothing.
constexpr double clearTurnDegrees = 2.0;
// Head poses this close count as the same: at the end of the range, or back in the middle.
constexpr double poseToleranceDegrees = 0.75;
// The pointer counts as stopped when, over this long, or half as long again as the longest pause
// it has been seen to make while following a turn (but never so long that waiting would click by
// dwelling), it has stayed on average within stillPixels of one spot; a turn it did not follow
// at all is judged at the latest longestWaitSeconds plus that after it.
constexpr double settleSeconds = 0.4;
constexpr double pauseMargin = 1.5;
constexpr double longestWaitSeconds = 2.0;
constexpr double stillPixels = 2.0;
// A pointer that stutters (its frames come late) catches up with a jump; one that trembles about
// a spot moves a pixel or two. Only a pause that ends in such a jump is a stutter.
constexpr double catchUpPixels = 2 * stillPixels;

double minimumJerk(double tau)
{
    tau = std::clamp(tau, 0.0, 1.0);
    return tau * tau * tau * (10 - 15 * tau + 6 * tau * tau);
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

// What the user's head and eyes are doing; only the user's own thread touches it.
struct VirtualUser::Motion {
    struct Turn {
        double start = 0;
        double duration = 0;
        cv::Vec2d from, to;  // yaw, pitch in degrees
        Point pointerAtStart;
    };
    Turn turn;
    bool judged = true;       // the last turn's result has been seen
    bool unanswered = false;  // the pointer did not follow the last turn
    // Where and when the pointer was last seen to move, and the longest it has stood still
    // between two moves while following a turn: a pointer that stutters is watched longer.
    Point lastMove;
    double lastMoveTime = -1;
    double longestPause = 0;
    double longestSettle = 0;
    LearntGain gain;
    explicit Motion(cv::Vec2d guessedGain) : gain(guessedGain) {}
    std::deque<std::pair<double, Point>> seen;
    double smileStart = -1;
    std::optional<Rect> aimedAt;  // the target the user has noticed
    double noticedAt = 0;
    std::mt19937 random;
    double tremorPhase[4];

    cv::Vec2d head(double t) const
    {
        const double progress = turn.duration > 0 ? minimumJerk((t - turn.start) / turn.duration) : 1.0;
        return turn.from + (turn.to - turn.from) * progress;
    }
    bool turning(double t) const { return t < turn.start + turn.duration; }
    double settle() const { return std::min(std::max(settleSeconds, pauseMargin * longestPause), longestSettle); }
    // Notes a move of the pointer, and the pause before it if both ends followed this turn.
    void watch(double t, Point at)
    {
        const double step = std::hypot(at.x - lastMove.x, at.y - lastMove.y);
        if (step <= stillPixels)
            return;
        if (!judged && lastMoveTime >= turn.start && step > catchUpPixels)
            longestPause = std::max(longestPause, t - lastMoveTime);
        lastMove = at;
        lastMoveTime = t;
    }
    // Where the pointer was on average over the `seconds` up to time t, as the eye saw it: a
    // pointer that trembles is seen where it trembles about.
    Point meanPointer(double t, double seconds) const
    {
        const cv::Vec2d mean = meanSeen(t - seconds, t);
        return mean[0] < 0 ? pointerAt(t) : Point{int(std::lround(mean[0])), int(std::lround(mean[1]))};
    }
    // The pointer, as seen up to time t, has not moved on for this long: the later half of that
    // time shows it where the earlier half did, however it trembled about that spot.
    bool pointerStill(double t, double seconds) const
    {
        const cv::Vec2d earlier = meanSeen(t - seconds, t - seconds / 2), later = meanSeen(t - seconds / 2, t);
        return earlier[0] >= 0 && later[0] >= 0 && cv::norm(later - earlier) <= stillPixels;
    }
    // The mean of what was seen in (from, to]; -1, -1 when nothing was.
    cv::Vec2d meanSeen(double from, double to) const
    {
        cv::Vec2d sum(0, 0);
        int count = 0;
        for (const auto& [when, at] : seen)
            if (when > from && when <= to) {
                sum += cv::Vec2d(at.x, at.y);
                ++count;
            }
        return count > 0 ? sum / count : cv::Vec2d(-1, -1);
    }
    // Where the pointer was at time t, as the eye saw it then.
    Point pointerAt(double t) const
    {
        Point p = seen.front().second;
        for (const auto& [when, at] : seen)
            if (when <= t)
                p = at;
        return p;
    }
};

VirtualUser::VirtualUser(const std::string& display, const std::filesystem::path& folder, HumanModel model,
                         unsigned seed, int face)
    : model(model), framePath(folder / "virtual-user.frame"), display(display), seed(seed), face(face),
      motion(std::make_unique<Motion>(cv::Vec2d(model.guessedPixelsPerDegree[0], model.guessedPixelsPerDegree[1])))
{
    // The camera reads the file from its first look: it must hold a face before Tevrona starts.
    LiveFrameFile file = LiveFrameFile::create(framePath, frameSize);
    facesim::Script still = facesim::builtInScript("still:1");
    still.faceWidth = faceWidthPixels;
    file.publish(facesim::Simulator(face, still, frameSize, framesPerSecond).frame(0).image);
    motion->longestSettle = model.dwellClickSeconds - 2 * model.reactionSeconds;
    motion->random.seed(seed);
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    for (double& p : motion->tremorPhase)
        p = phase(motion->random);
    worker = std::thread([this, start = Clock::now()] { run(start); });
}

VirtualUser::~VirtualUser()
{
    stopping = true;
    worker.join();
}

std::string VirtualUser::cameraSource() const { return "live:" + framePath.string(); }

void VirtualUser::pointAt(Rect where)
{
    std::lock_guard guard(lock);
    target = where;
    atTarget = false;
}

void VirtualUser::rest()
{
    std::lock_guard guard(lock);
    target.reset();
    atTarget = false;
}

bool VirtualUser::resting() const
{
    std::lock_guard guard(lock);
    return atTarget;
}

bool VirtualUser::waitUntilResting(std::chrono::milliseconds timeout) const
{
    const auto end = Clock::now() + timeout;
    while (!resting()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void VirtualUser::smile()
{
    std::lock_guard guard(lock);
    smileWanted = true;
}

bool VirtualUser::smiling() const
{
    std::lock_guard guard(lock);
    return smileWanted;
}

void VirtualUser::turnHead(double yaw, double pitch, double seconds)
{
    std::lock_guard guard(lock);
    target.reset();
    wantedTurn = HeadTurn{yaw, pitch, seconds};
}

int VirtualUser::turnCount() const
{
    std::lock_guard guard(lock);
    return turns;
}

void VirtualUser::run(Clock::time_point start)
{
    Desktop eyes(display);
    const Rect screen = eyes.screen();
    facesim::Script still = facesim::builtInScript("still:1");
    still.faceWidth = faceWidthPixels;
    facesim::RenderOptions options;
    options.size = frameSize;
    options.fps = framesPerSecond;
    options.seed = seed;
    const facesim::Simulator renderer(face, still, options);
    LiveFrameFile camera = LiveFrameFile::open(framePath);
    Motion& m = *motion;
    const double smileLength = 2 * model.smileRiseSeconds + model.smileHoldSeconds;
    const bool trace = std::getenv("VIRTUAL_USER_TRACE") != nullptr;

    auto decide = [&](double t) {
        const double seenTime = t - model.reactionSeconds;
        const double turnEnd = m.turn.start + m.turn.duration;
        if (m.turning(t) || seenTime < turnEnd)
            return;  // still turning, or not yet seen the turn's end
        // A person watches the pointer until it has followed the turn and stopped (Tevrona shows
        // a turn some frames late) before judging where the turn took it.
        const Point seen = m.meanPointer(seenTime, settleSeconds);
        if (!m.judged) {
            const Point from = m.turn.pointerAtStart;
            const bool pointerMoved = std::hypot(seen.x - from.x, seen.y - from.y) > stillPixels;
            const bool followed = pointerMoved && m.pointerStill(seenTime, m.settle());
            // A pointer that moved but keeps trembling is judged before a dwell would click
            // where it is; one that has not moved at all (tracking not on yet) is given longer.
            const double longestWait = pointerMoved ? m.longestSettle : longestWaitSeconds + m.settle();
            if (!followed && seenTime < turnEnd + longestWait)
                return;
            m.judged = true;
            const cv::Vec2d turned = m.turn.to - m.turn.from;
            m.unanswered = !pointerMoved && cv::norm(turned) >= clearTurnDegrees;
            if (trace)
                std::fprintf(stderr,
                             "[user %.2f] judged (%s) %.2f s after the turn: moved %d,%d, now at %d,%d; waits %.2f s\n",
                             t,
                             followed       ? "settled"
                             : pointerMoved ? "still moving"
                             : m.unanswered ? "unanswered"
                                            : "too small to move it",
                             seenTime - turnEnd, seen.x - from.x, seen.y - from.y, m.pointerAt(t).x, m.pointerAt(t).y,
                             m.settle());
            const bool atEdge = seen.x <= 0 || seen.y <= 0 || seen.x >= screen.width - 1 || seen.y >= screen.height - 1;
            // A turn the pointer did not follow at all tells of tracking (off, or paused), not of
            // the gain.
            if (!m.unanswered)
                m.gain.learn(turned, cv::Vec2d(seen.x - from.x, seen.y - from.y), atEdge);
        }
        std::lock_guard guard(lock);
        if (smileWanted && m.smileStart < 0)
            m.smileStart = t;
        if (m.smileStart >= 0) {
            if (t < m.smileStart + smileLength)
                return;  // the head holds while smiling
            m.smileStart = -1;
            smileWanted = false;
        }
        if (wantedTurn) {
            // A turn asked for by name, not aimed: the pointer's answer teaches nothing.
            m.turn = {t, wantedTurn->seconds, m.turn.to, {wantedTurn->yaw, wantedTurn->pitch}, seen};
            wantedTurn.reset();
            m.judged = true;
            ++turns;
            return;
        }
        if (target != m.aimedAt) {
            m.aimedAt = target;  // a new target is seen, and a reaction time later acted on
            m.noticedAt = t;
        }
        if (t < m.noticedAt + model.reactionSeconds)
            return;
        // When the pointer did not follow the last turn (tracking is not on yet, or is paused),
        // the user looks back at the screen's middle and tries again from there, rather than
        // turning on to the end of its neck's range.
        const bool lookBack = m.unanswered && cv::norm(m.turn.to) > poseToleranceDegrees;
        cv::Vec2d aim = lookBack ? cv::Vec2d(0, 0) : m.turn.to;
        {
            if (!target) {
                atTarget = false;
                return;
            }
            const double insideX = target->width * model.aimInside / 2, insideY = target->height * model.aimInside / 2;
            const Point centre = target->centre();
            const bool inside = std::abs(seen.x - centre.x) <= insideX && std::abs(seen.y - centre.y) <= insideY;
            atTarget = inside;
            if (inside)
                return;  // holds still: a dwell, or waiting to smile
            const cv::Vec2d error(centre.x - seen.x, centre.y - seen.y);
            std::normal_distribution<double> scatter(0.0, model.endpointSpread);
            if (!lookBack) {
                const cv::Vec2d wanted = m.gain.turnFor(error * model.aimFraction);
                for (int axis = 0; axis < 2; ++axis)
                    aim[axis] += wanted[axis] * (1 + scatter(m.random));
            }
        }
        // A head turns no farther than its comfortable range. Already at the end of it, with the
        // pointer short of the target, the user swings quickly to the range's other end, where
        // the screen's edge holds the pointer, and turns on again from there: the head regains
        // room as a mouse is lifted and set down, without a slow turn that a dwell would take
        // for a head held still.
        const double limits[2] = {model.yawLimitDegrees, model.pitchLimitDegrees};
        bool swinging = false;
        for (int axis = 0; axis < 2; ++axis) {
            const bool atLimit = std::abs(m.turn.to[axis]) >= limits[axis] - poseToleranceDegrees;
            const bool beyond = std::abs(aim[axis]) > limits[axis] && aim[axis] * m.turn.to[axis] > 0;
            if (atLimit && beyond) {
                swinging = true;
                aim[axis] = -aim[axis];
            }
            aim[axis] = std::clamp(aim[axis], -limits[axis], limits[axis]);
        }
        const double amplitude = cv::norm(aim - m.turn.to);
        if (amplitude < 1e-3)
            return;
        m.turn = {t, model.turnBaseSeconds + model.turnSecondsPerDegree * amplitude, m.turn.to, aim, seen};
        m.judged = swinging;  // a swing to the edge is not aimed: it teaches no gain
        ++turns;
        if (trace)
            std::fprintf(stderr,
                         "[user %.2f] seen %d,%d target %d,%d %s %.1f,%.1f -> %.1f,%.1f believing %.1f,%.1f px/deg\n",
                         t, seen.x, seen.y, target ? target->centre().x : -1, target ? target->centre().y : -1,
                         swinging ? "swings to the edge" : "turn", m.turn.from[0], m.turn.from[1], aim[0], aim[1],
                         m.gain.perDegree(amplitude)[0], m.gain.perDegree(amplitude)[1]);
    };

    const double period = 1.0 / framesPerSecond;
    for (long index = 0; !stopping;) {
        const double t = secondsSince(start);
        m.seen.emplace_back(t, eyes.pointer());
        m.watch(t, m.seen.back().second);
        while (m.seen.size() > 2 && m.seen[1].first < t - model.reactionSeconds - m.settle() - 1)
            m.seen.pop_front();
        decide(t);

        facesim::Pose pose;
        const cv::Vec2d head = m.head(t);
        const double tremor = model.tremorDegrees;
        const double w0 = 2 * std::numbers::pi * model.tremorHz[0], w1 = 2 * std::numbers::pi * model.tremorHz[1];
        pose.yawDeg = head[0] + tremor * (std::sin(w0 * t + m.tremorPhase[0]) + std::sin(w1 * t + m.tremorPhase[1]));
        pose.pitchDeg = head[1] + tremor * (std::sin(w0 * t + m.tremorPhase[2]) + std::sin(w1 * t + m.tremorPhase[3]));
        if (m.smileStart >= 0) {
            const double s = t - m.smileStart;
            const double rise = model.smileRiseSeconds;
            pose.smile = s < rise ? minimumJerk(s / rise)
                         : s < rise + model.smileHoldSeconds
                             ? 1.0
                             : 1.0 - minimumJerk((s - rise - model.smileHoldSeconds) / rise);
        }
        camera.publish(renderer.frame(static_cast<int>(index % 100000), pose).image);

        // The next frame on the camera's beat; frames it was late for are not drawn.
        index = std::max(index + 1, static_cast<long>(secondsSince(start) / period) + 1);
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(index * period)));
    }
}
