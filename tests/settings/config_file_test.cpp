// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ConfigFile.h"

#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>

namespace {

const std::string openFailed = "Failed to open config.xml file for reading!";
const std::string keptAsBad = openFailed + "\nThe damaged file is kept as config.xml.bad.";
const std::string saveFailed = "Failed to open config.xml file, your changes are not saved!";

std::vector<std::string> keysInFile(const std::string& xml)
{
    std::vector<std::string> keys;
    const std::regex element("<([A-Za-z]+)>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it)
        if ((*it)[1] != "opencv_storage")
            keys.push_back((*it)[1]);
    return keys;
}

std::string configWith(const std::string& elements)
{
    return "<?xml version=\"1.0\"?>\n<opencv_storage>\n" + elements + "</opencv_storage>\n";
}

void save(Owners& o, const std::string& folder) { SaveConfig(o.tracker, o.mouse, o.window, folder, o.platform); }
void load(Owners& o, const std::string& folder) { LoadConfig(o.tracker, o.mouse, o.window, folder, o.platform); }

TEST(ConfigFile, EveryKeyRoundTripsInTableOrder)
{
    TempFolder folder;
    Owners written;
    changeEverySetting(written);
    save(written, folder.path);

    Owners read;
    load(read, folder.path);

    EXPECT_EQ(settingsOf(read), settingsOf(written));
    std::vector<std::string> tableOrder;
    for (const auto& [key, value] : settingsOf(written))
        tableOrder.push_back(key);
    EXPECT_EQ(keysInFile(folder.read("config.xml")), tableOrder);
    EXPECT_EQ(written.window.editKeyboardNarrow, "/opt/Bildschirm Tastatur/<ö & \"ü\">/ké $HOME\\%d");
    EXPECT_TRUE(read.platform.messages.empty());
    EXPECT_FALSE(folder.exists("config.xml.tmp"));
}

TEST(ConfigFile, FlagStoredAsTwoReadsTrueAndIsWrittenBackAsOne)
{
    TempFolder folder;
    folder.write("config.xml", configWith("<needSound>2</needSound><flipCameraFlag>2</flipCameraFlag>"));
    Owners o;
    load(o, folder.path);
    EXPECT_TRUE(o.mouse.needSound);
    EXPECT_TRUE(o.tracker.flipCameraFlag);

    save(o, folder.path);
    const std::string saved = folder.read("config.xml");
    EXPECT_NE(saved.find("<needSound>1</needSound>"), std::string::npos);
    EXPECT_NE(saved.find("<flipCameraFlag>1</flipCameraFlag>"), std::string::npos);
}

TEST(ConfigFile, DragIsSavedAsSingleAndBecomesSingle)
{
    TempFolder folder;
    Owners o;
    o.mouse.clickType = ClickType::Drag;
    save(o, folder.path);
    EXPECT_EQ(o.mouse.clickType, ClickType::Single);
    EXPECT_NE(folder.read("config.xml").find("<mouseClick>0</mouseClick>"), std::string::npos);

    Owners next;
    next.mouse.clickType = ClickType::Double;
    load(next, folder.path);
    EXPECT_EQ(next.mouse.clickType, ClickType::Single);
}

TEST(ConfigFile, MissingKeysReadAsZeroFalseOrEmpty)
{
    TempFolder folder;
    folder.write("config.xml", configWith("<horSensitivity>2.5</horSensitivity><langNum>1</langNum>"));
    Owners o;
    o.window.editKeyboard = u"/usr/bin/onboard";
    load(o, folder.path);

    for (const auto& [key, value] : settingsOf(o)) {
        if (key == "horSensitivity")
            EXPECT_EQ(value, exact(2.5f));
        else if (key == "langNum")
            EXPECT_EQ(value, "1");
        else if (key == "editKeyboard")
            EXPECT_EQ(value, "");
        else if (key == "pointerBackend")
            EXPECT_EQ(value, "automatic");  // a file from before the setting
        else
            EXPECT_EQ(value, "0") << key;
    }
    EXPECT_TRUE(o.platform.messages.empty());
}

// No config.xml is a first start: no fault to report, the caller greets the user instead.
TEST(ConfigFile, MissingFileIsAFirstStartThatKeepsInitialValuesWithoutAMessage)
{
    TempFolder folder;
    Owners o;
    const SettingList initial = settingsOf(o);
    EXPECT_EQ(LoadConfig(o.tracker, o.mouse, o.window, folder.path, o.platform), ConfigRead::Missing);
    EXPECT_TRUE(o.platform.messages.empty());
    EXPECT_EQ(settingsOf(o), initial);
    SaveConfig(o.tracker, o.mouse, o.window, folder.path, o.platform);
    EXPECT_EQ(LoadConfig(o.tracker, o.mouse, o.window, folder.path, o.platform), ConfigRead::Loaded);
    folder.write("config.xml", "<opencv_storage");
    EXPECT_EQ(LoadConfig(o.tracker, o.mouse, o.window, folder.path, o.platform), ConfigRead::Failed);
    EXPECT_EQ(o.platform.messages.size(), 1u);
}

namespace {
// A damaged file changes no setting, says so, and is kept whole beside under its own name.
void expectKeptAsBadWithSettingsUnchanged(const std::string& damaged)
{
    TempFolder folder;
    folder.write("config.xml", damaged);
    Owners o;
    const SettingList initial = settingsOf(o);
    load(o, folder.path);
    EXPECT_EQ(o.platform.messages, std::vector<std::string>{keptAsBad});
    EXPECT_EQ(settingsOf(o), initial);
    EXPECT_EQ(folder.read("config.xml.bad"), damaged);
}
}  // namespace

TEST(ConfigFile, UnparsableFileIsKeptAsideAndSettingsStay)
{
    TempFolder folder;
    const std::string damaged = configWith("<horSensitivity>2.5</horSens");
    folder.write("config.xml", damaged);
    Owners o;
    const SettingList initial = settingsOf(o);
    load(o, folder.path);

    EXPECT_EQ(o.platform.messages, std::vector<std::string>{keptAsBad});
    EXPECT_EQ(settingsOf(o), initial);
    EXPECT_EQ(folder.read("config.xml.bad"), damaged);

    save(o, folder.path);
    EXPECT_EQ(folder.read("config.xml.bad"), damaged);
    Owners next;
    load(next, folder.path);
    EXPECT_EQ(settingsOf(next), initial);
}

// NUL bytes, as a crash leaves them in a file being written, make OpenCV's parser read
// through a null pointer (found by fuzzing): such a file is unparsable like any other.
TEST(ConfigFile, FileWithNulBytesIsKeptAsideAndSettingsStay)
{
    const std::string damaged =
        "<?xml version=" + std::string(43, '\0') + "\"1.0\"?>\n<opencv_storag0</\xd5g>tecOneCncv_storage>\n";
    expectKeptAsBadWithSettingsUnchanged(damaged);
}

TEST(ConfigFile, FailedSaveShowsMessageAndKeepsTheOldFile)
{
    TempFolder folder;
    Owners first;
    save(first, folder.path);
    const std::string before = folder.read("config.xml");
    // The temporary file cannot be created (a folder is in its way, even for root).
    std::filesystem::create_directory(folder.path + "config.xml.tmp");

    Owners second;
    changeEverySetting(second);
    save(second, folder.path);
    EXPECT_EQ(second.platform.messages, std::vector<std::string>{saveFailed});
    EXPECT_EQ(folder.read("config.xml"), before);
}

// Writes past 64 bytes fail as they do on a full disk (EFBIG rather than ENOSPC).
TEST(ConfigFile, DiskFullDuringSaveKeepsTheOldFile)
{
    TempFolder folder;
    Owners first;
    save(first, folder.path);
    const std::string before = folder.read("config.xml");

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit full = unlimited;
    full.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &full);
    Owners second;
    changeEverySetting(second);
    save(second, folder.path);
    setrlimit(RLIMIT_FSIZE, &unlimited);

    EXPECT_EQ(second.platform.messages, std::vector<std::string>{saveFailed});
    EXPECT_EQ(folder.read("config.xml"), before);
    EXPECT_FALSE(folder.exists("config.xml.tmp"));
}

// Under a file-size limit (ulimit -f) the write of a save fails as on a full disk, with
// its message, instead of SIGXFSZ ending the process with nothing said. Runs in the child.
bool saveUnderFileSizeLimitSaysNotSaved()
{
    std::signal(SIGXFSZ, SIG_DFL);  // as a fresh process has it
    rlimit small{};
    small.rlim_cur = small.rlim_max = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    TempFolder folder;
    Owners o;
    save(o, folder.path);
    return o.platform.messages == std::vector<std::string>{saveFailed} && !folder.exists("config.xml")
           && !folder.exists("config.xml.tmp");
}

TEST(ConfigFile, SaveBeyondTheFileSizeLimitShowsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(saveUnderFileSizeLimitSaysNotSaved() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// A config.xml that is there but cannot be read as a file (a folder, a pipe: root reads any
// file whatever its mode) is kept aside like a damaged one: the exit save must not replace it.
TEST(ConfigFile, UnreadableFileIsKeptAsideAndSettingsStay)
{
    const std::pair<const char*, std::function<void(const std::string&)>> unreadable[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& [kind, make] : unreadable) {
        SCOPED_TRACE(kind);
        TempFolder folder;
        make(folder.path + "config.xml");
        const auto type = std::filesystem::symlink_status(folder.path + "config.xml").type();
        Owners o;
        const SettingList initial = settingsOf(o);
        load(o, folder.path);
        EXPECT_EQ(o.platform.messages,
                  std::vector<std::string>{openFailed + "\nThe unreadable file is kept as config.xml.bad."});
        EXPECT_EQ(settingsOf(o), initial);

        save(o, folder.path);
        EXPECT_EQ(std::filesystem::symlink_status(folder.path + "config.xml.bad").type(), type);
        Owners next;
        load(next, folder.path);
        EXPECT_TRUE(next.platform.messages.empty());
        EXPECT_EQ(settingsOf(next), initial);
    }
}

TEST(ConfigFile, SaveIntoMissingFolderShowsMessage)
{
    TempFolder folder;
    Owners o;
    save(o, folder.path + "gone/");
    EXPECT_EQ(o.platform.messages, std::vector<std::string>{saveFailed});
}

// The pointer output belongs to the desktop, not to the tracking a reset is for.
TEST(ConfigFile, ResetReadsShippedDefaultsButKeepsLanguageAutostartAndPointer)
{
    Owners o;
    changeEverySetting(o);
    LoadDefaultConfig(o.tracker, o.mouse, o.window, TEVRONA_RESOURCES_DIR "/", o.platform);

    Owners fresh;
    fresh.window.langNum = o.window.langNum;
    fresh.window.needAutostart = o.window.needAutostart;
    fresh.window.pointerBackend = o.window.pointerBackend;
    EXPECT_EQ(settingsOf(o), settingsOf(fresh));
    EXPECT_EQ(o.window.langNum, 2);
    EXPECT_TRUE(o.window.needAutostart);
    EXPECT_EQ(o.window.pointerBackend, u"wlroots");
    EXPECT_TRUE(o.platform.messages.empty());
}

std::string valueOf(const Owners& o, const std::string& key)
{
    for (const auto& [name, value] : settingsOf(o))
        if (name == key)
            return value;
    return "no such key";
}

// A value that is not a number of its key's type makes the file unparsable: read as zero
// it could end a dwell at once or freeze the pointer, with nothing to tell the user. The
// whole file is kept aside, the other settings with it.
TEST(ConfigFile, ValueThatIsNotANumberOfItsTypeMakesTheFileUnparsable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"horSensitivity", "fast"},
        {"horSensitivity", "1,5"},
        {"langNum", "de"},
        {"needSound", "no"},
        {"faceFrames", "99999999999999999999"},
        {"minCornersCount", "2147483648"},
        {"smilingTriggerAngle", "-2147483649"},
        {"pauseTime", "1e39"},
        {"dwellDuration", ".Nan"},
        {"secSmile", ".Inf"},
        {"secOneClick", "-.Inf"},
        {"ewmaAlpha", "1e999"},
        {"mouseClick", "single"},
        {"editKeyboard", "12"},
        {"pointerBackend", "12"},
    };
    for (const auto& [key, text] : cases) {
        SCOPED_TRACE(std::string(key) + " = " + text);
        expectKeptAsBadWithSettingsUnchanged(
            configWith(std::string("<detectDwellFlag>1</detectDwellFlag><") + key + ">" + text + "</" + key + ">\n"));
    }
}

// Stored values are bounded as the options sliders bound them, and a click kind beyond the
// four reads as Single; what the file lacks still reads as zero.
TEST(ConfigFile, OutOfRangeValuesAreBoundedAsTheSlidersBoundThem)
{
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"pauseTime", "-5.", exact(0.2f)},
        {"pauseTime", "1e30", exact(10.0f)},
        {"faceFrames", "2147483647", "9"},
        {"faceFrames", "-3", "0"},
        {"minCornersCount", "0", "3"},
        {"ewmaAlpha", "7", exact(0.8)},
        {"horSensitivity", "-1", exact(0.3f)},
        {"dwellDuration", "0", exact(0.2f)},
        {"minNeighborsSmileDetector", "100000", "300"},
        {"minDistRatio", "4.5", exact(4.5)},
        {"smilingTriggerAngle", "1.0e2", "100"},
        {"velocitySlider", "3", exact(3.0f)},
        {"langNum", "2147483647", "2147483647"},
        {"mouseClick", "7", "0"},
        {"mouseClick", "-1", "0"},
        {"mouseClick", "2147483647", "0"},
        {"mouseClick", "3", "3"},
        {"mouseClick", "2", "2"},
        {"needSound", "5", "1"},
    };
    for (const auto& [key, text, expected] : cases) {
        SCOPED_TRACE(std::string(key) + " = " + text);
        TempFolder folder;
        folder.write("config.xml", configWith(std::string("<") + key + ">" + text + "</" + key + ">\n"));
        Owners o;
        load(o, folder.path);
        EXPECT_TRUE(o.platform.messages.empty());
        EXPECT_EQ(valueOf(o, key), expected);
        EXPECT_EQ(valueOf(o, "dwellDisp"), "0");  // absent
    }
}

// Each damaged file may hold settings the user wants back: none overwrites an earlier one.
TEST(ConfigFile, EveryDamagedFileIsKeptUnderItsOwnNumber)
{
    TempFolder folder;
    const std::string damaged[] = {configWith("<pauseTime>fast</pauseTime>"), configWith("<pauseTime>1,5</pauseTime>"),
                                   configWith("<pauseTime>2</paus")};
    const char* copies[] = {"config.xml.bad", "config.xml.1.bad", "config.xml.2.bad"};
    for (int i = 0; i < 3; ++i) {
        folder.write("config.xml", damaged[i]);
        Owners o;
        load(o, folder.path);
        EXPECT_EQ(o.platform.messages,
                  std::vector<std::string>{openFailed + "\nThe damaged file is kept as " + copies[i] + "."});
        save(o, folder.path);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(folder.read(copies[i]), damaged[i]) << copies[i];
}

// A config.xml linked to a file elsewhere (kept with the user's other settings) stays a
// link: reading and writing go to the file it leads to.
TEST(ConfigFile, LinkedConfigIsReadAndWrittenThroughTheLink)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path + "dotfiles");
    std::filesystem::create_directory(folder.path + "tevrona");
    std::filesystem::create_symlink("../dotfiles/tevrona.xml", folder.path + "tevrona/config.xml");

    Owners written;
    changeEverySetting(written);
    save(written, folder.path + "tevrona/");
    EXPECT_TRUE(written.platform.messages.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path + "tevrona/config.xml"));
    EXPECT_EQ(keysInFile(folder.read("dotfiles/tevrona.xml")).size(), settingsOf(written).size());

    Owners read;
    load(read, folder.path + "tevrona/");
    EXPECT_EQ(settingsOf(read), settingsOf(written));

    // Damaged, the file is kept beside itself and the link is left for the next save.
    folder.write("dotfiles/tevrona.xml", configWith("<pauseTime>fast</pauseTime>"));
    Owners damaged;
    load(damaged, folder.path + "tevrona/");
    EXPECT_EQ(damaged.platform.messages,
              std::vector<std::string>{openFailed + "\nThe damaged file is kept as tevrona.xml.bad."});
    EXPECT_TRUE(folder.exists("dotfiles/tevrona.xml.bad"));
    save(damaged, folder.path + "tevrona/");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path + "tevrona/config.xml"));
    EXPECT_TRUE(folder.exists("dotfiles/tevrona.xml"));
}

// The pointer output is chosen before the windows, from config.xml alone. A damaged file is
// not the early reader's to judge: LoadConfig keeps it aside and tells the user later.
TEST(ConfigFile, SavedPointerBackendIsReadBeforeEverythingElse)
{
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {std::nullopt, "automatic"},
        {configWith("<pointerBackend>uinput</pointerBackend>"), "uinput"},
        {configWith("<langNum>1</langNum>"), "automatic"},
        {configWith("<pointerBackend>wlroots</pointerBack"), "automatic"},
        {configWith("<pointerBackend>3</pointerBackend>"), "automatic"},
    };
    for (const auto& [file, backend] : cases) {
        SCOPED_TRACE(file.value_or("no file"));
        TempFolder folder;
        if (file)
            folder.write("config.xml", *file);
        EXPECT_EQ(LoadSavedPointerBackend(folder.path), backend);
        EXPECT_EQ(std::filesystem::exists(folder.path + "config.xml"), file.has_value());
    }
}

TEST(ConfigFile, ResetWithoutDefaultFileChangesNothing)
{
    TempFolder folder;
    Owners o;
    changeEverySetting(o);
    const SettingList before = settingsOf(o);
    LoadDefaultConfig(o.tracker, o.mouse, o.window, folder.path, o.platform);
    EXPECT_EQ(o.platform.messages,
              std::vector<std::string>{"Failed to open default.xml file, your changes are not saved!"});
    EXPECT_EQ(settingsOf(o), before);
}

}  // namespace
