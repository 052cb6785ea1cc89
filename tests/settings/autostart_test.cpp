// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Autostart.h"

#include "tests/support/TempFolder.h"
#include "platform/VirtualPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// These tests tick and clear autostart through OnAutostartClicked and check the desktop entry it
// leaves on disk. SetUp points XDG_CONFIG_HOME at a temporary folder, so the entry is a real file
// there. The path to register comes from platform.exePath, which a test sets before ticking, and
// complaints collect in platform.messages. What was written is read back with writtenExec and
// decoded by parseExecValue, so writer and parser are checked against each other as well as
// against fixed strings.
const std::string accessMessage = "Can't remove the autostart entry\n";

struct AutostartTest : testing::Test {
    TempFolder configHome;
    VirtualPlatform platform;

    // The environment belongs to the whole process, so it is set again before each test; a
    // relative value left by one test does not reach the next.
    void SetUp() override { setenv("XDG_CONFIG_HOME", configHome.path.c_str(), 1); }

    std::string entry() const { return configHome.read("autostart/Tevrona.desktop"); }

    // Returns the first Exec value still escaped, or an empty string without such a line. Because
    // getline splits at newlines, an unescaped newline in a path would cut the value short and
    // fail the comparison.
    std::string writtenExec() const
    {
        std::istringstream lines(entry());
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("Exec=", 0) == 0)
                return line.substr(5);
        return {};
    }

    void writeEntry(const std::string& text) const
    {
        std::filesystem::create_directories(configHome.path + "autostart");
        configHome.write("autostart/Tevrona.desktop", text);
    }
};

TEST_F(AutostartTest, EntryLivesUnderXdgConfigHome)
{
    // Compared as text, not as a path, so a doubled slash counts.
    EXPECT_EQ(autostartEntryPath(), configHome.path + "/autostart/Tevrona.desktop");
    // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    // HOME moves too, so that the fallback also resolves inside the temporary folder.
    setenv("HOME", configHome.path.c_str(), 1);
    EXPECT_EQ(autostartEntryPath(), configHome.path + "/.config/autostart/Tevrona.desktop");
}

TEST_F(AutostartTest, TickClearTick)
{
    EXPECT_FALSE(IsAutostartRegistered());
    platform.exePath = "/opt/tevrona/old/tevrona";
    EXPECT_TRUE(OnAutostartClicked(true, platform));
    EXPECT_TRUE(IsAutostartRegistered());

    EXPECT_FALSE(OnAutostartClicked(false, platform));
    EXPECT_FALSE(IsAutostartRegistered());
    EXPECT_FALSE(configHome.exists("autostart/Tevrona.desktop"));

    // A different path from the first tick shows that ticking again writes the current executable
    // instead of bringing back the old entry.
    platform.exePath = "/opt/tevrona/new/tevrona";
    EXPECT_TRUE(OnAutostartClicked(true, platform));
    EXPECT_TRUE(IsAutostartRegistered());
    EXPECT_EQ(parseExecValue(writtenExec()), std::vector<std::string>{"/opt/tevrona/new/tevrona"});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(configHome.exists("autostart/Tevrona.desktop.tmp"));
}

TEST_F(AutostartTest, TickingOverwritesAnOlderEntry)
{
    writeEntry("[Desktop Entry]\nType=Application\nName=Old\nExec=/old/path\n");
    platform.exePath = "/usr/local/bin/tevrona";
    EXPECT_TRUE(OnAutostartClicked(true, platform));
    EXPECT_EQ(parseExecValue(writtenExec()), std::vector<std::string>{"/usr/local/bin/tevrona"});
    // The old Name is gone too: the entry is replaced whole, not patched at its Exec line.
    EXPECT_EQ(entry().find("Old"), std::string::npos);
}

TEST_F(AutostartTest, ClearingWhenAbsentShowsMessage)
{
    // The result is the state the box should show. It is false even though removal failed, since
    // no entry exists.
    EXPECT_FALSE(OnAutostartClicked(false, platform));
    EXPECT_EQ(platform.messages,
              std::vector<std::string>{accessMessage + autostartEntryPath() + ": No such file or directory"});
}

TEST_F(AutostartTest, EntriesOfAnotherFormAreNotRegistered)
{
    // In order: empty Exec, no Exec, a Type other than Application, Hidden set, an unclosed quote,
    // the keys in another group, and an empty file.
    const std::vector<std::string> others{
        "[Desktop Entry]\nType=Application\nName=T\nExec=\n",
        "[Desktop Entry]\nType=Application\nName=T\n",
        "[Desktop Entry]\nType=Link\nName=T\nURL=file:///x\nExec=/usr/bin/tevrona\n",
        "[Desktop Entry]\nType=Application\nName=T\nExec=/usr/bin/tevrona\nHidden=true\n",
        "[Desktop Entry]\nType=Application\nName=T\nExec=\"/usr/bin/tevrona\n",
        "[Other Group]\nType=Application\nExec=/usr/bin/tevrona\n",
        "",
    };
    for (const std::string& text : others) {
        writeEntry(text);
        EXPECT_FALSE(IsAutostartRegistered()) << text;
    }
    // Spaces around the equals sign, a comment before the group and blanks after the closing quote
    // are all accepted.
    writeEntry("# ours\n[Desktop Entry]\nType = Application\nExec = \"/usr/bin/tevrona\" \n");
    EXPECT_TRUE(IsAutostartRegistered());
}

TEST_F(AutostartTest, HostilePathsRoundTripThroughExec)
{
    const std::vector<std::string> paths{
        "/opt/my apps/tevrona",
        "/opt/\"quoted\"/it's/tevrona",
        "/opt/$HOME/`id`/tevrona",
        "/opt/back\\slash\\\\double/tevrona",
        "/opt/100%/%f %%/tevrona",
        "/opt/new\nline/tab\there/cr\rx/tevrona",
        "/opt/a;b&c|d<e>f~g*h?i#j(k)/tevrona",
        "/opt/Übersetzung/日本/tevrona",
        " /leading/space",
    };
    for (const std::string& path : paths) {
        platform.exePath = path;
        // A true result alone does not prove a write, as an unrepresentable path also returns
        // true. Comparing the Exec value below rules out an entry left by the previous path.
        ASSERT_TRUE(OnAutostartClicked(true, platform));
        EXPECT_TRUE(IsAutostartRegistered()) << path;
        EXPECT_EQ(parseExecValue(writtenExec()), std::vector<std::string>{path}) << writtenExec();
        // One entry line; the path cannot inject keys or groups.
        const std::string text = entry();
        // The count is the same for each path; a raw newline from the path would make it six.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << path;
    }
}

TEST_F(AutostartTest, ExecFollowsTheDesktopEntryEscapes)
{
    // Two layers of escaping apply. Quoting puts a backslash before $, ", ` and \, then the string
    // value doubles every backslash. So $ becomes \\$, and the pair \" becomes four plus two
    // backslashes before the quote. A percent sign is doubled.
    EXPECT_EQ(execValueFor("/a b/$x\\\"y%`"), R"("/a b/\\$x\\\\\\"y%%\\`")");
    // An equals sign in the program path has no valid form, and neither do bytes that are not
    // UTF-8, so no value is returned.
    EXPECT_EQ(execValueFor("/bin/has=equals"), std::nullopt);
    EXPECT_EQ(execValueFor("/bin/\xff\xfe"), std::nullopt);

    EXPECT_EQ(parseExecValue(R"(/usr/bin/x "a b" c%%d)"), (std::vector<std::string>{"/usr/bin/x", "a b", "c%d"}));
    EXPECT_EQ(parseExecValue(R"(/usr/bin/x$y)"), std::nullopt);    // reserved outside quotes
    EXPECT_EQ(parseExecValue(R"("/usr/bin/x"y)"), std::nullopt);   // not quoted in whole
    EXPECT_EQ(parseExecValue(R"("/usr/bin/\\q")"), std::nullopt);  // \q is no escape
    EXPECT_EQ(parseExecValue(R"(/usr/bin/x %u)"), std::nullopt);   // field codes are not ours
}

TEST_F(AutostartTest, UnrepresentablePathFailsSilently)
{
    platform.exePath = "/opt/a=b/tevrona";
    EXPECT_TRUE(OnAutostartClicked(true, platform));  // the box stays ticked
    EXPECT_FALSE(IsAutostartRegistered());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(AutostartTest, WrittenEntryPassesDesktopFileValidate)
{
    platform.exePath = "/opt/my \"odd\" $dir\\/100%/tevrona";
    ASSERT_TRUE(OnAutostartClicked(true, platform));
    // The shell runs this, hence the quotes around the path. Stderr is merged so that the
    // validator's complaints reach the pipe.
    const std::string command = "desktop-file-validate '" + autostartEntryPath() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // Reading to the end before pclose keeps the validator from losing its output. Longer lines
    // arrive in pieces and are joined again here.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    // Checked apart from the exit status, because remarks can be printed with a status of zero.
    EXPECT_EQ(output, "");
}

}  // namespace
