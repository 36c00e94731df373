/*
 * Keeps one sound's file name, read on the first action, and a per-round flag; Act reads each
 * action by kind, and Play skips an empty name.
 */
#include "sound_state.h"

namespace dravolin {

SoundState::SoundState(Kind kind, FileSource readFileName, Player play)
    : kind_(kind), readFileName_(std::move(readFileName)), play_(std::move(play)) {}

void SoundState::Play() {
    if (!file_.empty()) play_(file_);
}

void SoundState::Act(int action) {
    if (!loaded_) {
        file_ = readFileName_();
        loaded_ = true;
    }
    switch (action) {
    case 0:
        flag_ = false;
        break;
    case 1:
        if (kind_ == Kind::News) {
            flag_ = true;
        } else if (!flag_) {
            Play();
            flag_ = true;
        }
        break;
    case 2:
        if (kind_ == Kind::News && flag_) Play();
        break;
    case 9:
        file_ = readFileName_();
        break;
    default:
        break;
    }
}

}  // namespace dravolin
