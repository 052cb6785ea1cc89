// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SdlAudio.h"

#include <SDL.h>

namespace {
// Plays PCM clips through one SDL device fed by a queue. Opening maps the format tag and sample
// size to an SDL sample type, starts the audio subsystem if needed and starts playback; clips can
// be queued only after that succeeds. A device value of 0 means none is open.
constexpr int integerPcm = 1;
constexpr int ieeeFloat = 3;

// 0 for what SDL cannot play as is (compressed formats, 24-bit samples, 64-bit floats).
SDL_AudioFormat sdlFormat(const AudioFormat& format)
{
    if (format.formatTag == ieeeFloat)
        return format.bitsPerSample == 32 ? AUDIO_F32LSB : 0;
    if (format.formatTag != integerPcm)
        return 0;
    switch (format.bitsPerSample) {
    case 8: return AUDIO_U8;
    case 16: return AUDIO_S16LSB;
    case 32: return AUDIO_S32LSB;
    default: return 0;
    }
}
}  // namespace

// The subsystem can be up without a device, when opening one failed, so each is undone on its own.
SdlAudio::~SdlAudio()
{
    if (device)
        SDL_CloseAudioDevice(device);
    if (initialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open(const AudioFormat& format)
{
    if (device)
        return true;
    const SDL_AudioFormat sdl = sdlFormat(format);
    if (sdl == 0 || format.channels < 1 || format.channels > 8 || format.samplesPerSecond <= 0)
        return false;
    if (!initialised) {
        // SDL would otherwise take SIGINT/SIGTERM for itself and the program could not be stopped.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        initialised = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = format.samplesPerSecond;
    wanted.format = sdl;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = 4096;
    SDL_AudioSpec have{};
    // The final 0 allows no format changes: SDL converts for the hardware, and queued bytes stay
    // in the wanted format. With no callback set, the device plays from SDL_QueueAudio.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &have, 0);
    if (!device)
        return false;
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool SdlAudio::queue(const std::vector<std::uint8_t>& pcm)
{
    return device && SDL_QueueAudio(device, pcm.data(), static_cast<Uint32>(pcm.size())) == 0;
}
