// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the real tevrona from outside, under an Xvfb of its own, with a paced 30 fps
// simulator camera, and writes the figures as Markdown.
//
//   e2e_figures [--out docs/performance.md] [--quiet-minutes 10]
//   e2e_figures --backends    (only the latency and CPU through each pointer backend, printed)

#include "facesim/facesim.hpp"

#include "Desktop.h"
#include "KWin.h"
#include "Mutter.h"
#include "tests/support/PacedCamera.h"
#include "TargetClient.h"
#include "Sway.h"
#include "Tevrona.h"
#include "WaylandTarget.h"
#include "Xvfb.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <optional>
#include <thread>

#include <linux/input-event-codes.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(std::min<double>(values.size() - 1, std::ceil(p * values.size()) - 1))];
}

// The program's CPU time so far in seconds (user + system), from /proc.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / sysconf(_SC_CLK_TCK);
}

// Peak resident memory in MB, from /proc.
double peakRssMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return NAN;
}

// Frames of a still face, for a camera that cycles through them.
std::vector<cv::Mat> stillFrames(int count, bool noise)
{
    facesim::RenderOptions options;
    options.noise = noise;
    facesim::Simulator sim(0, facesim::builtInScript("still:" + std::to_string(count / 30.0 + 1)), options);
    std::vector<cv::Mat> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(sim.frame(i).image);
    return frames;
}

// Frame-to-pointer latency through one pointer output, and the program's CPU meanwhile.
struct Latency {
    std::vector<double> ms;  // frame taken to pointer moved
    int missed = 0;          // jumps the pointer did not follow within a second
    double cpu = NAN;        // % of one core over the run
};

// The latency runs, one per pointer backend, taken one after another.
struct BackendRuns {
    Latency x11, wlroots, portal, kdePortal, uinput;
    std::string loadBefore, loadAfter;
};

struct Figures {
    std::vector<double> startup;  // seconds to the main window
    BackendRuns backends;
    double cpuDwell = NAN, cpuSmile = NAN, rss = NAN;
    double fpsDwell = NAN, fpsSmile = NAN;  // frames the program took per second
    std::vector<double> clickOffsets;       // pixels, pointer to landed dwell click
    int quietClicks = 0;
    double quietMinutes = 0;
    std::string loadBefore, loadAfter;
};

void measureStartup(Figures& f)
{
    Xvfb x;
    Desktop desktop(x.display());
    for (int run = 0; run < 5; ++run) {
        Tevrona tevrona(x.display());
        tevrona.writeConfig({});
        const auto start = Clock::now();
        tevrona.start({"--camera", "/dev/null"});
        if (!desktop.waitForWindow("Tevrona", 10s))
            throw std::runtime_error("no main window");
        f.startup.push_back(seconds(Clock::now() - start));
    }
}

// Tracking runs 11 s after launch; waits for the camera's first frame.
void waitForCamera(const PacedCamera& camera)
{
    const auto end = Clock::now() + 30s;
    while (camera.takenAt().empty())
        if (Clock::now() > end)
            throw std::runtime_error("tevrona never opened its camera");
        else
            std::this_thread::sleep_for(20ms);
}

// A still face that jumps 4 px sideways every second, without noise, so that the pointer
// moves only when a jump frame has been taken.
class JumpingHead {
public:
    static constexpr int period = 30, steps = 45;

    JumpingHead()
    {
        facesim::Script script;
        script.keyframes = {{0.0, {}}, {1.0, {}}};
        script.keyframes[1].pose.shift = {4, 0};
        facesim::RenderOptions options;
        options.noise = false;
        options.fps = 1.0;
        facesim::Simulator sim(0, script, options);
        poses[0] = sim.frame(0).image;
        poses[1] = sim.frame(1).image;
    }
    std::unique_ptr<PacedCamera> camera(const std::filesystem::path& pipe) const
    {
        return std::make_unique<PacedCamera>(
            pipe, [this](int i) { return poses[(i / period) % 2]; }, period * (steps + 3));
    }
    static Clock::duration length() { return std::chrono::seconds(steps + 2); }

    // moves: when the pointer came to a new place, in time order.
    static void measure(const PacedCamera& camera, const std::vector<Clock::time_point>& moves, Latency& latency)
    {
        const auto taken = camera.takenAt();
        for (int step = 3; step <= steps; ++step) {  // the first jumps fall in the face search
            // The first frame of the new pose that the program took (a late reader misses some).
            const auto jump =
                std::find_if(taken.begin(), taken.end(), [&](const auto& t) { return t.frame >= step * period; });
            if (jump == taken.end())
                break;
            const auto moved = std::find_if(moves.begin(), moves.end(), [&](auto at) { return at >= jump->at; });
            if (moved == moves.end() || *moved - jump->at >= 1s)
                ++latency.missed;
            else
                latency.ms.push_back(seconds(*moved - jump->at) * 1000.0);
        }
    }

private:
    cv::Mat poses[2];
};

// Through X: the pointer polled every millisecond.
void measureLatencyOnX11(Latency& latency)
{
    const JumpingHead head;
    Xvfb x;
    Desktop desktop(x.display());
    Tevrona tevrona(x.display());
    tevrona.writeConfig({});
    const auto camera = head.camera(tevrona.scratch() / "camera.y4m");
    tevrona.start({"--camera", camera->path()});
    waitForCamera(*camera);

    std::vector<Clock::time_point> moves;
    const auto start = Clock::now();
    const double cpuBefore = cpuSeconds(tevrona.process().pid());
    Point last = desktop.pointer();
    while (Clock::now() < start + JumpingHead::length()) {
        const Point now = desktop.pointer();
        if (!(now == last))
            moves.push_back(Clock::now());
        last = now;
        std::this_thread::sleep_for(1ms);
    }
    latency.cpu = 100.0 * (cpuSeconds(tevrona.process().pid()) - cpuBefore) / seconds(Clock::now() - start);
    JumpingHead::measure(*camera, moves, latency);
}

// The pointer events a native window covering the screen receives, stamped as they arrive. A
// step onto the place our follower window has just left reaches the window as a leave
// (Xwayland does not pass the follower's empty input shape on): that, too, is the pointer moving.
void measureThroughWaylandTarget(Tevrona& tevrona, const PacedCamera& camera, const WaylandTarget& target,
                                 Latency& latency)
{
    const auto start = Clock::now();
    const double cpuBefore = cpuSeconds(tevrona.process().pid());
    std::this_thread::sleep_for(JumpingHead::length());
    latency.cpu = 100.0 * (cpuSeconds(tevrona.process().pid()) - cpuBefore) / seconds(Clock::now() - start);
    std::vector<Clock::time_point> moves;
    for (const WaylandPointerEvent& e : target.events())
        if (e.kind == "motion" || e.kind == "enter" || e.kind == "leave")
            moves.push_back(e.at);
    JumpingHead::measure(camera, moves, latency);
}

// Through a compositor that gives Tevrona its pointer without asking: the wlroots virtual
// pointer on headless sway, or KDE's portal on headless KWin (it asks nothing of a program
// outside a sandbox). The target window opens over our windows, covering the screen.
void measureLatencyWithoutConsent(const WaylandSession& session, bool maximizedTarget, Latency& latency)
{
    const JumpingHead head;
    Tevrona tevrona(session.xDisplay());
    tevrona.writeConfig({});
    tevrona.joinSession(session);
    const auto camera = head.camera(tevrona.scratch() / "camera.y4m");
    tevrona.start({"--camera", camera->path()});
    waitForCamera(*camera);
    const WaylandTarget target(session, maximizedTarget);
    measureThroughWaylandTarget(tevrona, *camera, target, latency);
}

// Through the RemoteDesktop portal on headless mutter, its dialog answered at the desktop's
// keyboard as the end-to-end test does, the pointer first put at the lower left, clear of our
// windows and the dialog in the middle of the screen.
void measureLatencyOnPortal(Latency& latency)
{
    const JumpingHead head;
    Mutter mutter;
    Tevrona tevrona(mutter.xDisplay());
    tevrona.writeConfig({});
    const WaylandTarget target(mutter, true);
    mutter.answerWindow("Remote desktop", {"space", "Alt+s"}, std::pair{160, 680});
    tevrona.joinSession(mutter);
    const auto camera = head.camera(tevrona.scratch() / "camera.y4m");
    tevrona.start({"--camera", camera->path()});
    if (!mutter.answered(60s))
        throw std::runtime_error("the portal's dialog was not answered:\n" + mutter.output());
    waitForCamera(*camera);
    measureThroughWaylandTarget(tevrona, *camera, target, latency);
}

// Through uinput under Xvfb, the device being our stand-in for /dev/uinput (these machines
// have no uinput module): the move is the first ABS_X event of a new value written to the
// device, the log polled every millisecond. No pointer moves here; the kernel's and the
// desktop's part of a real device's delivery is not in this figure.
void measureLatencyOnUinput(Latency& latency)
{
    const JumpingHead head;
    Xvfb x;
    Tevrona tevrona(x.display());
    tevrona.writeConfig({});
    const std::filesystem::path device = tevrona.scratch() / "uinput.log";
    tevrona.setEnv("LD_PRELOAD", TEVRONA_TESTUINPUT_LIBRARY);
    tevrona.setEnv("TEVRONA_TEST_UINPUT", device.string());
    const auto camera = head.camera(tevrona.scratch() / "camera.y4m");
    tevrona.start({"--camera", camera->path(), "--pointer", "uinput"});
    waitForCamera(*camera);

    std::vector<Clock::time_point> moves;
    std::ifstream log(device);
    std::string pending;
    std::optional<int> lastX;
    const auto start = Clock::now();
    const double cpuBefore = cpuSeconds(tevrona.process().pid());
    while (Clock::now() < start + JumpingHead::length()) {
        log.clear();  // past the end until more is written
        for (char c; log.get(c);) {
            if (c != '\n') {
                pending += c;
                continue;
            }
            int type = 0, code = 0, value = 0;
            if (std::sscanf(pending.c_str(), "event %d %d %d", &type, &code, &value) == 3 && type == EV_ABS
                && code == ABS_X && value != lastX.value_or(value + 1)) {
                moves.push_back(Clock::now());
                lastX = value;
            }
            pending.clear();
        }
        std::this_thread::sleep_for(1ms);
    }
    latency.cpu = 100.0 * (cpuSeconds(tevrona.process().pid()) - cpuBefore) / seconds(Clock::now() - start);
    JumpingHead::measure(*camera, moves, latency);
}

// A still face with camera noise at 30 fps for the given time: CPU, peak memory, and the
// clicks a pad beside the main window received, with how far each landed from the pointer.
struct QuietRun {
    double cpu = NAN, rss = NAN, fps = NAN;
    std::vector<double> offsets;
    int clicks = 0;
};

QuietRun runStill(const std::map<std::string, std::string>& config, Clock::duration length,
                  const std::vector<cv::Mat>& frames)
{
    Xvfb x;
    Desktop desktop(x.display());
    Tevrona tevrona(x.display());
    tevrona.writeConfig(config);
    const int count = static_cast<int>(seconds(length) * 30) + 30 * 30;
    PacedCamera camera(
        tevrona.scratch() / "camera.y4m", [&](int i) { return frames[static_cast<size_t>(i) % frames.size()]; }, count);
    tevrona.start({"--camera", camera.path()});
    const auto window = desktop.waitForWindow("Tevrona", 15s);
    if (!window)
        throw std::runtime_error("no main window");
    const Rect pad{0, window->rect.y + window->rect.height, desktop.screen().width,
                   desktop.screen().height - window->rect.y - window->rect.height};
    TargetClient targets(x.display(), {{"pad", pad}});
    desktop.warpPointer(pad.centre());
    waitForCamera(camera);
    std::this_thread::sleep_for(3s);  // face found, points placed

    QuietRun run;
    const pid_t pid = tevrona.process().pid();
    const double cpuStart = cpuSeconds(pid);
    const size_t framesStart = camera.takenAt().size();
    const auto start = Clock::now();
    size_t seen = 0;
    while (Clock::now() - start < length) {
        const auto presses = targets.buttons();
        for (; seen < presses.size(); ++seen)
            if (presses[seen].kind == "press") {
                ++run.clicks;
                run.offsets.push_back(
                    std::hypot(presses[seen].at.x - desktop.pointer().x, presses[seen].at.y - desktop.pointer().y));
            }
        std::this_thread::sleep_for(10ms);
    }
    const double wall = seconds(Clock::now() - start);
    run.cpu = (cpuSeconds(pid) - cpuStart) / wall * 100.0;
    run.fps = static_cast<double>(camera.takenAt().size() - framesStart) / wall;
    run.rss = peakRssMb(pid);
    return run;
}

std::string format(double value, const char* unit, int decimals = 1)
{
    if (std::isnan(value))
        return "not measured";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
}

// The 1, 5 and 15 minute load averages: other work on the machine slows what is measured.
std::string loadAverage()
{
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + ", " + five + ", " + fifteen;
}

std::string machine()
{
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2) + ", " + std::to_string(std::thread::hardware_concurrency())
                   + " cores";
    return "unknown";
}

std::string latencyRow(const std::string& backend, const std::string& where, const Latency& latency)
{
    return "| " + backend + " | " + where + " | " + format(percentile(latency.ms, 0.5), " ms") + " | "
           + format(percentile(latency.ms, 0.95), " ms") + " | " + std::to_string(latency.ms.size()) + " ("
           + std::to_string(latency.missed) + ") | " + format(latency.cpu, " %") + " |\n";
}

void writeBackends(const BackendRuns& runs, std::ostream& out)
{
    out << "Through each pointer backend, one run after another (load average before: " << runs.loadBefore
        << "; after: " << runs.loadAfter << "):\n\n"
        << "| backend | desktop | latency, median | latency, p95 | head jumps (without a move) | CPU of tevrona |\n"
        << "|---|---|---|---|---|---|\n"
        << latencyRow("X11 (XTest)", "Xvfb", runs.x11)
        << latencyRow("wlroots virtual pointer", "headless sway", runs.wlroots)
        << latencyRow("RemoteDesktop portal", "headless mutter, xdg-desktop-portal-gnome", runs.portal)
        << latencyRow("RemoteDesktop portal", "headless KWin, xdg-desktop-portal-kde", runs.kdePortal)
        << latencyRow("uinput, to the device only", "Xvfb, stand-in /dev/uinput", runs.uinput) << "\n"
        << "- On sway, mutter and KWin a native Wayland window of ours covers the screen and the move is the first "
           "pointer event it receives (stamped on arrival, the same monotonic clock), so the compositor's "
           "delivery counts too; a step onto the place the follower window has just left reaches the window as "
           "the pointer leaving it, which counts as the move. On mutter the portal's dialog is answered at the "
           "desktop's keyboard first.\n"
        << "- uinput: these machines have no uinput module, so the move is the first new `ABS_X` written to the "
           "stand-in device (tools/testuinput), polled every millisecond: the kernel's and the desktop's part "
           "is not in it.\n"
        << "- CPU: user + system time of the process over the run divided by its wall time (the face jumping, "
           "no noise).\n";
}

std::string dateToday()
{
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return date;
}

void write(const Figures& f, std::ostream& out)
{
    const double startupMedian = percentile(f.startup, 0.5);
    const double offsetMax =
        f.clickOffsets.empty() ? NAN : *std::max_element(f.clickOffsets.begin(), f.clickOffsets.end());
    out << "# Performance\n\n"
        << "Measured on " << machine() << ", Debian 12, " << dateToday()
        << ", with the real `tevrona` under Xvfb (1280×800) and a simulator face as a paced 30 fps camera "
           "(a YUV4MPEG2 pipe), all from outside the process. Reproduce with:\n\n"
        << "    bash tools/e2e-figures.sh\n\n"
        << "Load average of the machine (1, 5, 15 min) before: " << f.loadBefore << "; after: " << f.loadAfter
        << ". Other work on the machine inflates the start-up time and can lower the frame rate.\n\n"
        << "| Figure | Goal | Measured |\n|---|---|---|\n"
        << "| frame-to-pointer latency, median | | " << format(percentile(f.backends.x11.ms, 0.5), " ms") << " |\n"
        << "| frame-to-pointer latency, p95 | ≤ 50 ms | " << format(percentile(f.backends.x11.ms, 0.95), " ms") << " ("
        << f.backends.x11.ms.size() << " head jumps, " << f.backends.x11.missed << " without pointer motion) |\n"
        << "| CPU, face in view, dwell clicking | ≤ 20 % of one core | " << format(f.cpuDwell, " %") << " at "
        << format(f.fpsDwell, " frames/s") << " |\n"
        << "| CPU, face in view, geometric smile | ≤ 25 % of one core | " << format(f.cpuSmile, " %") << " at "
        << format(f.fpsSmile, " frames/s") << " |\n"
        << "| peak resident memory | ≤ 250 MB | " << format(f.rss, " MB", 0) << " |\n"
        << "| start-up to the main window, median of " << f.startup.size() << " | ≤ 1.5 s | "
        << format(startupMedian, " s", 2) << " |\n"
        << "| dwell click accuracy, pointer to landed click, worst of " << f.clickOffsets.size() << " | | "
        << format(offsetMax, " px", 0) << " |\n"
        << "| false clicks, neutral face with camera noise, smile mode | 0 in 10 min | " << f.quietClicks << " in "
        << format(f.quietMinutes, " min") << " |\n\n"
        << "How each is taken:\n\n"
        << "- Latency: the face jumps 4 px sideways once a second (no noise, so the pointer is otherwise "
           "still). The camera pipe holds less than a frame, so a frame's write ends when tevrona has read it; "
           "the pointer is polled every millisecond and the latency is the time from that read to the first "
           "pointer move. It includes the cursor mover's 30 ms period. Through the other pointer backends: "
           "below.\n"
        << "- CPU: user + system time of the process over the measured run divided by its wall time, a "
           "neutral face with camera noise at 30 fps (dwell: 30 s; smile: the quiet run below).\n"
        << "- Peak memory: `VmHWM` of the process at the end of the geometric smile run.\n"
        << "- Start-up: from starting the process to its main window being mapped, with a `config.xml`.\n"
        << "- Dwell accuracy: each click a target window received, against the pointer position read when "
           "the click was seen.\n"
        << "- False clicks: clicks a target window received while the neutral face with camera noise "
           "(90 noisy frames, cycled) was in view with geometric smile clicking on.\n\n";
    writeBackends(f.backends, out);
}

BackendRuns measureBackends()
{
    BackendRuns runs;
    runs.loadBefore = loadAverage();
    std::cerr << "latency...\n";
    measureLatencyOnX11(runs.x11);
    std::cerr << "latency through the wlroots virtual pointer...\n";
    measureLatencyWithoutConsent(Sway(TargetPlace{0, 0, 1280, 800}), false, runs.wlroots);
    std::cerr << "latency through the RemoteDesktop portal on mutter...\n";
    measureLatencyOnPortal(runs.portal);
    std::cerr << "latency through the RemoteDesktop portal on KWin...\n";
    measureLatencyWithoutConsent(KWin(), true, runs.kdePortal);
    std::cerr << "latency through uinput...\n";
    measureLatencyOnUinput(runs.uinput);
    runs.loadAfter = loadAverage();
    return runs;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out = "docs/performance.md";
    double quietMinutes = 10;
    bool backendsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--backends")
            backendsOnly = true;
        else if (option == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (option == "--quiet-minutes" && i + 1 < argc)
            quietMinutes = std::stod(argv[++i]);
    }
    try {
        if (backendsOnly) {
            const BackendRuns runs = measureBackends();
            std::cout << "Measured on " << machine() << ", " << dateToday() << ".\n\n";
            writeBackends(runs, std::cout);
            return 0;
        }
        Figures f;
        f.loadBefore = loadAverage();
        std::cerr << "start-up...\n";
        measureStartup(f);
        f.backends = measureBackends();
        const std::vector<cv::Mat> noisy = stillFrames(90, true);
        std::cerr << "dwell run...\n";
        const QuietRun dwell = runStill({{"detectDwellFlag", "1"}, {"detectSmileGeoFlag", "0"}}, 30s, noisy);
        f.cpuDwell = dwell.cpu;
        f.fpsDwell = dwell.fps;
        f.clickOffsets = dwell.offsets;
        std::cerr << "smile run, " << quietMinutes << " min...\n";
        const QuietRun smile = runStill(
            {{"detectDwellFlag", "0"}, {"detectSmileGeoFlag", "1"}},
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(quietMinutes * 60)), noisy);
        f.cpuSmile = smile.cpu;
        f.fpsSmile = smile.fps;
        f.rss = std::max(dwell.rss, smile.rss);
        f.quietClicks = smile.clicks;
        f.quietMinutes = quietMinutes;
        f.loadAfter = loadAverage();
        std::ofstream file(out);
        write(f, file);
        write(f, std::cout);
    } catch (const std::exception& e) {
        std::cerr << "e2e_figures: " << e.what() << "\n";
        return 1;
    }
}
