#include "ConfigFile.h"

#include "AtomicFile.h"
#include "FaceTracker.h"
#include "MainWindowSettings.h"
#include "MouseDialog.h"
#include "TextFile.h"
#include "Utf.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <cstdio>

namespace {

const char* const configName = "config.xml";
const char* const defaultName = "default.xml";

// Reads keys from an opened file; a missing key reads as zero, false or empty.
class Reader {
public:
    Reader(const cv::FileStorage& storage, bool readsWindowState)
        : storage(storage), readsWindowState(readsWindowState) {}

    const bool readsWindowState;  // needAutostart and langNum

    void flag(const char* key, bool& value) { value = readInt(key) != 0; }
    void flag(const char* key, std::atomic<bool>& value) { value = readInt(key) != 0; }
    void integer(const char* key, int& value) { value = readInt(key); }
    void integer(const char* key, std::atomic<int>& value) { value = readInt(key); }
    void single(const char* key, float& value) { cv::read(storage[key], value, 0.0f); }
    void real(const char* key, double& value) { cv::read(storage[key], value, 0.0); }
    void clickType(const char* key, ClickType& value) { value = static_cast<ClickType>(readInt(key)); }
    void path(const char* key, MainWindowSettings& window)
    {
        cv::read(storage[key], window.editKeyboardNarrow, std::string());
        window.editKeyboard = fromUtf8(window.editKeyboardNarrow);
    }

private:
    int readInt(const char* key)
    {
        int value = 0;
        cv::read(storage[key], value, 0);
        return value;
    }

    const cv::FileStorage& storage;
};

class Writer {
public:
    explicit Writer(cv::FileStorage& storage) : storage(storage) {}

    const bool readsWindowState = true;  // the file holds every key

    void flag(const char* key, bool value) { storage << key << (value ? 1 : 0); }
    void integer(const char* key, int value) { storage << key << value; }
    void single(const char* key, float value) { storage << key << value; }
    void real(const char* key, double value) { storage << key << value; }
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
template <class Io>
void exchange(Io& io, FaceTracker& t, MouseDialog& m, MainWindowSettings& w)
{
    io.flag("detectSmileGeoFlag", t.detectSmileGeoFlag);
    io.flag("detectSmileAIFlag", t.detectSmileAIFlag);
    io.flag("detectDwellFlag", t.detectDwellFlag);
    io.clickType("mouseClick", m.clickType);
    io.flag("isQuickClick", t.isQuickClick);
    io.single("horSensitivity", t.horSensitivity);
    io.single("verSensitivity", t.verSensitivity);
    io.integer("smilingTriggerAngle", t.smilingTriggerAngle);
    io.integer("minNeighborsSmileDetector", t.minNeighborsSmileDetector);
    io.single("dwellDisp", m.dwellDisp);
    io.single("dwellDuration", m.dwellDuration);
    io.single("secQuickClick", m.secQuickClick);
    io.single("secSmile", m.secSmile);
    io.single("secOneClick", m.secOneClick);
    io.single("secDoubleClick", m.secDoubleClick);
    io.single("secDwellStartTime", m.secDwellStartTime);
    io.flag("flipCameraFlag", t.flipCameraFlag);
    io.flag("showVideoFlag", t.showVideoFlag);
    io.real("ewmaAlpha", t.ewmaAlpha);
    io.single("velocitySlider", t.velocitySlider);
    io.integer("minFaceNeighbors", t.minFaceNeighbors);
    io.path("editKeyboard", w);
    io.flag("needEqualize", t.needEqualize);
    if (io.readsWindowState)
        io.flag("needAutostart", w.needAutostart);
    io.real("minDistRatio", t.minDistRatio);
    io.integer("minCornersCount", t.minCornersCount);
    io.integer("faceFrames", w.faceFrames);
    io.single("pauseTime", w.pauseTime);
    io.flag("needSound", m.needSound);
    if (io.readsWindowState)
        io.integer("langNum", w.langNum);
    io.flag("enableMultithreading", w.enableMultithreading);
}

void load(FaceTracker& t, MouseDialog& m, MainWindowSettings& w, const std::string& folder,
          Platform& platform, const char* name, bool readsWindowState, const char* failure)
{
    const std::string path = folder + name;
    bool parseFailed = holdsNulByte(path);
    try {
        if (!parseFailed) {
            cv::FileStorage storage(path, cv::FileStorage::READ);
            if (storage.isOpened()) {
                Reader reader(storage, readsWindowState);
                exchange(reader, t, m, w);
                return;
            }
        }
    } catch (const cv::Exception&) {
        parseFailed = true;  // the parser rejected the file
    }
    platform.messageBox(failure);
    // Only config.xml is ever rewritten; keep the damaged one for the user.
    if (parseFailed && readsWindowState)
        std::rename(path.c_str(), (path + ".bad").c_str());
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
