// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: --help and --version answer and end without an X display; anything else
// but --camera SOURCE and --pointer NAME is refused with the usage on stderr, and nothing starts.
#include "Scenario.h"

namespace {

struct LineCase {
    std::vector<std::string> arguments;
    int status;
    std::string stdoutStarts;  // what stdout begins with
    std::string stderrStarts;  // what stderr begins with
};

// Runs tevrona with these arguments, keeping one of its two streams.
std::string run(const std::vector<std::string>& arguments, bool keepStdout, int& status)
{
    Tevrona tevrona("");  // no X display: nothing asked here may need one
    tevrona.setEnv("DISPLAY", "");
    tevrona.setEnv("WAYLAND_DISPLAY", "");
    std::vector<std::string> command = {"/bin/sh", "-c",
                                        std::string("exec \"$0\" \"$@\" ") + (keepStdout ? "2" : "1") + ">/dev/null",
                                        (tevrona.binFolder() / "tevrona").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    tevrona.startCommand(command);
    status = tevrona.process().waitExit(10s).value_or(-1);
    return tevrona.output();
}

}  // namespace

TEST(CommandLine, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow)
{
    const std::string usage = "Usage: tevrona [--camera SOURCE] [--pointer NAME]\n";
    const LineCase cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, "tevrona " TEVRONA_VERSION "\n", ""},
        {{"--camera", "0", "--version"}, 0, "tevrona " TEVRONA_VERSION "\n", ""},
        {{"--bogus"}, 2, "", "tevrona: unknown option --bogus\n" + usage},
        {{"--camera"}, 2, "", "tevrona: option --camera needs a SOURCE\n" + usage},
        {{"video.avi"}, 2, "", "tevrona: unexpected argument video.avi\n" + usage},
        {{"--camera=0", "-x"}, 2, "", "tevrona: unknown option -x\n" + usage},
        {{"--pointer"}, 2, "", "tevrona: option --pointer needs a NAME\n" + usage},
        {{"--pointer=x11", "--version"}, 0, "tevrona " TEVRONA_VERSION "\n", ""},
        {{"--cameras", "0"}, 2, "", "tevrona: unknown option --cameras\n" + usage},
    };
    for (const LineCase& c : cases) {
        const std::string line = testing::PrintToString(c.arguments);
        int status = -1;
        const std::string out = run(c.arguments, true, status);
        EXPECT_EQ(status, c.status) << line;
        EXPECT_EQ(out.rfind(c.stdoutStarts, 0), 0u) << line << ": " << out;
        EXPECT_EQ(out.empty(), c.stdoutStarts.empty()) << line << ": " << out;
        const std::string err = run(c.arguments, false, status);
        EXPECT_EQ(err.rfind(c.stderrStarts, 0), 0u) << line << ": " << err;
        EXPECT_EQ(err.empty(), c.stderrStarts.empty()) << line << ": " << err;
    }
}
