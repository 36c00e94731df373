// The switch between the news page and the entry editor: the caption is the mode, each mode keeps
// its own stored placement, and the window slides from one to the other.
#include "dravolin_settings.h"
#include "frm_main.h"
#include "placement.h"
#include "text_helpers.h"
#include "window_placement.h"

namespace dravolin {

namespace {
constexpr char kNewsCaption[] = "Dravolin";
constexpr char kEditorCaption[] = "Dravolin - Editovať";
}  // namespace

void FrmMain::OpenEditWindow(bool editor) {
    // Asked for the mode it is in, the window stays as it is (a stray "back" must not flip it).
    if ((Caption() != kNewsCaption) == editor) return;
    SaveFormPlacement(hwnd_);
    switching_ = true;
    const std::string caption = editor ? kEditorCaption : kNewsCaption;
    SetWindowTextA(hwnd_, caption.c_str());

    const std::string key = news::StripDiacritics(caption);
    news::StoredPlacement target;
    target.width = StoredPlacementValue(key + ".width").value_or(editor ? news::kEditorWidth : news::kNewsWidth);
    target.height = StoredPlacementValue(key + ".height").value_or(editor ? news::kEditorHeight : news::kNewsHeight);
    target.left = StoredPlacementValue(key + ".left").value_or(-1);
    target.top = StoredPlacementValue(key + ".top").value_or(-1);
    const TwipsRect now = WindowTwips(hwnd_);
    const bool animate = GetSettingBool("Options", "Animate", true);
    const std::vector<news::TwipsRect> steps = news::EditWindowSlide(
        {now.left, now.top, now.width, now.height}, target, ScreenWidthTwips(), ScreenHeightTwips(), animate);
    if (animate) {
        for (const news::TwipsRect& r : steps) {
            Cakaj(10);
            MoveWindowTwips(hwnd_, {r.left, r.top, r.width, r.height});
        }
    } else if (!steps.empty()) {
        // Moved while hidden, in one step; a window hidden in the notification area stays hidden.
        const bool visible = IsWindowVisible(hwnd_) != FALSE;
        if (visible) ShowWindow(hwnd_, SW_HIDE);
        const news::TwipsRect& r = steps.back();
        MoveWindowTwips(hwnd_, {r.left, r.top, r.width, r.height});
        if (visible) ShowWindow(hwnd_, SW_SHOW);
    }
    switching_ = false;
    Form_Resize();
}

}  // namespace dravolin
