#include "main_form.h"

#include <algorithm>
#include <exception>

#include "mavrok_dialogs.h"

namespace tolvaro {

namespace {

constexpr vcl::Color kHeaderColour = 0xE18662;
constexpr vcl::Color kPanelColour = 0xEFEBEF;
constexpr vcl::Color kListColour = 0xFFFBF0;
constexpr vcl::Color kFrameColour = 0xE7E7E7;
constexpr vcl::Color kBorderColour = 0x686868;
// Handed to SpecialFolderPath only when the Folders tab is built, the first for the user's folder
// and the second for the common one.
constexpr int kUserStartupFolder = 7;
constexpr int kCommonStartupFolder = 24;
// The control id the tree list window is created with.
constexpr int kTreeId = 1000;

const char kProductText[] =
    "This tool allows to review and manage all applications that start up when system starts up.";

// The file whose icon and version an entry shows: the shortcut target the catalogue kept (one its
// command line cannot spell) when that is a regular file, else what the command line names, one
// pair of enclosing quotes removed; empty when there is none.
std::wstring EntryFile(const std::string& commandLine, const std::wstring& target, TFileProbes& probes) {
    // A kept target settles the file by itself: when it is not a regular file the result is empty,
    // with no fall back to the command line, so the entry gets the fixed program picture and no
    // version.
    if (!target.empty()) return IsRegularFile(target) ? target : std::wstring();
    // The probes come from the caller, so during a rebuild every entry shares the one set held in
    // the refresh cache.
    return WideText(CommandToExistingFile(StripQuotes(commandLine, '"'), probes));
}

std::string OwnFileName() {
    char path[MAX_PATH * 2] = "";
    // With a null module handle this is the running program's path; on failure n is 0.
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // When the path fills the whole buffer, n equals the buffer size and the result is empty
    // rather than a cut path.
    return std::string(path, n < sizeof path ? n : 0);
}

// The two fixed pictures of the list: a small grey bullet for detail rows, a program window for
// entries without an icon of their own. Magenta is the transparent colour (the corner pixel).
vcl::Bitmap DetailPicture() {
    vcl::Bitmap b(16, 16);
    b.Fill(0xFF00FF);
    for (int y = 5; y <= 10; ++y)
        for (int x = 5; x <= 10; ++x) {
            // The bullet is the square from 5 to 10 in both directions with its four corners left
            // transparent. Its left column and top row are the light grey and the rest is dark.
            const bool corner = (x == 5 || x == 10) && (y == 5 || y == 10);
            if (!corner) b.SetPixel(x, y, (x == 5 || y == 5) ? 0xC0C0C0 : 0x808080);
        }
    return b;
}

// The picture at the header's right edge: three program windows, one behind the other.
vcl::Bitmap HeaderPicture() {
    vcl::Bitmap b(80, 50);
    // The background is the header's colour, so the picture blends into the panel it sits on.
    b.Fill(kHeaderColour);
    for (int k = 0; k < 3; ++k) {
        // Each window lies 12 pixels right of and 9 below the one before. For k = 2, left is 38
        // and top is 24, so it covers x 38..71 and y 24..47, inside the 80 by 50 bitmap. Windows
        // drawn later overwrite earlier ones where they overlap, so the last one appears in front.
        const int left = 14 + k * 12, top = 6 + k * 9;
        for (int y = top; y < top + 24; ++y)
            for (int x = left; x < left + 34; ++x) {
                vcl::Color c = 0xFFFFFF;
                // The sides and the bottom row are the dark border. The top has no border line:
                // rows top to top+5 are the title bar.
                if (x == left || x == left + 33 || y == top + 23) c = 0x7A4A2A;
                else if (y < top + 6) c = 0xB36A3A;  // title bar
                b.SetPixel(x, y, c);
            }
    }
    return b;
}

vcl::Bitmap ProgramPicture() {
    vcl::Bitmap b(16, 16);
    b.Fill(0xFF00FF);
    // The window covers x 1..14 and y 2..13, leaving a transparent margin. Its sides and bottom
    // row are dark and rows 2..4 are the title bar.
    for (int y = 2; y <= 13; ++y)
        for (int x = 1; x <= 14; ++x) {
            vcl::Color c = 0xFFFFFF;
            if (x == 1 || x == 14 || y == 13) c = 0x404040;
            else if (y <= 4) c = 0xA05000;  // title bar
            b.SetPixel(x, y, c);
        }
    return b;
}

}  // namespace

Twnd_lx_Main::Twnd_lx_Main() : vcl::Form("Tolvaro", "Twnd_lx_Main") {
    // Everything up to EndLoad only builds and places controls. The list is filled after EndLoad,
    // through FormCreate.
    BeginLoad();
    vcl::Font font;
    font.name = "MS Sans Serif";
    font.height = -11;
    SetFont(font);
    SetColor(kPanelColour);
    SetMinSize(270, 50);
    SetMaxSize(1280, 1024);
    // The destructor clears this handler and calls FormDestroy itself. Every step of FormDestroy
    // is a clear or reset, so running it twice changes nothing.
    OnDestroy = [this](vcl::Form&) { FormDestroy(); };
    // The final size first, so that the anchored controls are placed against it.
    SetBounds(0, 0, 513, 468);

    // Order matters: the header and the button panel take their top and bottom strips before the
    // client-aligned Panel4 takes what remains. All of them are added to swForm1, which BuildFrame
    // creates.
    BuildFrame();
    BuildHeader();
    BuildButtons();
    BuildClientArea();
    // The tree received the image list's handle in BuildClientArea while it was still empty; the
    // two fixed pictures go in now.
    FillImageListBase();

    CenterOnScreen();
    // Places the list and the counters against the tab's final size. Later the tab's OnResize runs
    // this again.
    LayoutTree();
    EndLoad();

    try {
        // A failure here, for example in the catalogue's Refresh, is caught so that the
        // constructor completes and the window is kept.
        FormCreate();
    } catch (const std::exception& e) {
        // As when the list is rebuilt later: the window stays, the failure is shown.
        vcl::Application::Instance().ShowException(e);
    }
}

Twnd_lx_Main::~Twnd_lx_Main() {
    OnDestroy = nullptr;  // the base class must not call back into a half-destroyed form
    FormDestroy();
}

void Twnd_lx_Main::BuildFrame() {
    // Every other control is added to swForm1 or to one of its descendants, so this must run
    // first.
    swForm1 = &Add<skin::TswForm>();
    swForm1->SetUIStyle(skin::TswUIStyle::BlueGlass);
    swForm1->SetCaption("Tolvaro");
    swForm1->SetColor(kFrameColour);
    swForm1->SetBorderColor(vcl::clBlack);
    swForm1->SetFrameBorderWidth(1);
    swForm1->SetTitleBarDrawAppIcon(false);
    swForm1->SetMenuBarColor(kFrameColour);
    swForm1->SetMenuBarHeight(22);
}

void Twnd_lx_Main::BuildHeader() {
    Panel3 = &swForm1->Add<skin::TswImagePanel>();
    Panel3->SetBevelOuter(vcl::Bevel::None);
    Panel3->SetColor(kHeaderColour);
    // The width is read from the frame after the form's SetBounds; Align Top keeps the panel
    // stretched when the window resizes.
    Panel3->SetBounds(0, 0, swForm1->ClientWidth(), 73);
    Panel3->SetAlign(vcl::Align::Top);

    vcl::Font white = GetFont();
    white.color = vcl::clWhite;

    AppIcon = &Panel3->Add<IconImage>();
    AppIcon->SetBounds(20, 8, 32, 32);

    lproduct = &Panel3->Add<Label>();
    vcl::Font bold = white;
    bold.bold = true;
    lproduct->SetFont(bold);
    lproduct->SetWordWrap(true);
    lproduct->SetCentreVertically(true);
    // x 60 puts the text just right of the 32-pixel icon, which spans x 20..51.
    lproduct->SetBounds(60, 9, 359, 30);
    lproduct->SetCaption(kProductText);

    lCopy = &Panel3->Add<Label>();
    vcl::Font small = white;
    small.name = "Small Fonts";
    small.height = -9;
    lCopy->SetFont(small);
    lCopy->SetHandCursor(true);
    // 150 wide and 158 from the panel's right edge, leaving an 8-pixel margin. The right anchor
    // holds it there, and FitWidth(true) in FormCreate keeps this right edge.
    lCopy->SetBounds(Panel3->ClientWidth() - 158, 58, 150, 12);
    lCopy->SetAnchors(vcl::akRight | vcl::akTop);
    lCopy->OnClick = [this](vcl::Control&) { cmEmail(); };
    lCopy->OnMouseEnter = [this](vcl::Control&) { lCopyMouseEnter(); };
    lCopy->OnMouseLeave = [this](vcl::Control&) { lCopyMouseLeave(); };

    lVer = &Panel3->Add<Label>();
    lVer->SetFont(white);
    // The width of 200 is provisional: FormCreate fits it to the caption and keeps the left edge.
    lVer->SetBounds(69, 45, 200, 13);

    swImagePanel1 = &Panel3->Add<skin::TswImagePanel>();
    swImagePanel1->SetBevelOuter(vcl::Bevel::None);
    swImagePanel1->SetTransparent(true);
    swImagePanel1->SetAutoSize(true);
    swImagePanel1->SetPicture(std::make_shared<const vcl::Bitmap>(HeaderPicture()));
    swImagePanel1->SetBounds(Panel3->ClientWidth() - 80, 0, 80, 50);
    swImagePanel1->SetAnchors(vcl::akRight | vcl::akTop);

    Bevel2 = &swForm1->Add<BevelLine>();
    Bevel2->SetColor(kPanelColour);
    // y 73 puts the line directly under the 73-pixel header.
    Bevel2->SetBounds(0, 73, swForm1->ClientWidth(), 2);
    Bevel2->SetAlign(vcl::Align::Top);
}

void Twnd_lx_Main::BuildButtons() {
    Panel1 = &swForm1->Add<vcl::Panel>();
    Panel1->SetBevelOuter(vcl::Bevel::None);
    Panel1->SetColor(kPanelColour);
    // y 400 is provisional; Align Bottom moves the panel to the frame's bottom.
    Panel1->SetBounds(0, 400, swForm1->ClientWidth(), 37);
    Panel1->SetAlign(vcl::Align::Bottom);

    auto makeButton = [](vcl::Control& parent, int x, const char* caption) {
        HandButton& button = parent.Add<HandButton>();
        button.SetUIStyle(skin::TswUIStyle::WinXP);
        button.SetBounds(x, 1, 75, 23);
        button.SetCaption(caption);
        return &button;
    };
    bProps = makeButton(*Panel1, 11, "Properties");
    bProps->SetHandCursor(true);
    bProps->OnClick = [this](vcl::Control&) { cmProps(); };

    bManage = makeButton(*Panel1, 92, "Manage");
    vcl::Font bold = bManage->GetFont();
    bold.bold = true;
    bManage->SetFont(bold);
    bManage->OnClick = [this](vcl::Control&) { cmManage(); };

    Panel2 = &Panel1->Add<vcl::Panel>();
    Panel2->SetBevelOuter(vcl::Bevel::None);
    Panel2->SetColor(kPanelColour);
    // Right-aligned and 171 wide, so Close at x 85..159 keeps an 11-pixel right margin, matching
    // Properties' 11-pixel left margin.
    Panel2->SetBounds(Panel1->ClientWidth() - 171, 0, 171, 37);
    Panel2->SetAlign(vcl::Align::Right);

    bOK = makeButton(*Panel2, 85, "Close");
    // The form's modal result is set before the click handler closes the form.
    bOK->SetModalResult(2);
    bOK->OnClick = [this](vcl::Control&) { Close(); };  // bOKClick: closing the form ends the program
}

void Twnd_lx_Main::BuildClientArea() {
    Panel4 = &swForm1->Add<vcl::Panel>();
    Panel4->SetBevelOuter(vcl::Bevel::None);
    Panel4->SetColor(kPanelColour);
    Panel4->SetBorderWidth(10);
    Panel4->SetAlign(vcl::Align::Client);

    tcStartup = &Panel4->Add<StartupTabs>();
    tcStartup->SetUIStyle(skin::TswUIStyle::WinXP);
    tcStartup->SetLeftMargin(10);
    tcStartup->SetBorderColor(kBorderColour);
    tcStartup->SetColor(vcl::clWhite);
    tcStartup->SetHandCursor(true);
    // RefreshList picks a source by comparing TabIndex() with the kTab constants, so the order of
    // these captions decides which tab shows which source.
    tcStartup->SetTabs({kTabCaptions, kTabCaptions + kTabCount});
    tcStartup->SetAlign(vcl::Align::Client);
    tcStartup->OnTabActive = [this](skin::TswTab&, int index) { tcStartupTabActive(index); };
    tcStartup->OnResize = [this] { LayoutTree(); };

    // The tree is a raw child window of the tab, not a class-library control, so LayoutTree
    // positions it with SetWindowPos. 10, 33, 464 and 209 are only its starting bounds.
    Tree_ = std::make_unique<treelist::TreeList>(tcStartup->Handle(), 10, 33, 464, 209, kTreeId);
    Tree_->SetColumn(0, "             Name", 170);
    Tree_->SetColumn(1, "Location / Value", 290);
    Tree_->SetAutoSizeColumn(1);
    Tree_->SetBackgroundColor(vcl::ColorToRGB(kListColour));
    Tree_->SetChildTextColor(RGB(0x80, 0x80, 0x80));
    // The tree keeps this handle. RefreshList clears and refills the same list and never replaces
    // it, so the handle stays valid.
    Tree_->SetImageList(ImageList.Handle());
    // As a raw window the tree does not inherit the form's font, so it is sent directly; TRUE
    // makes it redraw.
    SendMessageA(Tree_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(GetFont().Handle()), TRUE);
    Tree_->OnDoubleClick = [this] { TreeDblClick(); };
    Tree_->OnHeaderClick = [this](int column) { TreeHeaderClick(column); };
    Tree_->OnCompare = [this](const treelist::Node& a, const treelist::Node& b, int column) {
        return TreeCompareNodes(a, b, column);
    };
    // Failures inside the tree's callbacks arrive here as an exception_ptr. Standard exceptions
    // are shown with their message; anything else is shown as a fixed text.
    Tree_->OnException = [](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            vcl::Application::Instance().ShowException(e);
        } catch (...) {
            vcl::Application::Instance().ShowError("Unknown failure");
        }
    };

    // The two counters are set up alike here; LayoutTree gives them their places.
    for (skin::TswEdit** field : {&sb0, &sb1}) {
        *field = &tcStartup->Add<skin::TswEdit>();
        (*field)->SetReadOnly(true);
        (*field)->SetBorderColor(kBorderColour);
        (*field)->SetColor(kListColour);
    }
}

void Twnd_lx_Main::FillImageListBase() {
    // The order of these adds fixes the two base indices. RefreshList adds them again after each
    // clear, so entry icons always come after them.
    ImageList.Add(DetailPicture(), true);   // kDetailImage
    ImageList.Add(ProgramPicture(), true);  // kProgramImage
}

// The list fills the tab's page but for the counters under it; the counters keep to the bottom,
// the left one at the left edge, the right one at the right edge.
void Twnd_lx_Main::LayoutTree() {
    // The tab's OnResize is set before the tree and the counters exist, so a call at that point
    // returns without doing anything.
    if (!Tree_ || !tcStartup || !sb0 || !sb1) return;
    const int w = tcStartup->ClientWidth(), h = tcStartup->ClientHeight();
    // The list starts 4 pixels below the tab strip, and never above y 33.
    const int top = std::max(33, tcStartup->Strip().Height() + 4);
    // Keeps 10-pixel side margins and 36 pixels below for the counters. For example, a 484 by 260
    // client with top 33 gives a 464 by 191 list. The counters then sit at y 231 and end 10 pixels
    // above the bottom.
    SetWindowPos(Tree_->Handle(), nullptr, 10, top, std::max(0, w - 20), std::max(0, h - top - 36),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    sb0->SetBounds(10, h - 29, 88, 19);
    // The right counter is 370 wide and ends 10 pixels from the right edge. It never starts left
    // of x 104, so it cannot cover the left counter, which spans x 10..98. With w 484 it starts
    // exactly at 104; with w 600 it starts at 220.
    sb1->SetBounds(std::max(104, w - 10 - 370), h - 29, 370, 19);
}

void Twnd_lx_Main::FormCreate() {
    const std::string self = OwnFileName();
    // AppIcon takes ownership of the handle and destroys it when it is replaced or the control
    // goes.
    AppIcon->SetIcon(static_cast<HICON>(LoadImageA(vcl::ProgramModule(), "MAINICON", IMAGE_ICON, 32, 32, 0)));
    lCopy->SetCaption(FileCopyrightText(self));
    lCopy->FitWidth(true);
    lVer->SetCaption("Version: " + FileVersionText(self));
    lVer->FitWidth(false);

    FStartup = std::make_unique<TStartup>();
    FIcon.reset();
    RefreshList();
}

void Twnd_lx_Main::FormDestroy() {
    // Rows hold pointers into nodeData_, so the tree is cleared before that data goes.
    if (Tree_) Tree_->Clear();
    nodeData_.clear();
    FStartup.reset();
    ClearServiceList(FServices);
    ClearDriverList(FDrivers);
    FIcon.reset();
}

int Twnd_lx_Main::TopLevelCount() const {
    int count = 0;
    // Counts entries only. TotalCount also counts detail rows.
    for (treelist::Node* node = Tree_->FirstTopLevel(); node; node = node->NextSibling()) ++count;
    return count;
}

void Twnd_lx_Main::RefreshList() {
    // A tab the switch does not handle leaves Manage, and therefore Properties, enabled.
    bManage->SetEnabled(true);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    Tree_->BeginUpdate();
    // The cache lives only for this rebuild. The Guard resets it, ends the update and restores the
    // arrow cursor on every exit. That includes an exception from Refresh or an enumeration, which
    // then passes to the caller.
    refreshCache_ = std::make_unique<RefreshCache>();
    struct Guard {
        treelist::TreeList& tree;
        std::unique_ptr<RefreshCache>& cache;
        ~Guard() {
            cache.reset();
            tree.EndUpdate();
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        }
    } guard{*Tree_, refreshCache_};

    Tree_->Clear();
    // The tree was cleared first, so no row still points into this data.
    nodeData_.clear();
    // The entries' icons go in one call (one at a time costs seconds for thousands); the two
    // fixed pictures are put back in front.
    ImageList.Clear();
    FillImageListBase();

    // Covers the case where FormDestroy has already reset the catalogue.
    if (!FStartup) FStartup = std::make_unique<TStartup>();
    FStartup->Refresh();

    const int tab = tcStartup->TabIndex();
    switch (tab) {
    case kTabFolders:
    case kTabRegistry:
    case kTabIni: {
        StartupFolders folders;
        // Only the Folders tab fills in folder paths; the Registry and Ini tabs pass them empty.
        if (tab == kTabFolders) {
            folders.user = SpecialFolderPath(Handle(), kUserStartupFolder);
            folders.common = SpecialFolderPath(Handle(), kCommonStartupFolder);
        }
        AddRows(CatalogueRows(*FStartup, tab, folders));
        bManage->SetEnabled(Tree_->TotalCount() > 0);
        break;
    }
    case kTabServices:
        // Services are listed only on the NT family. Elsewhere the list stays empty and both
        // buttons are disabled.
        if (Mavrok_Dialogs::IsNT) {
            EnumerateServices("", FServices);
            AddRows(ServiceRows(FServices));
            bManage->SetEnabled(Tree_->TotalCount() > 0);
        } else {
            bManage->SetEnabled(false);
        }
        break;
    case kTabDrivers:
        EnumerateDrivers(FDrivers);
        AddRows(DriverRows(FDrivers));
        bManage->SetEnabled(Tree_->TotalCount() > 0);
        break;
    default:
        break;
    }

    bProps->SetEnabled(bManage->Enabled());
    sb0->SetText(CountText(TopLevelCount()));
    // The right counter shows the catalogue's RunsCount whatever the tab, while the left one
    // counts the entries shown.
    sb1->SetText(TotalText(FStartup->RunsCount()));
}

void Twnd_lx_Main::AddRows(const std::vector<EntryRow>& rows) {
    for (const EntryRow& row : rows) {
        // A deque never moves its elements when more are added at the end, so the address handed
        // to the tree stays valid while later rows are added.
        TEntryNodeData& data = nodeData_.emplace_back(TEntryNodeData{row.commandLine, row.target});
        treelist::Node* node = Tree_->AddChild(nullptr, row.name, row.location, kProgramImage, &data);
        // The entry starts with the program picture and takes the file's own image once its facts
        // are known.
        node->imageIndex = AddDetailRows(node, row.commandLine, row.target);
    }
}

const Twnd_lx_Main::FileFacts& Twnd_lx_Main::FactsOf(const std::wstring& file) {
    // refreshCache_ exists only during RefreshList, so this may be called only from a rebuild.
    auto found = refreshCache_->files.find(file);
    if (found != refreshCache_->files.end()) return found->second;

    FileFacts facts;
    FIcon = FileIcon(file);
    if (FIcon) {
        // When there is no icon, or the add fails, facts.image stays kProgramImage.
        const int added = ImageList.AddIcon(FIcon.get());
        if (added >= 0) facts.image = added;
        FIcon.reset();  // the image list keeps its own copy
    }
    TVersionInfo info;
    facts.hasVersion = !file.empty() && ReadFileVersionInfo(file, info);
    if (facts.hasVersion) facts.version = {info.Description, info.FileVersion, info.Copyright};
    // unordered_map elements keep their addresses when it rehashes, so references returned earlier
    // stay valid after later inserts.
    return refreshCache_->files.emplace(file, std::move(facts)).first->second;
}

int Twnd_lx_Main::AddDetailRows(treelist::Node* entry, const std::string& commandLine, const std::wstring& target) {
    const FileFacts& facts = FactsOf(EntryFile(commandLine, target, refreshCache_->probes));
    // Version details are passed only when they were read; otherwise DetailRows gets null.
    for (const DetailRow& detail : DetailRows(commandLine, facts.hasVersion ? &facts.version : nullptr)) {
        // Detail rows get an empty record; cmProps reads the entry's record instead, through
        // FocusedEntry.
        TEntryNodeData& data = nodeData_.emplace_back();
        Tree_->AddChild(entry, detail.name, detail.value, detail.image, &data);
    }
    return facts.image;
}

treelist::Node* Twnd_lx_Main::FocusedEntry() const {
    treelist::Node* node = Tree_->FocusedNode();
    // A focused detail row stands for its entry, so Properties and Manage act on the parent.
    if (node && node->Parent()) node = node->Parent();
    return node;
}

void Twnd_lx_Main::TreeDblClick() {
    // Copies the second column of whatever row has focus, an entry or a detail row.
    if (treelist::Node* node = Tree_->FocusedNode()) CopyTextToClipboard(Handle(), node->texts[1]);
}

void Twnd_lx_Main::TreeHeaderClick(int column) { Tree_->SortByHeaderClick(column); }

int Twnd_lx_Main::TreeCompareNodes(const treelist::Node& a, const treelist::Node& b, int column) const {
    // Compares both columns of each row, using the user's locale for text order.
    return CompareRows(a.texts[0], a.texts[1], b.texts[0], b.texts[1], column, UserLocaleCompareText);
}

void Twnd_lx_Main::cmProps() {
    treelist::Node* entry = FocusedEntry();
    if (!entry) return;
    const auto* data = static_cast<const TEntryNodeData*>(entry->data);
    if (!data) return;
    // No refresh cache exists outside a rebuild, so the file is resolved here with fresh probes.
    // An empty result makes ShowPropertiesSheet return false without asking the shell.
    TFileProbes probes;
    Mavrok_Dialogs::ShowPropertiesSheet(Handle(), EntryFile(data->CommandLine, data->Target, probes));
}

void Twnd_lx_Main::cmManage() {
    treelist::Node* entry = FocusedEntry();
    const std::string name = entry ? entry->texts[0] : std::string();
    const std::string location = entry ? entry->texts[1] : std::string();
    // With nothing focused, an empty name and location and false are passed, and ManageActionFor
    // decides what to run.
    RunManageAction(Handle(), ManageActionFor(tcStartup->TabIndex(), entry != nullptr, name, location));
}

void Twnd_lx_Main::cmEmail() { OpenMailToMaker(Handle()); }

void Twnd_lx_Main::lCopyMouseEnter() {
    vcl::Font font = lCopy->GetFont();
    font.underline = true;
    lCopy->SetFont(font);
}

void Twnd_lx_Main::lCopyMouseLeave() {
    vcl::Font font = lCopy->GetFont();
    font.underline = false;
    lCopy->SetFont(font);
}

// The index is ignored because RefreshList reads the active tab itself.
void Twnd_lx_Main::tcStartupTabActive(int) { RefreshList(); }

}  // namespace tolvaro
