// SPDX-License-Identifier: GPL-3.0-or-later
// OpenCV before Xlib (through Tevrona.h): Xlib's macros break OpenCV's headers.
#include <opencv2/core/persistence.hpp>

#include "Tevrona.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Prepares, starts and observes one run of the program inside a scratch folder. The constructors
// choose where the executable and default.xml lie and build the environment; joinSession() and
// runAs() then change the environment or the user, which take effect at the next start because
// startCommand() copies them into the process. What the program did is read back from its output
// log, its message log and config.xml, afresh on each call.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr uid_t nobody = 65534;

}  // namespace

std::string video(const std::string& name)
{
    const fs::path path = fs::path(TEVRONA_E2E_VIDEO_DIR) / name;
    // Fails here with the path, rather than later as a camera that gives no pictures.
    if (!fs::exists(path))
        throw std::runtime_error("missing video " + path.string());
    return path.string();
}

Tevrona::Tevrona(const std::string& display, const fs::path& installRoot)
    : programFolder(installRoot / "usr/bin"), dataFolder(installRoot / "usr/share/tevrona")
{
    // The program's own folder below this one is not made here, so a run without writeConfig()
    // begins with no configuration.
    fs::create_directories(root.path() / "config");
    fs::create_directories(root.path() / "elsewhere");
    fs::create_directories(root.path() / "runtime");
    fs::permissions(root.path() / "runtime", fs::perms::owner_all);
    env = {{"DISPLAY", display},
           {"HOME", root.path().string()},
           {"XDG_CONFIG_HOME", (root.path() / "config").string()},
           {"XDG_RUNTIME_DIR", (root.path() / "runtime").string()},
           {"TEVRONA_MESSAGE_LOG", (root.path() / "messages.log").string()},
           {"QT_QPA_PLATFORM", "xcb"},
           // An X11 session, whatever the harness runs in.
           {"XDG_SESSION_TYPE", "x11"},
           {"WAYLAND_DISPLAY", ""},
           {"SDL_AUDIODRIVER", "dummy"}};
}

Tevrona::Tevrona(const std::string& display) : Tevrona(display, fs::path())
{
    // Replaces the paths the other constructor formed from an empty root; the environment it built
    // stays.
    programFolder = dataFolder = root.path() / "program";
    fs::create_directories(programFolder);
    // Copies, not links: the program finds its folder from its own path, and a run as
    // another user must be able to read everything here.
    for (const auto& entry : fs::directory_iterator(TEVRONA_PROGRAM_DIR)) {
        const fs::path name = entry.path().filename();
        const std::string ext = name.extension().string();
        // config.xml is left out so that settings saved in the build folder do not leak into the
        // test.
        if (name == "tevrona"
            || ((ext == ".xml" || ext == ".yaml" || ext == ".wav" || ext == ".html") && name != "config.xml"))
            fs::copy_file(entry.path(), programFolder / name);
    }
}

// Lets go of the process while its scratch folder still exists.
Tevrona::~Tevrona() { child.reset(); }

void Tevrona::writeConfig(const std::map<std::string, std::string>& values)
{
    // Starts from default.xml each time, so a second call drops the values set by the first.
    std::string text = readFile(dataFolder / "default.xml");
    for (const auto& [key, value] : values) {
        // With key "a" and value "5", <a>3</a> becomes <a>5</a>. Elements that have child elements
        // do not match. The key is used as a regular expression and the value goes in unescaped,
        // so both must be plain text.
        const std::regex element("<" + key + ">[^<]*</" + key + ">");
        const std::string replacement = "<" + key + ">" + value + "</" + key + ">";
        // A key that default.xml lacks is added just before the closing root tag. That tag must be
        // there: without it the insertion throws std::out_of_range.
        if (std::regex_search(text, element))
            text = std::regex_replace(text, element, replacement);
        else
            text.insert(text.find("</opencv_storage>"), replacement + "\n");
    }
    fs::create_directories(configFolder());
    std::ofstream(configFolder() / "config.xml") << text;
}

std::string Tevrona::configText() const { return readFile(configFolder() / "config.xml"); }

std::optional<double> Tevrona::configValue(const std::string& key) const
{
    cv::FileStorage file((configFolder() / "config.xml").string(), cv::FileStorage::READ);
    // An empty result means no file or no such key, which keeps both apart from a stored 0.
    if (!file.isOpened() || file[key].empty())
        return std::nullopt;
    return file[key].real();
}

// Meant for the copied program: with an install root, programFolder is the installation itself. A
// name that is not there is ignored.
void Tevrona::removeFile(const std::string& name) { fs::remove(programFolder / name); }

void Tevrona::makeConfigReadOnly()
{
    fs::create_directories(configFolder());
    // Without a config.xml, the folder's own permissions below are what keeps the program from
    // creating one.
    if (fs::exists(configFolder() / "config.xml"))
        fs::permissions(configFolder() / "config.xml",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(configFolder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root writes anywhere: then the program runs as nobody, which owns everything but the folder.
    if (geteuid() == 0)
        runAs(nobody);
}

void Tevrona::runAs(uid_t id)
{
    user = id;
    // Not recursive: the configuration folder inside "config" keeps its owner, so after
    // makeConfigReadOnly() the program, as another user, can neither write there nor restore the
    // permissions.
    for (const fs::path& path :
         {root.path(), root.path() / "config", root.path() / "elsewhere", root.path() / "runtime"})
        if (chown(path.c_str(), id, id) != 0)
            throw std::runtime_error("chown failed: " + path.string());
}

void Tevrona::joinSession(const WaylandSession& session)
{
    // The session's values replace those of the constructor, such as the X11 session type, where
    // the names are the same.
    for (const auto& [name, value] : session.clientEnvironment())
        env[name] = value;
    if (session.user())
        runAs(*session.user());
}

void Tevrona::start(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {(programFolder / "tevrona").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    startCommand(argv);
}

void Tevrona::startCommand(const std::vector<std::string>& argv)
{
    ProcessCommand command;
    command.argv = argv;
    command.env = env;
    command.workDir = root.path() / "elsewhere";  // as from a menu or at login: nothing of ours here
    command.output = root.path() / "output.log";
    command.user = user;
    // On a second call the new process is created before the assignment releases the previous one.
    child = std::make_unique<ChildProcess>(command);
}

std::string Tevrona::output() const { return readFile(root.path() / "output.log"); }

int Tevrona::printed(const std::string& text) const
{
    const std::string all = output();
    int count = 0;
    // Counts matches that do not overlap: "aa" occurs twice in "aaaa". The text must not be empty,
    // or the search would stay at the same place forever.
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++count;
    return count;
}

std::vector<std::string> Tevrona::messages() const
{
    std::vector<std::string> lines;
    std::istringstream text(readFile(root.path() / "messages.log"));
    for (std::string line; std::getline(text, line);) {
        // Each message takes one line of the log, with its line breaks written as a backslash and
        // an n. These are turned back here, so a two-line message is still one entry.
        for (std::size_t at = line.find("\\n"); at != std::string::npos; at = line.find("\\n", at + 1))
            line.replace(at, 2, "\n");
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::string> Tevrona::answerMessage(Desktop& desktop, std::chrono::milliseconds timeout)
{
    const auto box = desktop.waitForWindow("Tevrona", timeout, "DIALOG");
    if (!box)
        return std::nullopt;
    // Read before Return is pressed, so that a further box brought up by the answer cannot take
    // this one's place as the last message.
    const std::vector<std::string> shown = messages();  // logged before the box is shown
    desktop.focus(box->id);
    desktop.pressKey("Return");
    const auto gone = [&] {
        const auto now = desktop.window("Tevrona", "DIALOG");
        // Another box with the same title may follow at once; a different id means that this one
        // has closed.
        return !now || now->id != box->id;
    };
    if (!eventually(gone, std::chrono::seconds(5)))
        throw std::runtime_error("the message box did not close on Return");
    // An empty string tells of a box with nothing in the log, unlike the empty optional above,
    // which means that no box came.
    return shown.empty() ? std::string() : shown.back();
}
