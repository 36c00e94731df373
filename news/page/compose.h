// The news page from its blocks: each block of the refresh's body (a caption between block tags,
// then "<li>" items) is rendered with the skin's pieces, items new since the previous full refresh
// are marked, with "only new items" the items already there before today's first full refresh are
// dropped, and long items are shortened. Portable: the settings and stored texts it reads come in
// through CompositionSettings, so the window code decides where they come from.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace news {

// The skin's HTML pieces (settings section Skin).
struct Skin {
    std::string caption;        // "caption": <dravolin-caption>, <dravolin-spolu>, <dravolin-nove>
    std::string captionFooter;  // "caption-ft"
    std::string item;           // "li": prefix <dravolin-li> suffix
    std::string shortItem;      // "semili": A <dravolin-li1> B <dravolin-li2> C, with <dravolin-naz>
    std::string header, footer;
};

struct CompositionSettings {
    Skin skin;
    bool newOnly = false;     // Options NewOnly
    size_t itemLimit = 400;   // visible characters a shortened item keeps
    // A value of the user's store; asked for "oldct.htm" and "todct.htm" when OsetriLi is given an
    // empty comparison text. Unset: such a text stays empty.
    std::function<std::string(std::string_view key)> userStore;
};

// What lasts for the whole run of the news window.
struct CompositionState {
    uint32_t itemNumber = 0;  // the running item number; wraps instead of overflowing
};

// True for the caption of a mailbox's block: it shows the mailbox's address, so it holds "@" in its
// text; a watched page's caption may hold one only inside the tag of its link (an address such as
// "https://v.example/@jan").
bool IsMailboxCaption(std::string_view caption);

// Renders every block of the body in place against old ("oldct.htm", the page before today's first
// full refresh) and previous (the page of the previous full refresh). Text outside blocks stays as
// it is. Returns true when a block with new-item handling counted new items, i.e. when the round
// has changed for the page-change sound. Takes time in proportion to the texts, whatever they hold.
bool OsetriLi(std::string& body, std::string_view old, std::string_view previous, const CompositionSettings& settings,
              CompositionState& state);

// One item shortened to itemLimit visible characters (tags and comments cost nothing), finishing the
// word when that costs fewer than 30 more characters, never leaving a link opened in the kept part
// without its "</a>". Tags, comments and references are found where the view finds them, so the
// cut never falls inside one of them.
std::string Skrat300(std::string_view text, size_t itemLimit);

// The same, with how much of the item the kept part covers: the rest of the item starts exactly
// there, so that the kept part and the rest show the item's text once, in order. The kept part is
// the item up to there, except that a link it leaves open is closed: with the item's own text up to
// its "</a>" when nothing lies between the cut and that text (the rest then starts behind the
// "</a>"), else with the end tags of that text alone.
struct ShortenedItem {
    std::string kept;
    size_t covered = 0;
};
ShortenedItem ShortenItem(std::string_view text, size_t itemLimit);

// The whole page written to the page file: the skin's header, the body and the skin's footer.
std::string PageText(std::string_view body, const Skin& skin);

}  // namespace news
