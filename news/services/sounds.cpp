/*
 * Routes each action to one of two SoundState objects built on first call, which play their
 * Options file asynchronously.
 */
#include "sounds.h"

#include <windows.h>
#include <mmsystem.h>

#include "dravolin_settings.h"
#include "sound_state.h"

namespace dravolin {
namespace {

void PlayAsync(const std::string& file) { sndPlaySoundA(file.c_str(), SND_ASYNC); }

}  // namespace

void PlayMailSound(int16_t action) {
    // Static, so flag and loaded name persist between calls.
    static SoundState state(SoundState::Kind::Mail, [] { return GetSetting("Options", "zvukE", ""); }, PlayAsync);
    state.Act(action);
}

void PlayNewsSound(int16_t action) {
    static SoundState state(SoundState::Kind::News, [] { return GetSetting("Options", "zvukN", ""); }, PlayAsync);
    state.Act(action);
}

}  // namespace dravolin
