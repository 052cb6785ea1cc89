// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ConfigFile.h"

#include "settings/AtomicFile.h"
#include "actuation/ClickSettings.h"
#include "settings/MainWindowSettings.h"
#include "platform/Platform.h"
#include "tracking/SafeParse.h"
#include "settings/SettingsTable.h"
#include "tracking/TrackerSettings.h"
#include "settings/Utf.h"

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

// Reads keys from an opened file; a missing key reads as zero, false or empty. A value
// that is not a number of its key's type makes the whole file unusable: a first pass with
// store false only looks for one, so that such a file changes no setting. Values with a
// slider are bounded as the slider bounds them; a click kind beyond the four reads as the
// initial one.
class Reader {
public:
    Reader(const cv::FileStorage& storage, const std::string& text, bool readsAll, bool store)
        : readsAll(readsAll), storage(storage), text(text), store(store)
    {}

    const bool readsAll;  // default.xml lacks the rows outside the defaults
    bool damaged = false;

    void exchange(const Setting& setting, SettingOwners& owners)
    {
        const char* key = setting.key;
        std::optional<double> value;
        switch (setting.kind) {
        case SettingKind::Flag:
            if (const auto number = readInt(key))
                value = *number != 0;
            break;
        case SettingKind::Integer:
            if (const auto number = readInt(key))
                value = static_cast<int>(bounded(key, *number, setting.range()));
            break;
        case SettingKind::ClickKind:
            // No toolbar button selects any other kind, and no click would ever be sent.
            if (const auto number = readInt(key))
                value = *number >= static_cast<int>(ClickType::Single) && *number <= static_cast<int>(ClickType::Drag)
                            ? *number
                            : std::get<double>(setting.initial());
            break;
        case SettingKind::Single:
            if (const auto number = readReal(key, FLT_MAX))
                value = static_cast<float>(bounded(key, *number, setting.range()));
            break;
        case SettingKind::Real:
            if (const auto number = readReal(key, DBL_MAX))
                value = bounded(key, *number, setting.range());
            break;
        case SettingKind::Path: readPath(setting, owners); return;
        case SettingKind::Word: readWord(setting, owners); return;
        }
        if (value && store)
            setting.member.set(owners, *value);
    }

private:
    // The narrow copy is kept beside the path, as the file holds it.
    void readPath(const Setting& setting, SettingOwners& owners)
    {
        const cv::FileNode node = storage[setting.key];
        if (!node.isNone() && !node.isString()) {
            damaged = true;
            return;
        }
        if (!store)
            return;
        cv::read(node, owners.window.editKeyboardNarrow, std::string());
        setting.member.set(owners, fromUtf8(owners.window.editKeyboardNarrow));
    }

    // A file older than the setting lacks it: that is the initial word.
    void readWord(const Setting& setting, SettingOwners& owners)
    {
        const cv::FileNode node = storage[setting.key];
        if (!node.isNone() && !node.isString()) {
            damaged = true;
            return;
        }
        if (store)
            setting.member.set(owners, node.isNone() ? setting.initial() : fromUtf8(node.string()));
    }

    // An absent key keeps its zero: only values the file holds are bounded.
    double bounded(const char* key, double value, std::optional<Setting::Range> range) const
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

    const bool readsAll = true;  // the file holds every key

    void exchange(const Setting& setting, SettingOwners& owners)
    {
        const char* key = setting.key;
        const SettingValue value = setting.member.get(owners);
        if (setting.kind == SettingKind::Path) {
            owners.window.editKeyboardNarrow = toUtf8(std::get<std::u16string>(value));
            storage << key << owners.window.editKeyboardNarrow;
            return;
        }
        if (setting.kind == SettingKind::Word) {
            storage << key << toUtf8(std::get<std::u16string>(value));
            return;
        }
        const double number = std::get<double>(value);
        switch (setting.kind) {
        case SettingKind::Flag: storage << key << (number != 0 ? 1 : 0); break;
        case SettingKind::Integer: storage << key << static_cast<int>(number); break;
        case SettingKind::Single: storage << key << static_cast<float>(number); break;
        case SettingKind::Real: storage << key << number; break;
        case SettingKind::ClickKind:
            // A drag half done at exit cannot be resumed: the next run starts on Single.
            if (static_cast<ClickType>(static_cast<int>(number)) == ClickType::Drag) {
                setting.member.set(owners, static_cast<double>(ClickType::Single));
                storage << key << static_cast<int>(ClickType::Single);
            } else {
                storage << key << static_cast<int>(number);
            }
            break;
        case SettingKind::Path:
        case SettingKind::Word: break;
        }
    }

private:
    cv::FileStorage& storage;
};

// Every row of the settings table in file order: the same list drives reading and writing.
template <class Io> void exchange(Io& io, TrackerSettings& t, ClickSettings& m, MainWindowSettings& w)
{
    SettingOwners owners{t, m, w};
    for (const Setting& setting : settingsTable())
        if (io.readsAll || setting.inDefaults)
            io.exchange(setting, owners);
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

ConfigRead load(TrackerSettings& t, ClickSettings& m, MainWindowSettings& w, const std::string& folder,
                Platform& platform, const char* name, bool readsAll, const std::string& failure)
{
    // A linked config.xml is the file it links to: a damaged one is kept beside that file.
    const std::string path = followLinks(folder + name);
    const std::optional<std::string> text = readText(path);
    // Present but not readable (no permission, an I/O error, a folder): kept like a damaged
    // file, or the exit save would replace it.
    std::error_code error;
    const bool unreadable =
        !text && std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
    bool parseFailed = text && !safeToParseText(*text, FileFormat::Xml);
    try {
        if (text && !parseFailed) {
            cv::FileStorage storage(path, cv::FileStorage::READ);
            if (storage.isOpened()) {
                Reader check(storage, *text, readsAll, false);
                exchange(check, t, m, w);
                if (!check.damaged) {
                    Reader reader(storage, *text, readsAll, true);
                    exchange(reader, t, m, w);
                    return ConfigRead::Loaded;
                }
                parseFailed = true;
            }
        }
    } catch (const cv::Exception&) {
        parseFailed = true;  // the parser rejected the file
    }
    // No config.xml at all is a first start, not a fault: the caller greets the user.
    if (readsAll && !text && !unreadable)
        return ConfigRead::Missing;
    // Only config.xml is ever rewritten; keep the damaged or unreadable one for the user.
    const std::optional<std::string> copy = (parseFailed || unreadable) && readsAll ? keepAside(path) : std::nullopt;
    if (copy)
        platform.messageBox(failure + (parseFailed ? "\nThe damaged file" : "\nThe unreadable file") + " is kept as "
                            + std::filesystem::path(*copy).filename().string() + ".");
    else
        platform.messageBox(failure);
    return ConfigRead::Failed;
}

}  // namespace

ConfigRead LoadConfig(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window,
                      const std::string& folder, Platform& platform)
{
    return load(tracker, mouse, window, folder, platform, configName, true,
                "Failed to open config.xml file for reading!");
}

std::string LoadSavedPointerBackend(const std::string& folder)
{
    const auto row = std::find_if(settingsTable().begin(), settingsTable().end(),
                                  [](const Setting& setting) { return setting.key == std::string(pointerBackendKey); });
    const std::optional<std::string> text = readText(followLinks(folder + configName));
    if (!text || !safeToParseText(*text, FileFormat::Xml))
        return toUtf8(std::get<std::u16string>(row->initial()));
    try {
        const cv::FileStorage storage(*text, cv::FileStorage::READ | cv::FileStorage::MEMORY);
        const cv::FileNode node = storage[pointerBackendKey];
        if (node.isString())
            return node.string();
    } catch (const cv::Exception&) {
        // LoadConfig tells the user about the damage.
    }
    return toUtf8(std::get<std::u16string>(row->initial()));
}

void LoadDefaultConfig(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window,
                       const std::string& folder, Platform& platform)
{
    load(tracker, mouse, window, folder, platform, defaultName, false,
         "Failed to open default.xml file, your changes are not saved!");
}

void SaveConfig(TrackerSettings& tracker, ClickSettings& mouse, MainWindowSettings& window, const std::string& folder,
                Platform& platform)
{
    cv::FileStorage storage(configName, cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
    Writer writer(storage);
    exchange(writer, tracker, mouse, window);
    if (!writeFileAtomically(folder + configName, storage.releaseAndGetString()))
        platform.messageBox("Failed to open config.xml file, your changes are not saved!");
}
