// SPDX-License-Identifier: GPL-3.0-or-later
// The click sound through SDL's "disk" driver, which writes what it plays to a file.
#include "actuation/MouseDialog.h"
#include "platform/SdlAudio.h"
#include "platform/VirtualPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The environment picks SDL's driver and output file, so SetUp has to set it before a test opens
// its device. A new folder for each test keeps one test's sound out of another's.
class DiskAudio : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::filesystem::path output;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so it needs a string it can change.
        std::string name = (std::filesystem::temp_directory_path() / "disk-audio-XXXXXX").string();
        folder = mkdtemp(name.data());
        output = folder / "played.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Reads the whole file anew on each call, because the device may still be writing. A file not
    // there yet gives no bytes.
    Bytes played() const
    {
        std::ifstream file(output, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Waits until the device has written `first` and then `second`, both whole, with nothing
    // but silence between them, or gives up after 10 s. Silence may come between: the device
    // thread can take its next buffer between the two queue calls and pad it.
    bool heard(const Bytes& first, const Bytes& second) const
    {
        for (int i = 0; i < 200; ++i) {
            // A clip that is only partly written fails this pass and is looked for again in the
            // next.
            if (playedInARow(played(), first, second))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Finds `first`, then tries `second` at each offset after it, stepping over zero bytes only.
    // With first = 5 6 and second = 7 8, the bytes 0 5 6 0 0 7 8 match, but 5 6 9 7 8 do not.
    // After a miss the search resumes one byte past the last find.
    static bool playedInARow(const Bytes& bytes, const Bytes& first, const Bytes& second)
    {
        for (auto at = bytes.begin();; ++at) {
            at = std::search(at, bytes.end(), first.begin(), first.end());
            if (at == bytes.end())
                return false;
            for (auto next = at + static_cast<std::ptrdiff_t>(first.size());; ++next) {
                // The length is checked first because std::equal reads second.size() bytes from
                // `next` without knowing where the recording ends.
                if (static_cast<std::size_t>(bytes.end() - next) >= second.size()
                    && std::equal(second.begin(), second.end(), next))
                    return true;
                // Tested only after the comparison, so a `second` that itself begins with zero
                // bytes is still found.
                if (next == bytes.end() || *next != 0)
                    break;
            }
        }
    }
};

// Makes 16-bit samples, low byte first, between 1000 and 20999, so no sample can pass for silence.
// The seed shifts the pattern: the first sample is 2001 (bytes D1 07) for seed 1 and 3002 (BA 0B)
// for seed 2.
Bytes tone(std::uint8_t seed, std::size_t samples)
{
    Bytes pcm;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>((i * 37 + seed * 1001) % 20000 + 1000);
        pcm.push_back(static_cast<std::uint8_t>(v & 0xFF));
        pcm.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return pcm;
}

TEST_F(DiskAudio, TwoQueuedClipsPlayWholeInOrderWithOnlySilenceBetween)
{
    SdlAudio audio;
    ASSERT_TRUE(audio.open({1, 1, 22050, 16}));
    const Bytes first = tone(1, 3000);
    const Bytes second = tone(2, 3000);
    ASSERT_TRUE(audio.queue(first));
    ASSERT_TRUE(audio.queue(second));
    EXPECT_TRUE(heard(first, second));
}

TEST_F(DiskAudio, FormatsSdlCannotPlayAreRefused)
{
    SdlAudio audio;
    // Each entry differs from the {1, 1, 22050, 16} that opens above in at least one field.
    for (const AudioFormat format :
         {AudioFormat{2, 1, 22050, 4}, AudioFormat{1, 1, 22050, 24}, AudioFormat{3, 1, 22050, 64},
          AudioFormat{1, 0, 22050, 16}, AudioFormat{1, 1, 0, 16}})
        EXPECT_FALSE(audio.open(format)) << format.formatTag << " " << format.bitsPerSample;
    // With every open refused there is no device to queue to.
    EXPECT_FALSE(audio.queue(tone(1, 10)));
}

// A desktop whose only real part is the sound.
struct SoundOnlyPlatform : VirtualPlatform {
    SdlAudio audio;
    bool openAudio(const AudioFormat& format) override { return audio.open(format); }
    bool queueAudio(const std::vector<std::uint8_t>& pcm) override { return audio.queue(pcm); }
};

TEST_F(DiskAudio, ADoubleClickIsHeardAsTwoClicksInARow)
{
    std::filesystem::copy_file(TEVRONA_RESOURCES "/click.wav", folder / "click.wav");
    SoundOnlyPlatform platform;
    platform.folder = folder.string() + "/";
    MouseDialog dialog(platform);
    dialog.loadClickSound();
    ASSERT_TRUE(dialog.audioReady);
    dialog.clickType = ClickType::Double;
    dialog.doubleChosen = true;
    dialog.performClick();
    // The same clip has to be found twice, the second after the end of the first.
    EXPECT_TRUE(heard(dialog.soundBuffer, dialog.soundBuffer));
}

// A sound card that is not there (ALSA card 99): no sound, and clicks go on silently.
TEST_F(DiskAudio, MissingDeviceMeansSilentClicks)
{
    // Replaces the disk driver that SetUp chose; the next SetUp puts it back.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hw:99,0", 1);
    std::filesystem::copy_file(TEVRONA_RESOURCES "/click.wav", folder / "click.wav");
    SoundOnlyPlatform platform;
    platform.folder = folder.string() + "/";
    MouseDialog dialog(platform);
    dialog.loadClickSound();
    EXPECT_FALSE(dialog.audioReady);
    dialog.performClick();
    EXPECT_EQ(platform.injected.size(), 3u) << "the click itself is made";
    EXPECT_TRUE(platform.messages.empty());
    // SetUp does not touch this variable, so it would otherwise stay set for later tests in the
    // process.
    unsetenv("AUDIODEV");
}

}  // namespace
