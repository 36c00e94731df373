// Control ids and captions of the template tools' windows, shared with their tests.
#pragma once

namespace dravolin::tools {

// The tester.
inline constexpr int kTesterTemplate = 101;   // txtSab
inline constexpr int kTesterFormat = 102;     // txtZobr
inline constexpr int kTesterTest = 103;       // cmdTest
inline constexpr int kTesterAuto = 104;       // cmdAuto
inline constexpr int kTesterHtml = 105;       // cmdHtml
inline constexpr int kTesterSource = 106;     // cmdZdroj
inline constexpr int kTesterView = 107;       // WebBrowser1
inline constexpr int kTesterStatus = 108;     // StatusBar

// The wizard.
inline constexpr int kWizardOption1 = 201;    // Opt(1) .. Opt(3): 201..203
inline constexpr int kWizardNext = 211;       // cmdD
inline constexpr int kWizardBack = 212;       // cmdS
inline constexpr int kWizardCancel = 213;     // cmdCancel
inline constexpr int kWizardAdd = 214;        // cmdAddLI
inline constexpr int kWizardDelete = 215;     // cmdDel
inline constexpr int kWizardList = 216;       // WebBrowser1: check boxes and preview
inline constexpr int kWizardParagraphs = 217; // WebBrowser2: numbered paragraphs
inline constexpr int kWizardLabel4 = 218;
inline constexpr int kWizardProgress = 219;   // PB

// The HTML side window.
inline constexpr int kHtmlView = 301;

inline constexpr char kTesterCaption[] = "Testovanie šablóny";
inline constexpr char kWizardCaption[] = "Sprievodca vytvárania šablóny";
inline constexpr char kHtmlCaption[] = "HTML stránka";

}  // namespace dravolin::tools
