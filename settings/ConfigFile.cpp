#include "ConfigFile.h"

#include "AtomicFile.h"
#include "FaceTracker.h"
#include "MainWindowSettings.h"
#include "MouseDialog.h"
#include "SafeParse.h"
#include "SliderTable.h"
#include "Utf.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

const char* const configName = "config.xml";
const char* const defaultName = "default.xml";

// The slider shows faceFrames + 1.
SliderRange faceFramesRange()
{
    const SliderRange positions = sliderRange(1095);
    return {positions.lowest - 1, positions.highest - 1};
}

// Reads keys from an opened file; a missing key reads as zero, false or empty. A value
// that is not a number of its key's type makes the whole file unusable: a first pass with
// store false only looks for one, so that such a file changes no setting.
class Reader {
public:
    Reader(const cv::FileStorage& storage, const std::string& text, bool readsWindowState, bool store)
        : readsWindowState(readsWindowState), storage(storage), text(text), store(store) {}

    const bool readsWindowState;  // needAutostart and langNum
    bool damaged = false;

    template <class Flag>
    void flag(const char* key, Flag& value)
    {
        if (const auto number = readInt(key))
            set(value, *number != 0);
    }
    template <class Integer>
    void integer(const char* key, Integer& value, std::optional<SliderRange> range = {})
    {
        if (const auto number = readInt(key))
            set(value, static_cast<int>(bounded(key, *number, range)));
    }
    void single(const char* key, float& value, SliderRange range)
    {
        if (const auto number = readReal(key, FLT_MAX))
            set(value, static_cast<float>(bounded(key, *number, range)));
    }
    void real(const char* key, double& value, SliderRange range)
    {
        if (const auto number = readReal(key, DBL_MAX))
            set(value, bounded(key, *number, range));
    }
    void clickType(const char* key, ClickType& value)
    {
        if (const auto number = readInt(key))
            set(value, static_cast<ClickType>(*number));
    }
    void path(const char* key, MainWindowSettings& window)
    {
        const cv::FileNode node = storage[key];
        if (!node.isNone() && !node.isString()) {
            damaged = true;
            return;
        }
        if (!store)
            return;
        cv::read(node, window.editKeyboardNarrow, std::string());
        window.editKeyboard = fromUtf8(window.editKeyboardNarrow);
    }

private:
    template <class Member, class Value>
    void set(Member& member, Value value)
    {
        if (store)
            member = value;
    }

    // An absent key keeps its zero: only values the file holds are bounded.
    double bounded(const char* key, double value, std::optional<SliderRange> range) const
    {
        if (!range || storage[key].isNone())
            return value;
        return std::clamp(value, range->lowest, range->highest);
    }

    // Nothing when the value is unusable.
    std::optional<int> readInt(const char* key)
    {
        const cv::FileNode node = storage[key];
        if (node.isNone())
            return 0;
        if (node.isInt() && intLiteralFits(key))
            return static_cast<int>(node);
        // A whole number written with a point (hand edited) is still a whole number.
        if (node.isReal()) {
            const double value = static_cast<double>(node);
            if (std::isfinite(value) && value >= INT_MIN && value <= INT_MAX)
                return cvRound(value);
        }
        damaged = true;
        return std::nullopt;
    }

    std::optional<double> readReal(const char* key, double largest)
    {
        const cv::FileNode node = storage[key];
        if (node.isNone())
            return 0.0;
        if (node.isInt() && intLiteralFits(key))
            return static_cast<double>(static_cast<int>(node));
        if (node.isReal()) {
            const double value = static_cast<double>(node);
            if (std::isfinite(value) && std::fabs(value) <= largest)
                return value;
        }
        damaged = true;
        return std::nullopt;
    }

    // The parser wraps whole numbers beyond 32 bits into range, so the text is checked:
    // "<key>99999999999999999999</key>" must not become -1.
    bool intLiteralFits(const char* key) const
    {
        const std::string open = std::string("<") + key + ">";
        const std::size_t start = text.find(open);
        if (start == std::string::npos)
            return true;  // not in the plain element form; the parsed value stands
        const char* literal = text.c_str() + start + open.size();
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(literal, &end, 0);
        return errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
    }

    const cv::FileStorage& storage;
    const std::string& text;
    const bool store;
};

class Writer {
public:
    explicit Writer(cv::FileStorage& storage) : storage(storage) {}

    const bool readsWindowState = true;  // the file holds every key

    void flag(const char* key, bool value) { storage << key << (value ? 1 : 0); }
    void integer(const char* key, int value, std::optional<SliderRange> = {}) { storage << key << value; }
    void single(const char* key, float value, SliderRange) { storage << key << value; }
    void real(const char* key, double value, SliderRange) { storage << key << value; }
    void clickType(const char* key, ClickType& value)
    {
        // A drag half done at exit cannot be resumed: the next run starts on Single.
        if (value == ClickType::Drag)
            value = ClickType::Single;
        storage << key << static_cast<int>(value);
    }
    void path(const char* key, MainWindowSettings& window)
    {
        window.editKeyboardNarrow = toUtf8(window.editKeyboard);
        storage << key << window.editKeyboardNarrow;
    }

private:
    cv::FileStorage& storage;
};

// The settings table, in file order; the same list drives reading and writing.
// The settings table, in file order; the same list drives reading and writing. Values
// with a slider are bounded on reading as the slider bounds them.
template <class Io>
void exchange(Io& io, FaceTracker& t, MouseDialog& m, MainWindowSettings& w)
{
    io.flag("detectSmileGeoFlag", t.detectSmileGeoFlag);
    io.flag("detectSmileAIFlag", t.detectSmileAIFlag);
    io.flag("detectDwellFlag", t.detectDwellFlag);
    io.clickType("mouseClick", m.clickType);
    io.flag("isQuickClick", t.isQuickClick);
    io.single("horSensitivity", t.horSensitivity, sliderRange(1029));
    io.single("verSensitivity", t.verSensitivity, sliderRange(1030));
    io.integer("smilingTriggerAngle", t.smilingTriggerAngle, sliderRange(1031));
    io.integer("minNeighborsSmileDetector", t.minNeighborsSmileDetector, sliderRange(1032));
    io.single("dwellDisp", m.dwellDisp, sliderRange(1033));
    io.single("dwellDuration", m.dwellDuration, sliderRange(1034));
    io.single("secQuickClick", m.secQuickClick, sliderRange(1036));
    io.single("secSmile", m.secSmile, sliderRange(1038));
    io.single("secOneClick", m.secOneClick, sliderRange(1039));
    io.single("secDoubleClick", m.secDoubleClick, sliderRange(1037));
    io.single("secDwellStartTime", m.secDwellStartTime, sliderRange(1050));
    io.flag("flipCameraFlag", t.flipCameraFlag);
    io.flag("showVideoFlag", t.showVideoFlag);
    io.real("ewmaAlpha", t.ewmaAlpha, sliderRange(1057));
    io.single("velocitySlider", t.velocitySlider, sliderRange(1056));
    io.integer("minFaceNeighbors", t.minFaceNeighbors, sliderRange(1060));
    io.path("editKeyboard", w);
    io.flag("needEqualize", t.needEqualize);
    if (io.readsWindowState)
        io.flag("needAutostart", w.needAutostart);
    io.real("minDistRatio", t.minDistRatio, sliderRange(1080));
    io.integer("minCornersCount", t.minCornersCount, sliderRange(1077));
    io.integer("faceFrames", w.faceFrames, faceFramesRange());
    io.single("pauseTime", w.pauseTime, sliderRange(1083));
    io.flag("needSound", m.needSound);
    if (io.readsWindowState)
        io.integer("langNum", w.langNum);
    io.flag("enableMultithreading", w.enableMultithreading);
}

// The whole file, or nothing when it is not a regular file (a folder, a pipe that would
// block) or cannot be read.
std::optional<std::string> readText(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad() || !file.is_open())
        return std::nullopt;
    return text;
}

// Moves a damaged config.xml aside as config.xml.bad, or config.xml.1.bad, .2.bad ... when
// earlier ones exist: each may hold settings the user wants back. The name of the copy.
std::optional<std::string> keepAside(const std::string& path)
{
    for (int number = 0; number < 1000; ++number) {
        const std::string copy = path + (number ? "." + std::to_string(number) : std::string()) + ".bad";
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0)
            return copy;
        // A file system without the no-replace rename: look first, then rename.
        if (errno == EINVAL && !std::filesystem::exists(copy) && std::rename(path.c_str(), copy.c_str()) == 0)
            return copy;
        if (errno != EEXIST && errno != EINVAL)
            return std::nullopt;
    }
    return std::nullopt;
}

void load(FaceTracker& t, MouseDialog& m, MainWindowSettings& w, const std::string& folder,
          Platform& platform, const char* name, bool readsWindowState, const std::string& failure)
{
    // A linked config.xml is the file it links to: a damaged one is kept beside that file.
    const std::string path = followLinks(folder + name);
    const std::optional<std::string> text = readText(path);
    bool parseFailed = text && !safeToParseText(*text);
    try {
        if (text && !parseFailed) {
            cv::FileStorage storage(path, cv::FileStorage::READ);
            if (storage.isOpened()) {
                Reader check(storage, *text, readsWindowState, false);
                exchange(check, t, m, w);
                if (!check.damaged) {
                    Reader reader(storage, *text, readsWindowState, true);
                    exchange(reader, t, m, w);
                    return;
                }
                parseFailed = true;
            }
        }
    } catch (const cv::Exception&) {
        parseFailed = true;  // the parser rejected the file
    }
    // Only config.xml is ever rewritten; keep the damaged one for the user.
    const std::optional<std::string> copy = parseFailed && readsWindowState ? keepAside(path) : std::nullopt;
    if (copy)
        platform.messageBox(failure + "\nThe damaged file is kept as " + std::filesystem::path(*copy).filename().string() + ".");
    else
        platform.messageBox(failure);
}

}  // namespace

void LoadConfig(FaceTracker& tracker, MouseDialog& mouse, MainWindowSettings& window,
                const std::string& folder, Platform& platform)
{
    load(tracker, mouse, window, folder, platform, configName, true,
         "Failed to open config.xml file for reading!");
}

void LoadDefaultConfig(FaceTracker& tracker, MouseDialog& mouse, MainWindowSettings& window,
                       const std::string& folder, Platform& platform)
{
    load(tracker, mouse, window, folder, platform, defaultName, false,
         "Failed to open default.xml file, your changes are not saved!");
}

void SaveConfig(FaceTracker& tracker, MouseDialog& mouse, MainWindowSettings& window,
                const std::string& folder, Platform& platform)
{
    cv::FileStorage storage(configName,
                            cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
    Writer writer(storage);
    exchange(writer, tracker, mouse, window);
    if (!writeFileAtomically(folder + configName, storage.releaseAndGetString()))
        platform.messageBox("Failed to open config.xml file, your changes are not saved!");
}
