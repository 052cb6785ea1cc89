// SPDX-License-Identifier: GPL-3.0-or-later
#include "actuation/MouseDialog.h"
#include "actuation/RiffReader.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {
// The "fmt " chunk is read into a record of the size of the largest format description
// (WAVEFORMATEXTENSIBLE); a longer chunk is read only that far.
constexpr std::size_t formatRecordSize = 40;
constexpr int formatExtensible = 0xFFFE;

using FormatRecord = std::array<std::uint8_t, formatRecordSize>;

unsigned le16(const FormatRecord& r, std::size_t at) { return r[at] | r[at + 1] << 8; }
unsigned le32(const FormatRecord& r, std::size_t at) { return le16(r, at) | le16(r, at + 2) << 16; }

AudioFormat audioFormatOf(const FormatRecord& record)
{
    AudioFormat format;
    format.formatTag = static_cast<int>(le16(record, 0));
    if (format.formatTag == formatExtensible)
        format.formatTag = static_cast<int>(le16(record, 24));  // first bytes of the sub-format GUID
    format.channels = static_cast<int>(le16(record, 2));
    format.samplesPerSecond = static_cast<int>(le32(record, 4));
    format.bitsPerSample = static_cast<int>(le16(record, 14));
    return format;
}

bool seekTo(std::istream& file, std::uint64_t position)
{
    file.clear();
    return static_cast<bool>(file.seekg(static_cast<std::streamoff>(position)));
}

bool readAt(std::istream& file, std::uint64_t position, void* into, std::size_t size)
{
    return seekTo(file, position) && file.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
}
}  // namespace

void MouseDialog::loadClickSound()
{
    // Any failure leaves the program without a click sound for this run, silently.
    audioReady = false;
    std::ifstream file(platform.fileLocations().dataFolder + "click.wav", std::ios::binary);
    if (!file)
        return;

    const riff::Chunk riffChunk = riff::findChunk(file, riff::RIFF);
    std::uint32_t formType = 0;
    if (!riffChunk.found || !seekTo(file, riffChunk.position) || !riff::readUint32(file, formType)
        || formType != riff::WAVE)
        return;

    const riff::Chunk fmt = riff::findChunk(file, riff::FMT);
    FormatRecord record{};
    if (!fmt.found || !readAt(file, fmt.position, record.data(), std::min<std::size_t>(fmt.size, record.size())))
        return;

    const riff::Chunk data = riff::findChunk(file, riff::DATA);
    if (!data.found)
        return;
    // A size field is only a claim: never allocate beyond what the file holds.
    file.clear();
    if (!file.seekg(0, std::ios::end))
        return;
    const auto fileSize = static_cast<std::uint64_t>(file.tellg());
    if (data.position + data.size > fileSize)
        return;
    std::vector<std::uint8_t> samples(data.size);
    if (!readAt(file, data.position, samples.data(), samples.size()))
        return;

    if (!platform.openAudio(audioFormatOf(record)))
        return;
    soundBuffer = std::move(samples);
    audioReady = true;
}

void MouseDialog::playClickSound()
{
    // Queued behind whatever still plays, so a double click is heard twice.
    platform.queueAudio(soundBuffer);
}
