// SPDX-License-Identifier: GPL-3.0-or-later
// How well the pointer follows a head: the real engine with its three threads (frame step,
// face detector, cursor mover) on simulated faces seen through a noisy camera and an MJPG
// round trip, paced at 30 frames per second. Each case's pointer path is set against the
// path the same motion model gives when fed the simulator's ground truth.
//
//   tracking_quality [--faces 0,1] [--widths 100,150] [--motions still,slow] [--plot DIR]
//                    [--min-corners N] [--min-dist-ratio R] [--face-frames N]
//
// Prints one row per case (face × width × motion) and how many cases meet the goals.

#include "tests/support/EngineFixture.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Used to render the frames, to pace the run and to turn pixels per frame into seconds. The three
// must agree, or the speeds set in the motions no longer hold.
constexpr double fps = 30.0;
// The moving paths begin with a hold of this length, so no motion is lost while the engine is
// still finding the face.
constexpr double settleSeconds = 1.0;  // detection and the first point set; not judged
constexpr int jpegQuality = 80;

// A head path built from holds and straight moves at a set speed, in frame pixels.
class Path {
public:
    // The keyframe at time 0 anchors the path at shift (0, 0); each later call appends one or more
    // keyframes after it.
    explicit Path(double width)
    {
        script.faceWidth = width;
        add(0);
    }
    Path& hold(double seconds) { return add(time + seconds); }
    // The duration follows from the speed: 44 px at 1 px per frame is 44 frames, or 44 / 30 = 1.47
    // s. The speed must not be 0. The position is updated before add(), which writes it into the
    // new keyframe.
    Path& moveTo(double x, double y, double pixelsPerFrame)
    {
        const double distance = std::hypot(x - at.x, y - at.y);
        at = {x, y};
        return add(time + distance / pixelsPerFrame / fps);
    }
    // The time given is for one turn: 3 s and 2 turns make 96 short straight moves over 6 s.
    // Centre and start time are fixed before the loop because each step changes the current
    // position and time.
    Path& circle(double radius, double seconds, int turns)
    {
        // From the circle's leftmost point, clockwise on screen, back to it.
        const cv::Point2d centre = at + cv::Point2d(radius, 0);
        const int steps = 48 * turns;
        const double start = time;
        for (int i = 1; i <= steps; ++i) {
            // The angle starts at pi, the leftmost point. The first step makes the sine negative,
            // which is up on screen since y grows downwards, hence clockwise.
            const double angle = std::numbers::pi + 2 * std::numbers::pi * i / 48.0;
            at = centre + radius * cv::Point2d(std::cos(angle), std::sin(angle));
            add(start + seconds * turns * i / steps);
        }
        return *this;
    }
    facesim::Script script;

private:
    // Appends the current position at time t and makes t the path's end. Times must not go
    // backwards, which holds as long as durations are not negative.
    Path& add(double t)
    {
        time = t;
        facesim::Keyframe key;
        key.time = t;
        key.pose.shift = at;
        script.keyframes.push_back(key);
        return *this;
    }
    double time = 0;
    cv::Point2d at{0, 0};
};

// Amplitudes grow with the face, as a head turn of the same angle does; each motion ends
// where it began, so the pointer should come back too.
struct Motion {
    // The name is matched against --motions, printed in the table and used in the plot and trace
    // file names.
    const char* name;
    double speed;  // pixels per frame while moving, 0 for none
    bool vertical;
    std::function<facesim::Script(double width)> script;
};

// Each cycle goes right and back, with half a second of rest at both ends. For a 220 px face the
// slow motion covers 44 px at 1 px per frame, so one cycle takes 2 × 1.47 + 1 = 3.93 s.
facesim::Script sweeps(double width, double amplitude, double speed, int cycles)
{
    Path path(width);
    path.hold(settleSeconds);
    for (int i = 0; i < cycles; ++i)
        path.moveTo(amplitude, 0, speed).hold(0.5).moveTo(0, 0, speed).hold(0.5);
    return path.script;
}

// The list is built once and lives until the program ends. main keeps pointers to its elements, so
// it must stay one unchanging vector and not be returned by value.
const std::vector<Motion>& motions()
{
    static const std::vector<Motion> all = {
        {"still", 0, false, [](double w) { return Path(w).hold(10).script; }},
        {"slow", 1, false, [](double w) { return sweeps(w, 0.2 * w, 1, 2); }},
        {"moderate", 4, false, [](double w) { return sweeps(w, 0.25 * w, 4, 3); }},
        {"fast", 10, false, [](double w) { return sweeps(w, 0.15 * w, 10, 3); }},
        {"circle", 0, false,
         [](double w) {
             Path path(w);
             path.hold(settleSeconds).circle(0.1 * w, 3, 2).hold(0.5);
             return path.script;
         }},
        {"nods", 0, true,
         [](double w) {
             Path path(w);
             path.hold(settleSeconds);
             // The speed is derived so that each way takes 0.3 s, or 9 frames, at any face width:
             // for 220 px the depth is 13.2 px and the speed 1.47 px per frame.
             const double depth = 0.06 * w, speed = depth / (0.3 * fps);
             for (int i = 0; i < 4; ++i)
                 path.moveTo(0, depth, speed).moveTo(0, 0, speed).hold(0.3);
             return path.script;
         }},
    };
    return all;
}

// One frame of a case. The engine's pointer stands beside the model's, and the measured
// displacement beside the true one, so that a trace shows on which frame they part.
struct Sample {
    double time;
    ScreenPoint pointer, model;
    cv::Point2d truthStep;
    cv::Point2f measured;  // mean displacement of the contributing points
    int contributing, points;
    bool rebuildDue;
    cv::Rect faceRect;
};

struct Outcome {
    std::string face, motion;
    int width = 0;
    double motionShare = 0;        // frames after the first second that output motion
    double rebuildsPerMinute = 0;  // frames that began with a rebuild due
    double excursionRatio = 0;     // pointer against the ground-truth model
    double roundTripError = 0;     // end-to-start distance / the pointer's excursion
    double drift = 0;              // largest distance from the start, still face only
    double stepMedianMs = 0, stepP95Ms = 0;
    int facePixels = 0;    // median faceRect width the engine worked with
    int medianPoints = 0;  // median contributing points while tracking
    bool edge = false;     // some path touched the screen's edge
    std::vector<Sample> samples;
};

// Takes the values by copy because it sorts them. The index is cut down to a whole number and held
// to the last element: of 10 values, share 0.5 picks index 5, the upper of the middle two, and
// 0.95 picks index 9. No values give 0.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// The camera as a user's webcam delivers it: sensor noise, then MJPG compression.
std::vector<cv::Mat> cameraFrames(const facesim::Simulator& simulator, std::vector<facesim::Truth>& truths)
{
    std::vector<cv::Mat> frames;
    std::vector<uchar> jpeg;
    for (int i = 0; i < simulator.frameCount(); ++i) {
        facesim::Frame frame = simulator.frame(i);
        cv::imencode(".jpg", frame.image, jpeg, {cv::IMWRITE_JPEG_QUALITY, jpegQuality});
        frames.push_back(cv::imdecode(jpeg, cv::IMREAD_COLOR));
        // One truth is appended per frame, so truths[i] belongs to frames[i]; runCase relies on
        // the shared index. Moving it out is fine here, as the image has already been encoded.
        truths.push_back(std::move(frame.truth));
    }
    return frames;
}

double distance(ScreenPoint a, ScreenPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Options to try other values of the settings and limits that shape the point set.
struct Tuning {
    // An option left unset keeps the tracker's own default; only faceFrames has its default here.
    std::optional<int> minCornersCount;
    std::optional<double> minDistRatio;
    int faceFrames = 5;
    std::optional<float> largestPatch, smallestPatchShare, smallestPatch;
};

// Runs one case in real time. The engine's pointer and a second tracker, which gets only true
// motion, start from the same place and are sampled after each frame; the figures are then worked
// out from those samples.
Outcome runCase(int face, int width, const Motion& motion, const Tuning& tuning)
{
    Outcome out;
    out.face = facesim::faceList().at(face).name;
    out.motion = motion.name;
    out.width = width;

    facesim::RenderOptions options;
    options.fps = fps;
    // The seed depends on the face alone, so all widths and motions of a face share it.
    options.seed = 1 + static_cast<unsigned>(face);
    const facesim::Simulator simulator(face, motion.script(width), options);
    std::vector<facesim::Truth> truths;
    const FrameFolder folder(cameraFrames(simulator, truths));

    Engine engine;
    FaceTracker& tracker = engine.tracker;
    // The overrides go in before the engine starts, so no frame is processed with the defaults
    // first.
    if (tuning.minCornersCount)
        tracker.minCornersCount = *tuning.minCornersCount;
    if (tuning.minDistRatio)
        tracker.minDistRatio = *tuning.minDistRatio;
    if (tuning.largestPatch)
        tracker.largestPatch = *tuning.largestPatch;
    if (tuning.smallestPatch)
        tracker.smallestPatch = *tuning.smallestPatch;
    if (tuning.smallestPatchShare)
        tracker.smallestPatchShare = *tuning.smallestPatchShare;
    engine.start(folder.pattern());
    // Sideways motions go right, so they start on the left part of the screen.
    const ScreenPoint start{motion.vertical ? tracker.screenWidth / 2 : tracker.screenWidth / 4,
                            tracker.screenHeight / 2};
    // Set before the mover thread exists, so the run and the model begin at the same point.
    engine.platform.pointer = start;

    // The motion model alone, fed the true head motion and the face width the engine used.
    VirtualPlatform modelDesktop;
    // The model has a desktop of its own; on a shared one the two pointers would overwrite each
    // other.
    modelDesktop.pointer = start;
    FaceTracker model(modelDesktop);
    model.screenWidth = tracker.screenWidth;
    model.screenHeight = tracker.screenHeight;
    // This tracker is never started, so the state its motion step needs is set by hand: screen
    // size, filter constants, no pending first frame, and a target at the start point.
    model.stepXFilter.alpha = model.stepYFilter.alpha = model.ewmaAlpha;
    model.justInitialised = false;
    model.pointerTarget = ScreenPoint{start.x, start.y};

    const std::atomic<int> faceFrames{tuning.faceFrames};
    const std::atomic<bool> leftButtonDown{false};
    std::thread mover([&] { engine.mouseDialog.runCursorMover(tracker, leftButtonDown); });
    std::thread detector([&] { tracker.runFaceDetector(faceFrames); });

    std::vector<double> stepMs;
    std::vector<double> faceWidths, pointCounts;
    int judged = 0, moved = 0, rebuilds = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < folder.count; ++i) {
        // Each frame waits for its own time counted from t0, frame 30 for 1,000,000 µs. A slow
        // step therefore does not push all later frames back, as a fixed sleep after each step
        // would.
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(static_cast<long>(i * 1e6 / fps)));
        // Read before the frame step, since the step may rebuild the points and clear the flag.
        const bool rebuildDue = tracker.needReinit;
        const auto before = std::chrono::steady_clock::now();
        if (!tracker.processFrame())
            break;
        stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        // Head motion was measured unless the points were (re)built or none contributed; an
        // exact zero from a still head counts, the pointer rightly stays.
        const bool output = !rebuildDue && tracker.contributingCount > 0;
        // Counted from the first frame on, unlike the motion share, which leaves out the settling
        // second. The first building of the points is thus part of the rebuild rate.
        rebuilds += rebuildDue ? 1 : 0;
        cv::Rect faceRect;
        {
            // The detector thread works on the face rectangle too, so it is copied under the lock
            // and only the copy is used below.
            std::lock_guard guard(tracker.sharedLock);
            faceRect = tracker.faceRect;
        }
        const double time = i / fps;
        // At 30 frames a second the first judged frame is number 30.
        if (time >= settleSeconds) {
            ++judged;
            moved += output ? 1 : 0;
            faceWidths.push_back(faceRect.width);
            // Frames that began with a rebuild due are left out, so the median describes ordinary
            // tracking.
            if (!rebuildDue)
                pointCounts.push_back(tracker.contributingCount);
        }

        // The true step is the change of shift since the frame before; the first frame has none
        // and gets zero.
        const cv::Point2d truthStep = i > 0 ? truths[i].pose.shift - truths[i - 1].pose.shift : cv::Point2d();
        if (i > 0) {
            model.sumDx = static_cast<float>(truthStep.x);
            model.sumDy = static_cast<float>(truthStep.y);
            // With a count of 1 the sum is itself the mean displacement, so the true step goes
            // into the motion model unchanged.
            model.contributingCount = 1;
            // The model gets the rectangle the engine had on this frame, so a difference in the
            // detected face size does not count as a tracking error.
            model.faceRect = faceRect;
            model.outputMotion();
            // No cursor mover runs for the model, so its target is put on its desktop directly.
            modelDesktop.pointer = model.pointerTarget;
        }
        // Avoids a division by zero on frames where no point contributed.
        const float count = static_cast<float>(std::max(tracker.contributingCount, 1));
        out.samples.push_back({time,
                               engine.platform.pointerPosition(),
                               modelDesktop.pointer,
                               truthStep,
                               {tracker.sumDx / count, tracker.sumDy / count},
                               tracker.contributingCount,
                               static_cast<int>(tracker.points.size()),
                               rebuildDue,
                               faceRect});
    }
    // The last target reaches the pointer within one mover period.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // Read while the mover is still running. Clearing engineAlive before the wait could stop the
    // thread with the last target undelivered.
    const ScreenPoint end = engine.platform.pointerPosition();
    tracker.engineAlive = false;
    // Both threads hold references to locals of this function and must end before it returns;
    // destroying a thread that has not been joined would also end the program.
    mover.join();
    detector.join();
    // The last sample was taken before the mover had caught up, so it gets the settled position,
    // the same one the round-trip error uses.
    if (!out.samples.empty())
        out.samples.back().pointer = end;

    // Excursion is the largest distance from the start in any direction, so it serves sideways,
    // vertical and circular motions alike.
    double pointerExcursion = 0, modelExcursion = 0;
    for (const Sample& s : out.samples) {
        pointerExcursion = std::max(pointerExcursion, distance(s.pointer, start));
        modelExcursion = std::max(modelExcursion, distance(s.model, start));
        for (const ScreenPoint& p : {s.pointer, s.model})
            out.edge =
                out.edge || p.x <= 0 || p.y <= 0 || p.x >= tracker.screenWidth - 1 || p.y >= tracker.screenHeight - 1;
    }
    out.motionShare = judged > 0 ? static_cast<double>(moved) / judged : 0;
    // Five rebuilds in 300 frames are five in 10 s, or 30 per minute.
    out.rebuildsPerMinute = rebuilds * 60.0 / (static_cast<double>(folder.count) / fps);
    // The model does not move for a still face, so the ratio is reported as 0 instead of dividing
    // by zero.
    out.excursionRatio = modelExcursion > 0 ? pointerExcursion / modelExcursion : 0;
    // A pointer that went 200 px away and ended 30 px from its start gives 0.15. One that never
    // left the start gives 0.
    out.roundTripError = pointerExcursion > 0 ? distance(end, start) / pointerExcursion : 0;
    // Filled in for each motion, though only the still case prints and judges it.
    out.drift = pointerExcursion;
    out.stepMedianMs = percentile(stepMs, 0.5);
    out.stepP95Ms = percentile(stepMs, 0.95);
    out.facePixels = static_cast<int>(percentile(faceWidths, 0.5));
    out.medianPoints = static_cast<int>(percentile(pointCounts, 0.5));
    return out;
}

// Pointer and model along the motion's axis over time, as a PNG.
void plot(const Outcome& o, bool vertical, const std::filesystem::path& file)
{
    const cv::Size size(900, 420);
    const int left = 70, right = 20, top = 40, bottom = 50;
    cv::Mat image(size, CV_8UC3, cv::Scalar(255, 255, 255));
    auto axis = [&](const ScreenPoint& p) { return static_cast<double>(vertical ? p.y : p.x); };
    double low = 1e9, high = -1e9;
    for (const Sample& s : o.samples)
        for (const ScreenPoint& p : {s.pointer, s.model}) {
            low = std::min(low, axis(p));
            high = std::max(high, axis(p));
        }
    // A nearly still pointer gets a range of at least 20 px. This keeps the scale from dividing by
    // zero and from blowing one pixel of jitter up to the full height.
    if (high - low < 20) {
        low -= 10;
        high += 10;
    }
    // The lower bound keeps a case with a single frame at time 0 from dividing by zero.
    const double duration = std::max(o.samples.back().time, 1e-3);
    // Maps time and position into the 810 × 330 px plot area. Image rows grow downwards, so the
    // value is subtracted from the bottom: low lands on row 370 and high on row 40.
    auto at = [&](double t, double v) {
        return cv::Point(left + static_cast<int>((size.width - left - right) * t / duration),
                         size.height - bottom
                             - static_cast<int>((size.height - top - bottom) * (v - low) / (high - low)));
    };
    // OpenCV takes colours as blue, green, red, so (30, 140, 240) is orange.
    const cv::Scalar grey(160, 160, 160), black(0, 0, 0), blue(200, 90, 30), orange(30, 140, 240);
    cv::rectangle(image, at(0, high), at(duration, low), grey, 1);
    for (int tick = 0; tick <= static_cast<int>(duration); ++tick)
        cv::putText(image, std::to_string(tick), at(tick, low) + cv::Point(-4, 18), cv::FONT_HERSHEY_SIMPLEX, 0.4,
                    black);
    cv::putText(image, "seconds", at(duration, low) + cv::Point(-60, 38), cv::FONT_HERSHEY_SIMPLEX, 0.45, black);
    for (double v : {low, (low + high) / 2, high})
        cv::putText(image, std::to_string(static_cast<int>(v)), at(0, v) + cv::Point(-60, 5), cv::FONT_HERSHEY_SIMPLEX,
                    0.4, black);
    // The model is drawn first, so the pointer's line stays visible where the two overlap.
    for (const auto& [pick, colour] : {std::pair{0, orange}, std::pair{1, blue}}) {
        std::vector<cv::Point> line;
        for (const Sample& s : o.samples)
            line.push_back(at(s.time, axis(pick == 0 ? s.model : s.pointer)));
        cv::polylines(image, line, false, colour, 2, cv::LINE_AA);
    }
    const std::string title = o.face + ", " + std::to_string(o.width) + " px, " + o.motion + ": pointer "
                              + (vertical ? "y" : "x") + " (blue) and ground-truth model (orange)";
    cv::putText(image, title, {left, 25}, cv::FONT_HERSHEY_SIMPLEX, 0.5, black, 1, cv::LINE_AA);
    cv::imwrite(file.string(), image);
}

// One line per frame, for a closer look at a case.
void trace(const Outcome& o, const std::filesystem::path& file)
{
    FILE* out = std::fopen(file.string().c_str(), "w");
    // A file that cannot be opened only costs its trace; the run and its table go on.
    if (out == nullptr)
        return;
    // The columns must keep the order of the values printed per sample below.
    std::fprintf(out, "time,truth_dx,truth_dy,measured_dx,measured_dy,contributing,points,rebuild,face_x,face_y,face_w,"
                      "pointer_x,pointer_y,model_x,model_y\n");
    for (const Sample& s : o.samples)
        std::fprintf(out, "%.3f,%.2f,%.2f,%.2f,%.2f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", s.time, s.truthStep.x,
                     s.truthStep.y, s.measured.x, s.measured.y, s.contributing, s.points, s.rebuildDue ? 1 : 0,
                     s.faceRect.x, s.faceRect.y, s.faceRect.width, s.pointer.x, s.pointer.y, s.model.x, s.model.y);
    std::fclose(out);
}

// Empty items are dropped: "100,,150" gives two items and an empty text none.
std::vector<std::string> splitList(const char* text)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Rounds for display only. A share of 0.967 prints as "97 %" yet misses the 0.97 goal, which is
// tested on the exact value.
std::string percent(double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + " %"; }

std::string fixed(double value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> faces, widths = {100, 150, 220, 300};
    for (int i = 0; i < static_cast<int>(facesim::faceList().size()); ++i)
        faces.push_back(i);
    std::vector<const Motion*> chosen;
    for (const Motion& m : motions())
        chosen.push_back(&m);
    // Left empty, it means that no plots or traces are written.
    std::filesystem::path plotFolder;
    Tuning tuning;

    for (int i = 1; i < argc; ++i) {
        // An option given last without its value matches no branch below and ends in the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--faces") == 0 && hasValue) {
            // A list replaces the default instead of adding to it. Its order is kept, and an item
            // named twice runs twice.
            faces.clear();
            for (const std::string& f : splitList(argv[++i]))
                faces.push_back(std::stoi(f));
        } else if (std::strcmp(argv[i], "--widths") == 0 && hasValue) {
            widths.clear();
            for (const std::string& w : splitList(argv[++i]))
                widths.push_back(std::stoi(w));
        } else if (std::strcmp(argv[i], "--motions") == 0 && hasValue) {
            chosen.clear();
            for (const std::string& name : splitList(argv[++i])) {
                const auto found =
                    std::find_if(motions().begin(), motions().end(), [&](const Motion& m) { return name == m.name; });
                if (found == motions().end()) {
                    std::fprintf(stderr, "unknown motion %s\n", name.c_str());
                    return 2;
                }
                // Points into the static list, so it stays valid for the whole run.
                chosen.push_back(&*found);
            }
        } else if (std::strcmp(argv[i], "--min-corners") == 0 && hasValue) {
            tuning.minCornersCount = std::stoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--min-dist-ratio") == 0 && hasValue) {
            tuning.minDistRatio = std::stod(argv[++i]);
        } else if (std::strcmp(argv[i], "--largest-patch") == 0 && hasValue) {
            tuning.largestPatch = std::stof(argv[++i]);
        } else if (std::strcmp(argv[i], "--smallest-patch") == 0 && hasValue) {
            tuning.smallestPatch = std::stof(argv[++i]);
        } else if (std::strcmp(argv[i], "--smallest-patch-share") == 0 && hasValue) {
            tuning.smallestPatchShare = std::stof(argv[++i]);
        } else if (std::strcmp(argv[i], "--face-frames") == 0 && hasValue) {
            tuning.faceFrames = std::stoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--plot") == 0 && hasValue) {
            plotFolder = argv[++i];
            std::filesystem::create_directories(plotFolder);
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--faces 0,1,..] [--widths 100,150,..] [--motions still,slow,moderate,fast,circle,nods] "
                "[--plot DIR] [--min-corners N] [--min-dist-ratio R] [--face-frames N] [--largest-patch PX] "
                "[--smallest-patch-share S] [--smallest-patch PX]\n"
                "  --min-corners, --min-dist-ratio, --face-frames: other values of those settings\n"
                "  --largest-patch, --smallest-patch-share, --smallest-patch: other limits of a tracker's box\n"
                "  --plot DIR: a PNG of each case's path and a CSV of its frames\n",
                argv[0]);
            return 2;
        }
    }

    std::printf("| face | width | motion | motion frames | rebuilds/min | excursion vs model | round-trip error | "
                "still drift | step median | step p95 | faceRect | points | edge |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int slowCases = 0, slowMet = 0, fastCases = 0, fastMet = 0;
    std::vector<double> medians;
    for (int face : faces)
        for (int width : widths)
            for (const Motion* motion : chosen) {
                // The cases run one after another, each for as long as its path lasts; a still
                // case takes 10 s.
                const Outcome o = runCase(face, width, *motion, tuning);
                const bool still = std::strcmp(motion->name, "still") == 0;
                std::printf("| %s | %d | %s | %s | %.0f | %s | %s | %s | %.1f ms | %.1f ms | %d | %d | %s |\n",
                            o.face.c_str(), o.width, o.motion.c_str(), percent(o.motionShare).c_str(),
                            o.rebuildsPerMinute, still ? "" : percent(o.excursionRatio).c_str(),
                            still ? "" : percent(o.roundTripError).c_str(),
                            still ? (fixed(o.drift, 0) + " px").c_str() : "", o.stepMedianMs, o.stepP95Ms, o.facePixels,
                            o.medianPoints, o.edge ? "yes" : "");
                // Flushed per row, so finished cases show up at once even when the output goes to
                // a file or pipe.
                std::fflush(stdout);
                medians.push_back(o.stepMedianMs);
                // The circle and the nods carry speed 0 and so are judged here with the slow
                // motions. Their real speeds fit: at 300 px wide both move about 2 px per frame.
                if (motion->speed <= 4) {
                    ++slowCases;
                    // Both goals must hold: motion on at least 97 % of the judged frames, and a
                    // pointer that comes back, or for a still face never strays more than 3 px.
                    const bool met = o.motionShare >= 0.97 && (still ? o.drift <= 3 : o.roundTripError <= 0.15);
                    slowMet += met ? 1 : 0;
                } else {
                    // Of the listed motions only the fast one, at 10 px per frame, comes here. It
                    // is judged by how far the pointer gets, not by whether it returns.
                    ++fastCases;
                    fastMet += o.excursionRatio >= 0.7 ? 1 : 0;
                }
                if (!plotFolder.empty()) {
                    // For example, face 0 at 150 px in the slow motion gives 0-150-slow.png and
                    // 0-150-slow.csv.
                    const std::string name = std::to_string(face) + "-" + std::to_string(width) + "-" + motion->name;
                    plot(o, motion->vertical, plotFolder / (name + ".png"));
                    trace(o, plotFolder / (name + ".csv"));
                }
            }
    std::printf("\nUp to 4 px/frame: %d of %d cases with >= 97 %% motion frames and round trip <= 15 %% (drift <= 3 px "
                "when still).\n",
                slowMet, slowCases);
    std::printf("10 px/frame: %d of %d cases with an excursion >= 70 %% of the model's.\n", fastMet, fastCases);
    // This is a median of the cases' medians, so a long case weighs no more than a short one.
    std::printf("Frame step median over the cases: %.2f ms.\n", percentile(medians, 0.5));
    return 0;
}
