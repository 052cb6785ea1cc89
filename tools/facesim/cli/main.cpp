// SPDX-License-Identifier: GPL-3.0-or-later
// facesim: renders a scripted, smiling face to a video or image sequence.
#include "facesim/facesim.hpp"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

// Turns command-line options into pictures of a scripted face. The arguments are sorted into a map
// of valued options and three flags, and then one mode runs: the listing goes before the sheet,
// the sheet before the turn sheet, and rendering comes last. Rendering builds a script and its
// options, asks the simulator for the frames in index order and writes each to a video or to
// numbered images, with a line of ground truth beside it if wanted. Failures travel as exceptions
// to main, which prints the message with the usage and returns 1.
constexpr const char* usage =
    "usage:\n"
    "  facesim --list\n"
    "  facesim --face N (--script FILE | --builtin NAME) --out VIDEO.avi|PATTERN%04d.png\n"
    "          [--size WxH] [--fps F] [--width PX] [--seed S] [--no-noise] [--drift] [--truth FILE.csv]\n"
    "  facesim --sheet FILE.png\n"
    "  facesim --turn-sheet FILE.png\n"
    "  --width sets the face width at scale 1 (jaw to jaw, pixels), overriding the script's.\n"
    "  --truth writes per frame: index time shift_x shift_y scale roll smile visible face_width\n"
    "          then x y of landmarks 30, 48 and 54.\n";

void list()
{
    // The position in this list is the number that --face takes.
    const std::vector<facesim::FaceInfo> faces = facesim::faceList();
    std::cout << "faces:\n";
    for (size_t k = 0; k < faces.size(); ++k)
        std::cout << "  " << k << "  " << faces[k].name << "  " << faces[k].photo << "\n";
    std::cout << "built-in scripts:\n";
    for (const std::string& name : facesim::builtInScriptNames())
        std::cout << "  " << name << "\n";
}

// Neutral, shifted and turned, and smiling, side by side for the first faces.
void sheet(const std::string& path)
{
    constexpr int faces = 4;
    const cv::Size tile(320, 240);
    facesim::Script script;
    for (const auto& [time, shift, roll, smile] :
         {std::tuple{0.0, cv::Point2d(0, 0), 0.0, 0.0}, {1.0, {-140, -60}, 12.0, 0.0}, {2.0, {0, 0}, 0.0, 1.0}}) {
        facesim::Keyframe k;
        k.time = time;
        k.pose.shift = shift;
        k.pose.rollDeg = roll;
        k.pose.smile = smile;
        script.keyframes.push_back(k);
    }
    // Three poses across and four faces down, so 960 by 960 pixels.
    cv::Mat out(tile.height * faces, tile.width * 3, CV_8UC3);
    for (int face = 0; face < faces; ++face) {
        // At 1 frame per second frame n falls at n seconds, exactly on keyframe n, so column 1
        // shows the shifted and turned pose with nothing interpolated. Keyframe times and this
        // rate must change together.
        const facesim::Simulator sim(face, script, {640, 480}, 1.0);
        // Each target is a view into the sheet that already has the size and type resize produces,
        // so the pixels land in the sheet and not in a new buffer. 640x480 shrinks to 320x240,
        // exactly half.
        for (int column = 0; column < 3; ++column)
            cv::resize(sim.frame(column).image,
                       out(cv::Rect(column * tile.width, face * tile.height, tile.width, tile.height)), tile, 0, 0,
                       cv::INTER_AREA);
    }
    if (!cv::imwrite(path, out))
        throw std::runtime_error("cannot write " + path);
}

// Heads turned in depth: yaw from one side to the other, then the chin up and down, and a turn
// with a roll, close up on the face, for the first faces.
void turnSheet(const std::string& path)
{
    constexpr int faces = 3;
    const std::vector<std::tuple<double, double, double>> turns{{-30, 0, 0}, {-15, 0, 0}, {0, 0, 0},  {15, 0, 0},
                                                                {30, 0, 0},  {0, -15, 0}, {0, 15, 0}, {20, 10, 10}};
    facesim::Script script;
    for (size_t k = 0; k < turns.size(); ++k) {
        facesim::Keyframe key;
        // One second per turn, to match the 1 frame per second below: column 3 shows turns[3], a
        // yaw of 15, untouched by its neighbours.
        key.time = static_cast<double>(k);
        std::tie(key.pose.yawDeg, key.pose.pitchDeg, key.pose.rollDeg) = turns[k];
        script.keyframes.push_back(key);
    }
    // Must stay inside the 640x480 frame, or taking the view throws; it spans x 195 to 445 and y
    // 80 to 370.
    const cv::Rect closeUp(195, 80, 250, 290);
    const int columns = static_cast<int>(turns.size());
    cv::Mat out(closeUp.height * faces, closeUp.width * columns, CV_8UC3);
    for (int face = 0; face < faces; ++face) {
        const facesim::Simulator sim(face, script, {640, 480}, 1.0);
        for (int column = 0; column < columns; ++column) {
            // A header over the sheet's own pixels: copying and drawing into the tile change the
            // sheet itself.
            cv::Mat tile = out(cv::Rect(column * closeUp.width, face * closeUp.height, closeUp.width, closeUp.height));
            sim.frame(column).image(closeUp).copyTo(tile);
            // A column holds the same turn for every face, so the top row's labels serve the whole
            // sheet.
            if (face == 0) {
                const auto [yaw, pitch, roll] = turns[column];
                const std::string label = "yaw " + std::to_string(static_cast<int>(yaw)) + " pitch "
                                          + std::to_string(static_cast<int>(pitch))
                                          + (roll != 0 ? " roll " + std::to_string(static_cast<int>(roll)) : "");
                cv::putText(tile, label, {6, 18}, cv::FONT_HERSHEY_SIMPLEX, 0.45, cv::Scalar(255, 255, 255), 1,
                            cv::LINE_AA);
            }
        }
    }
    if (!cv::imwrite(path, out))
        throw std::runtime_error("cannot write " + path);
}

// The column order here is the one the usage text promises; change both together. The pose values
// are the scripted ones, while the face width and landmarks are measured in frame pixels.
void writeTruthLine(std::ostream& out, int index, const facesim::Frame& f)
{
    const facesim::Pose& p = f.truth.pose;
    char line[256];
    std::snprintf(line, sizeof line, "%d %.4f %.2f %.2f %.4f %.2f %.4f %d %.2f", index, f.time, p.shift.x, p.shift.y,
                  p.scale, p.rollDeg, p.smile, f.truth.visible ? 1 : 0, f.truth.faceWidth);
    out << line;
    // The buffer is used again for each point, so it has to be written out before the next one is
    // formatted.
    for (int k : {30, 48, 54}) {
        std::snprintf(line, sizeof line, " %.2f %.2f", f.truth.landmarks[k].x, f.truth.landmarks[k].y);
        out << line;
    }
    out << "\n";
}

int render(std::map<std::string, std::string>& args, bool noise, bool drift)
{
    // Equal counts mean that both script sources were given (1 and 1) or neither (0 and 0); only
    // exactly one of them passes.
    if (!args.count("--face") || !args.count("--out") || args.count("--script") == args.count("--builtin"))
        throw std::invalid_argument("need --face, --out and one of --script or --builtin");
    facesim::Script script =
        args.count("--script") ? facesim::loadScript(args["--script"]) : facesim::builtInScript(args["--builtin"]);
    // Applied after loading so that it replaces the script's own width. Text that is no number
    // makes stod throw, which main reports like any other error.
    if (args.count("--width"))
        script.faceWidth = std::stod(args["--width"]);
    facesim::RenderOptions options;
    // sscanf returns the number of fields it filled: 640x480 gives 2, while 640 alone gives 1 and
    // is refused.
    if (args.count("--size")
        && std::sscanf(args["--size"].c_str(), "%dx%d", &options.size.width, &options.size.height) != 2)
        throw std::invalid_argument("--size wants WxH");
    if (args.count("--fps"))
        options.fps = std::stod(args["--fps"]);
    if (args.count("--seed"))
        options.seed = static_cast<unsigned>(std::stoul(args["--seed"]));
    options.noise = noise;
    options.brightnessDrift = drift;
    const facesim::Simulator sim(std::stoi(args["--face"]), std::move(script), options);

    const std::string out = args["--out"];
    // Only a name longer than the ending itself counts as a video, so a bare .avi is taken as an
    // image pattern and then refused for lacking a percent sign.
    const bool video = out.size() > 4 && out.substr(out.size() - 4) == ".avi";
    cv::VideoWriter writer;
    // The writer is opened with the same size the simulator renders, since a video holds frames of
    // one size only.
    if (video && !writer.open(out, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), options.fps, options.size))
        throw std::runtime_error("cannot open video " + out);
    // Without a number in the name each frame would overwrite the one before.
    if (!video && out.find('%') == std::string::npos)
        throw std::invalid_argument("--out must end in .avi or hold a printf pattern such as frames/%04d.png");
    std::ofstream truth;
    // Opened before the first frame, so a bad path fails before time is spent on rendering.
    if (args.count("--truth")) {
        truth.open(args["--truth"]);
        if (!truth)
            throw std::runtime_error("cannot write " + args["--truth"]);
    }
    // The index names the image and starts the truth line, so the two can be matched afterwards.
    for (int i = 0; i < sim.frameCount(); ++i) {
        const facesim::Frame f = sim.frame(i);
        if (video) {
            writer.write(f.image);
        } else {
            char name[4096];
            std::snprintf(name, sizeof name, out.c_str(), i);
            if (!cv::imwrite(name, f.image))
                throw std::runtime_error(std::string("cannot write ") + name);
        }
        if (truth.is_open())
            writeTruthLine(truth, i, f);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Options that take the next argument as their value, whatever it looks like. One that stands
    // last has no value and ends in the unexpected argument error; one given twice keeps its later
    // value.
    const std::set<std::string> valueOptions{"--face",  "--script", "--builtin", "--out",   "--size",      "--fps",
                                             "--width", "--seed",   "--truth",   "--sheet", "--turn-sheet"};
    try {
        std::map<std::string, std::string> args;
        bool noise = true, drift = false, listing = false;
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--list")
                listing = true;
            else if (a == "--no-noise")
                noise = false;
            else if (a == "--drift")
                drift = true;
            else if (a == "--help" || a == "-h") {
                // Help ends the run at once, so arguments after it are not checked.
                std::cout << usage;
                return 0;
            } else if (valueOptions.count(a) && i + 1 < argc)
                args[a] = argv[++i];
            else
                throw std::invalid_argument("unexpected argument " + a);
        }
        if (listing) {
            list();
            return 0;
        }
        if (args.count("--sheet")) {
            sheet(args["--sheet"]);
            return 0;
        }
        if (args.count("--turn-sheet")) {
            turnSheet(args["--turn-sheet"]);
            return 0;
        }
        return render(args, noise, drift);
    } catch (const std::exception& e) {
        std::cerr << "facesim: " << e.what() << "\n" << usage;
        return 1;
    }
}
