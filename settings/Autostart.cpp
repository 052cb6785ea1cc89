// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Autostart.h"

#include "settings/AtomicFile.h"
#include "platform/FileLocations.h"
#include "platform/Platform.h"
#include "settings/Utf.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The characters that take a backslash inside double quotes. execValueFor and parseExecValue share
// this test, so what one escapes the other accepts.
bool isExecEscaped(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

// Characters an argument may hold only inside quotes; parseExecValue refuses a value that has one
// in an unquoted argument.
bool isReserved(char c) { return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos; }

// Undoes the string escapes of a key file value (\s \n \t \r \\).
std::optional<std::string> unescapeString(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // A backslash at the very end escapes nothing, so the value is malformed.
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Undoes "%%"; any other field code is not ours.
std::optional<std::string> expandPercent(const std::string& argument)
{
    std::string out;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        // The increment inside the condition steps onto the second character, which is then
        // appended once: "100%%" gives "100%", while "%f" or a lone "%" at the end gives nullopt.
        if (argument[i] == '%' && (++i == argument.size() || argument[i] != '%'))
            return std::nullopt;
        out += argument[i];
    }
    return out;
}

// Values of the [Desktop Entry] group that decide whether the entry starts us.
struct EntryKeys {
    std::string type, exec, hidden;
    bool hasExec = false;
};

// Takes the raw values, escapes still in place. When a key is repeated in the group, its last line
// wins.
EntryKeys readEntryKeys(std::istream& in)
{
    EntryKeys keys;
    std::string line;
    bool inEntryGroup = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Another group's header switches reading off, so an Exec= in an action group does not
            // replace the main one.
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntryGroup || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        // Drops blanks before the "=". For a key of blanks only, the search gives npos, npos + 1
        // is 0, and the whole key is erased.
        key.erase(key.find_last_not_of(' ') + 1);
        const auto valueStart = line.find_first_not_of(' ', equals + 1);
        const std::string value = valueStart == std::string::npos ? "" : line.substr(valueStart);
        if (key == "Type")
            keys.type = value;
        else if (key == "Hidden")
            keys.hidden = value;
        else if (key == "Exec") {
            keys.exec = value;
            keys.hasExec = true;
        }
    }
    return keys;
}

bool writeEntry(const std::string& program)
{
    // Checked before the disk is touched: a path no entry can hold leaves no folder or file
    // behind.
    const auto exec = execValueFor(program);
    if (!exec)
        return false;
    const std::filesystem::path path = autostartEntryPath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return false;
    return writeFileAtomically(path, "[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=Tevrona\n"
                                     "Comment=Hands-free mouse controlled by head motion\n"
                                     "Exec="
                                         + *exec + "\n");
}

}  // namespace

std::string autostartEntryPath() { return configHome() + "/autostart/Tevrona.desktop"; }

std::optional<std::string> execValueFor(const std::string& program)
{
    // Bytes that do not survive the trip through UTF-16 and back are not valid UTF-8.
    if (program.find('=') != std::string::npos || toUtf8(fromUtf8(program)) != program)
        return std::nullopt;
    // Quoting first, then "%%", then the string escapes: the reader undoes them in reverse.
    std::string value = "\"";
    for (char c : program) {
        if (isExecEscaped(c))
            value += '\\';
        if (c == '%')
            value += '%';
        value += c;
    }
    value += '"';
    std::string escaped;
    // The second layer doubles the backslashes the quoting added: /opt/a$b is first "/opt/a\$b"
    // and ends as "/opt/a\\$b", quotes included.
    for (char c : value) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::optional<std::vector<std::string>> parseExecValue(const std::string& value)
{
    // The string escapes cover the whole value, so they are undone before it is split; "%%" is
    // undone last, on each finished argument.
    const auto command = unescapeString(value);
    if (!command)
        return std::nullopt;
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::string& text = *command;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if (text[i] == '"') {
            // Starts past the opening quote and stops on the closing one. Blanks in between belong
            // to the argument, and "" gives an empty one.
            for (++i;; ++i) {
                if (i == text.size())
                    return std::nullopt;  // unterminated quote
                if (text[i] == '"')
                    break;
                if (text[i] == '\\') {
                    // Inside quotes a backslash may only stand before one of the four escaped
                    // characters, and that character is kept without it.
                    if (++i == text.size() || !isExecEscaped(text[i]))
                        return std::nullopt;
                }
                argument += text[i];
            }
            ++i;
            if (i < text.size() && text[i] != ' ')
                return std::nullopt;  // arguments are quoted in whole
        } else {
            for (; i < text.size() && text[i] != ' '; ++i) {
                if (isReserved(text[i]))
                    return std::nullopt;
                argument += text[i];
            }
        }
        const auto expanded = expandPercent(argument);
        if (!expanded)
            return std::nullopt;
        arguments.push_back(*expanded);
    }
    return arguments;
}

bool IsAutostartRegistered()
{
    std::ifstream in(autostartEntryPath());
    if (!in)
        return false;
    const EntryKeys keys = readEntryKeys(in);
    // An entry with Hidden=true counts as deleted under the Desktop Entry rules, so the box shows
    // as cleared though the file exists.
    if (keys.type != "Application" || keys.hidden == "true" || !keys.hasExec)
        return false;
    const auto arguments = parseExecValue(keys.exec);
    // An Exec= that is empty, or whose first argument is "", names no program. Whether the program
    // exists, or is this one, is not checked.
    return arguments && !arguments->empty() && !arguments->front().empty();
}

bool OnAutostartClicked(bool ticked, Platform& platform)
{
    if (ticked) {
        writeEntry(platform.executablePath());  // a failure is not reported
        return true;
    }
    const std::string path = autostartEntryPath();
    // An entry that is already gone also fails here and is reported, yet the state returned is
    // still cleared. A symbolic link is itself removed, while writeEntry replaces the file it
    // leads to.
    if (::unlink(path.c_str()) != 0)
        platform.messageBox("Can't remove the autostart entry\n" + path + ": " + std::strerror(errno));
    return false;
}
