// Tolvaro's one window: a header with the program's icon, version and copyright line, a tab per
// kind of startup source, the two-column entry list with icons and detail rows, two counters and
// the buttons that hand the chosen entry to the platform's own tools.
#pragma once
#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "catalogue.h"
#include "entry_rows.h"
#include "shell_actions.h"
#include "skin.h"
#include "tree_list.h"
#include "vcl.h"
#include "window_parts.h"

namespace tolvaro {

// What each list row carries besides its two texts and its image.
struct TEntryNodeData {
    std::string CommandLine;  // empty in detail rows
    std::wstring Target;      // a shortcut target the command line cannot spell (EntryRow::target)
};

class Twnd_lx_Main : public vcl::Form {
public:
    Twnd_lx_Main();
    ~Twnd_lx_Main() override;

    // Builds the list of the current tab again; a failure of the catalogue leaves the list empty
    // and passes on (the caller's message loop shows it).
    void RefreshList();

    treelist::TreeList& Tree() { return *Tree_; }
    int TopLevelCount() const;

private:
    void BuildFrame();
    void BuildHeader();
    void BuildClientArea();
    void BuildButtons();
    void FormCreate();
    void FormDestroy();
    void LayoutTree();
    void FillImageListBase();

    // What one rebuild of the list learns of a file, found by the path its command resolves to:
    // thousands of entries naming one program have its icon extracted and its version resource
    // read once, and share one image.
    struct FileFacts {
        int image = kProgramImage;
        bool hasVersion = false;
        VersionDetails version;
    };
    struct RefreshCache {
        TFileProbes probes;
        std::unordered_map<std::wstring, FileFacts> files;
    };
    const FileFacts& FactsOf(const std::wstring& file);

    int AddDetailRows(treelist::Node* entry, const std::string& commandLine, const std::wstring& target);
    void AddRows(const std::vector<EntryRow>& rows);
    treelist::Node* FocusedEntry() const;

    void TreeDblClick();
    void TreeHeaderClick(int column);
    int TreeCompareNodes(const treelist::Node& a, const treelist::Node& b, int column) const;
    void cmProps();
    void cmManage();
    void cmEmail();
    void lCopyMouseEnter();
    void lCopyMouseLeave();
    void tcStartupTabActive(int tabIndex);

    // Components, in the order the window shows them.
    skin::TswForm* swForm1 = nullptr;
    skin::TswImagePanel* Panel3 = nullptr;
    IconImage* AppIcon = nullptr;
    Label* lproduct = nullptr;
    Label* lCopy = nullptr;
    Label* lVer = nullptr;
    skin::TswImagePanel* swImagePanel1 = nullptr;
    BevelLine* Bevel2 = nullptr;
    vcl::Panel* Panel4 = nullptr;
    StartupTabs* tcStartup = nullptr;
    skin::TswEdit* sb0 = nullptr;
    skin::TswEdit* sb1 = nullptr;
    vcl::Panel* Panel1 = nullptr;
    HandButton* bProps = nullptr;
    HandButton* bManage = nullptr;
    vcl::Panel* Panel2 = nullptr;
    HandButton* bOK = nullptr;
    vcl::ImageList ImageList{16, 16};  // before Tree_: the list draws from it until it is gone
    std::unique_ptr<treelist::TreeList> Tree_;

    std::unique_ptr<TStartup> FStartup;
    TNTDriverList FDrivers;
    TNTServiceList FServices;
    IconHandle FIcon;
    std::deque<TEntryNodeData> nodeData_;  // what the rows' data pointers point at
    std::unique_ptr<RefreshCache> refreshCache_;  // only while the list is rebuilt
};

}  // namespace tolvaro
