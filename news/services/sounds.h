// The notification sounds: the mail sound (`Options` `zvukE`) and the page-change sound
// (`Options` `zvukN`), played asynchronously. Actions: see SoundState.
#pragma once
#include <cstdint>

namespace dravolin {

void PlayMailSound(int16_t action);
void PlayNewsSound(int16_t action);

}  // namespace dravolin
