// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPlatform.h"
#include "actuation/RiffReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as RIFF sizes are stored: 8000 (0x1F40) becomes 40 1F 00 00.
void put32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminating NUL, so a three-letter id needs its space, as
// in "fmt ".
void putId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }
// The size written is the caller's claim and need not match the body. No pad byte follows an odd
// body.
void chunk(Bytes& out, const char* id, std::uint32_t claimedSize, const Bytes& body)
{
    putId(out, id);
    put32(out, claimedSize);
    out.insert(out.end(), body.begin(), body.end());
}
// The fields are little-endian: 0x3E80 is 16000 bytes per second, 8000 samples of 2 bytes, and the
// 2 after it is the size of one sample frame.
Bytes pcmFormat(std::size_t size = 16)
{
    // integer PCM, mono, 8000 Hz, 16 bits
    Bytes f = {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0};
    // Bytes past the first 16 are 0xEE rather than zero, so they stand out if they are read as
    // fields.
    f.resize(size, 0xEE);
    return f;
}
const Bytes samples = {10, 20, 30, 40, 50, 60};

// A WAVE file assembled from chunks, the RIFF size set to what follows it.
Bytes wave(const std::vector<Bytes>& chunks, const char* form = "WAVE", const char* head = "RIFF")
{
    Bytes body;
    putId(body, form);
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    // For a plain file the size is 4 for the form, 24 for the format chunk and 14 for the data
    // chunk: 42, in a file of 50 bytes.
    chunk(out, head, static_cast<std::uint32_t>(body.size()), body);
    return out;
}
Bytes one(const char* id, const Bytes& body)
{
    Bytes c;
    chunk(c, id, static_cast<std::uint32_t>(body.size()), body);
    return c;
}
Bytes claimed(const char* id, std::uint32_t size, const Bytes& body)
{
    Bytes c;
    chunk(c, id, size, body);
    return c;
}

// Each case has a data folder of its own holding click.wav (or nothing).
class ClickSoundFile : public ::testing::Test {
protected:
    std::filesystem::path folder;
    RecordingPlatform platform;
    MouseDialog dialog{platform};

    void SetUp() override
    {
        std::string name = (std::filesystem::temp_directory_path() / "click-sound-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string. The unique name keeps
        // tests that run in parallel apart.
        folder = mkdtemp(name.data());
        platform.folder = folder.string() + "/";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void write(const Bytes& bytes, const std::filesystem::path& where)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the sound is loaded.
        std::ofstream(where / "click.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void write(const Bytes& bytes) { write(bytes, folder); }
};

struct FileCase {
    const char* name;
    Bytes file;
    bool plays;
};

class MalformedClickWav : public ClickSoundFile, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MalformedClickWav, SetUpSucceedsOnlyForAUsableFile)
{
    write(GetParam().file);
    dialog.loadClickSound();
    EXPECT_EQ(dialog.audioReady, GetParam().plays);
    if (GetParam().plays) {
        EXPECT_EQ(dialog.soundBuffer, samples);
        EXPECT_EQ(platform.audioFormat.samplesPerSecond, 8000);
        EXPECT_EQ(platform.audioFormat.bitsPerSample, 16);
    }
    // An unusable file is not reported to the user: the click just stays silent.
    EXPECT_TRUE(platform.messages.empty());
}

// The odd list chunk starts at byte 36 and its 9 bytes end at 53. With a pad byte there, the next
// header is read one byte early: its size is made of the last letter of "data" and the 6, 0x0661 =
// 1633, far past the end. A size of 0xFFFFFFF8 taken as signed is -8, the length of a chunk
// header, and would lead back to the same chunk without end. A claimed data size has to be held
// against the bytes really there.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedClickWav,
    ::testing::Values(
        FileCase{"Plain", wave({one("fmt ", pcmFormat()), one("data", samples)}), true}, FileCase{"Empty", {}, false},
        FileCase{"NoRiffHeader", wave({one("fmt ", pcmFormat()), one("data", samples)}, "WAVE", "RIFX"), false},
        FileCase{"NotWave", wave({one("fmt ", pcmFormat()), one("data", samples)}, "AVI "), false},
        FileCase{"NoFormat", wave({one("data", samples)}), false},
        FileCase{"NoData", wave({one("fmt ", pcmFormat())}), false},
        FileCase{"ListBetweenFormatAndData",
                 wave({one("fmt ", pcmFormat()), one("LIST", Bytes(10, 'x')), one("data", samples)}), true},
        // Chunks are skipped by exactly their size: an odd chunk followed by data plays...
        FileCase{"OddListWithoutPad",
                 wave({one("fmt ", pcmFormat()), one("LIST", Bytes(9, 'x')), one("data", samples)}), true},
        // ...and a pad byte after it hides the data chunk.
        FileCase{"OddListWithPad",
                 wave({one("fmt ", pcmFormat()), one("LIST", Bytes(9, 'x')), Bytes{0}, one("data", samples)}), false},
        FileCase{"TruncatedData", wave({one("fmt ", pcmFormat()), claimed("data", 6, {10, 20, 30})}), false},
        FileCase{"DataClaimsFourGigabytes", wave({one("fmt ", pcmFormat()), claimed("data", 0xFFFFFFF0u, samples)}),
                 false},
        FileCase{"TruncatedFormat", wave({claimed("fmt ", 16, {1, 0, 1, 0})}), false},
        // A longer format chunk is read only as far as the 40-byte record.
        FileCase{"OversizedFormat", wave({one("fmt ", pcmFormat(60)), one("data", samples)}), true},
        FileCase{"ChunkSizeWouldSeekBackwards",
                 wave({one("fmt ", pcmFormat()), claimed("JUNK", 0xFFFFFFF8u, {}), one("data", samples)}), false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ClickSoundFile, NoFileMeansNoSoundAndNoMessage)
{
    dialog.loadClickSound();
    EXPECT_FALSE(dialog.audioReady);
    // The device is not opened when there is nothing to play.
    EXPECT_FALSE(platform.audioOpen);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ClickSoundFile, NoAudioDeviceMeansNoSound)
{
    write(wave({one("fmt ", pcmFormat()), one("data", samples)}));
    // The file is good, so the missing device alone must keep audioReady false.
    platform.audioAvailable = false;
    dialog.loadClickSound();
    EXPECT_FALSE(dialog.audioReady);
}

// Started at login or from a menu, the current folder is anything: it plays no part.
TEST_F(ClickSoundFile, TheSoundComesFromTheDataFolderWhateverTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directory(folder / "elsewhere");
    std::filesystem::current_path(folder / "elsewhere");
    write(wave({one("fmt ", pcmFormat()), one("data", samples)}), folder / "elsewhere");
    dialog.loadClickSound();
    EXPECT_FALSE(dialog.audioReady) << "a click.wav in the current folder is not ours";
    write(wave({one("fmt ", pcmFormat()), one("data", samples)}));
    dialog.loadClickSound();
    EXPECT_TRUE(dialog.audioReady);
    std::filesystem::current_path(previous);
}

TEST_F(ClickSoundFile, TheShippedClickIsMonoPcmAt44100)
{
    std::filesystem::copy_file(TEVRONA_RESOURCES "/click.wav", folder / "click.wav");
    dialog.loadClickSound();
    ASSERT_TRUE(dialog.audioReady);
    EXPECT_EQ(platform.audioFormat.formatTag, 1);
    EXPECT_EQ(platform.audioFormat.channels, 1);
    EXPECT_EQ(platform.audioFormat.samplesPerSecond, 44100);
    // The headers take 44 bytes: 12 for RIFF and the form, 24 for the format chunk and 8 before
    // the samples. Another chunk in the file would break the equality.
    EXPECT_EQ(dialog.soundBuffer.size(), std::filesystem::file_size(folder / "click.wav") - 44);
}

TEST_F(ClickSoundFile, ExtensibleFormatUsesItsSubFormat)
{
    Bytes extensible = pcmFormat(40);
    // 0xFFFE is the extensible tag. The real format is in the first two bytes of the sub-format
    // GUID at offset 24, and offset 14 holds the bits per sample. The rest of the GUID keeps the
    // 0xEE filler, so the test passes only if those bytes are not compared.
    extensible[0] = 0xFE;
    extensible[1] = 0xFF;
    extensible[24] = 3;  // IEEE float
    extensible[25] = 0;
    extensible[14] = 32;
    write(wave({one("fmt ", extensible), one("data", samples)}));
    dialog.loadClickSound();
    ASSERT_TRUE(dialog.audioReady);
    EXPECT_EQ(platform.audioFormat.formatTag, 3);
    EXPECT_EQ(platform.audioFormat.bitsPerSample, 32);
}

TEST_F(ClickSoundFile, TheFileIsReadOnceAndEachClickQueuesTheSameSamples)
{
    write(wave({one("fmt ", pcmFormat()), one("data", samples)}));
    dialog.loadClickSound();
    // With the file gone, the clicks can only play what loading kept in memory.
    std::filesystem::remove(folder / "click.wav");
    dialog.needSound = true;
    dialog.performClick();
    dialog.needSound = false;
    dialog.performClick();
    dialog.needSound = true;
    dialog.performClick();
    // Three clicks, the middle one with the sound off, leave two entries.
    EXPECT_EQ(platform.queuedAudio, (std::vector<Bytes>{samples, samples}));
}

TEST(FindChunk, ReportsSizeAndDataPositionAndRestartsFromTheStart)
{
    const Bytes file = wave({one("fmt ", pcmFormat()), one("LIST", Bytes(4, 'x')), one("data", samples)});
    std::istringstream stream(std::string(file.begin(), file.end()));
    const riff::Chunk data = riff::findChunk(stream, riff::DATA);
    EXPECT_TRUE(data.found);
    EXPECT_EQ(data.size, samples.size());
    // The samples start at byte 56, after the RIFF header with its form, the format chunk, the
    // list chunk and the data chunk's own header.
    EXPECT_EQ(data.position, 12u + 24u + 12u + 8u);
    // The previous search went past this chunk, so finding it needs a start from the beginning.
    const riff::Chunk form = riff::findChunk(stream, riff::RIFF);
    EXPECT_TRUE(form.found);
    // Only the form type counts as the RIFF chunk's content, 4 bytes and not the 54 written in the
    // file, so a search steps on into the chunks inside it.
    EXPECT_EQ(form.size, 4u);
    EXPECT_EQ(form.position, 8u);
    const riff::Chunk fmt = riff::findChunk(stream, riff::FMT);
    EXPECT_EQ(fmt.position, 20u);
    EXPECT_FALSE(riff::findChunk(stream, riff::fourCC("cue ")).found);
}

}  // namespace
