// The two notification sounds' bookkeeping: one mail sound per refresh round, the page-change
// sound at the end of a round in which a block had new items. Portable; the player is given.
#pragma once
#include <functional>
#include <string>

namespace dravolin {

class SoundState {
public:
    enum class Kind { Mail, News };
    using Player = std::function<void(const std::string& file)>;
    using FileSource = std::function<std::string()>;

    SoundState(Kind kind, FileSource readFileName, Player play);
    // Mail: 0 clears the played flag, 1 plays unless already played this round, 9 re-reads the
    // file name. News: 0 clears the changed flag, 1 sets it, 2 plays when it is set, 9 re-reads.
    // An empty file name plays nothing.
    void Act(int action);

private:
    void Play();
    Kind kind_;
    FileSource readFileName_;
    Player play_;
    bool loaded_ = false;
    std::string file_;
    bool flag_ = false;
};

}  // namespace dravolin
