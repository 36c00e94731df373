// The template tools' three windows, which work as one group on the tester's page: the tester
// opens the wizard and the side window, the wizard hands its template pair back to the tester,
// and closing either closes the side window. Internal to this folder.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tools_form.h"

namespace htmlview {
class HtmlView;
}

namespace dravolin::tools {

class HtmlWindow : public Form {
public:
    // Shows the page (hidden view while it loads, as the window appears).
    void ShowPage(const std::string& html);
    // The selection's HTML (the selection is then emptied) and the body's HTML.
    std::string getSel();
    std::string getHtml();
    // Closes unless the wizard is shown; true when closed.
    bool Close();

private:
    void Load();
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    std::unique_ptr<htmlview::HtmlView> view_;
};

class TesterWindow : public Form {
public:
    void ShowTest();
    void cmdTest_Click();
    void cmdHTML_Click();
    // The closing: hides only while the wizard is shown.
    void Close();
    std::string Template() const;
    std::string Format() const;
    void SetPair(const std::string& templ, const std::string& format);

    std::string pageSource, pageUrl;

private:
    void Load();
    void Layout();
    void cmdAuto_Click();
    void cmdZdroj_Click();
    void EnableActions(bool enable);
    void WriteBack();
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    std::unique_ptr<htmlview::HtmlView> view_;
    HWND status_ = nullptr;
    bool downloading_ = false;
    bool closedWhileDownloading_ = false;
    bool filled_ = false;  // the boxes hold the editor's pair (or the user's edit of it)
    bool hourglass_ = false;
};

class WizardWindow : public Form {
public:
    void Open();
    bool Closing() const { return closing_; }

private:
    void Load();
    void Close();
    void ShowPanel(int panel);
    void EnableButtons(bool next, bool back, bool cancel);
    void Next();
    void Back();
    void lisInput();
    void WaitForList(long slice);
    void AddParagraph();
    void DeleteParagraph();
    void ScrollListToEnd();
    void Hourglass(bool busy);
    void ShowProgress(bool show, int topTwips);
    void Progress(int value);
    // Copies of the page and the list: the other thread reads them whatever this one does.
    std::string MakeTemplateAnswering(std::string page, std::string list);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    std::unique_ptr<htmlview::HtmlView> list_, paragraphsView_;
    std::vector<HWND> panels_[3];
    std::string step_ = "1";
    std::string listText_;
    std::vector<std::string> paragraphs_;
    std::string template_, format_;
    int insertDefault_ = 0;
    bool busy_ = false;
    bool closing_ = false;
    bool hourglass_ = false;
};

struct Group {
    TesterWindow tester;
    WizardWindow wizard;
    HtmlWindow html;
};
Group& Tools();

// The page behaviour of the tester's and the wizard's views: only form fields keep their clicks,
// context menu and selection; F5, Backspace and Ctrl keys are dropped.
void BindToolPage(htmlview::HtmlView* view);
// The side window's view: every key, click and context menu is swallowed; selecting still works.
void BindSidePage(htmlview::HtmlView* view);

}  // namespace dravolin::tools
