// Control ids of the calendar and options dialogs, for the dialogs and for the tests that drive
// them from outside.
#pragma once

namespace dravolin::calendar::ids {

// frmKalendar (OK is IDOK, "Zrušiť" IDCANCEL)
inline constexpr int kTabs = 100;
inline constexpr int kDelete = 101;
inline constexpr int kDate = 110;          // Dat
inline constexpr int kTermText = 111;      // txtOdkaz
inline constexpr int kDaysAhead = 112;     // txtDopredu
inline constexpr int kDaysSpin = 113;
inline constexpr int kAlarm = 114;         // chAlarm
inline constexpr int kAlarmTime = 115;     // txtCas
inline constexpr int kAlarmAhead = 116;    // txtAldopredu
inline constexpr int kAlarmSpin = 117;
inline constexpr int kAlarmClock = 118;    // Label5
inline constexpr int kYearly = 119;        // chRok
inline constexpr int kNoteText = 130;      // txtLong
inline constexpr int kCategory = 131;      // cPriorita
inline constexpr int kAddCategory = 132;   // cPPridat
inline constexpr int kEditCategories = 133;// cmdKate
inline constexpr int kCategoryList = 140;  // lPriorita
inline constexpr int kCategoryName = 141;  // tPKate
inline constexpr int kPrefix = 142;        // tPPrefix
inline constexpr int kSuffix = 143;        // tPSufix
inline constexpr int kSaveWrapper = 144;   // cPUloz
inline constexpr int kBack = 145;          // cPSpat

// frmOptions (OK is IDOK, "Zrušiť" IDCANCEL)
inline constexpr int kOptionTabs = 200;
inline constexpr int kNewsSound = 210, kNewsSoundBrowse = 211, kNewsSoundPlay = 212;   // txtZN, cmdZN, cmdZNPlay
inline constexpr int kMailSound = 213, kMailSoundBrowse = 214, kMailSoundPlay = 215;   // txtZE, cmdZE, cmdZEPlay
inline constexpr int kShowStatus = 216;    // chckStatus
inline constexpr int kAnimate = 217;       // chckAnimate
inline constexpr int kNoDiacritics = 218;  // chckNieDiakr
inline constexpr int kShorten = 219, kShortenLength = 220;  // chck300, txt300
inline constexpr int kSlider = 230;        // Slider1
inline constexpr int kBrowser = 231, kBrowserBrowse = 232;  // txtBrowser, cmdBrowse
inline constexpr int kPages = 233;         // txtPages
inline constexpr int kOnline = 234;        // chckOnline
inline constexpr int kEveryMins = 235;     // txtMin
inline constexpr int kEmail = 240;         // txtEmail
inline constexpr int kTimeout = 241;       // txtTOut
inline constexpr int kTop = 242, kTopLines = 243;  // chckTop, txtTop
inline constexpr int kMailSave = 244;      // chckMailSave
inline constexpr int kSync = 250;          // chckSync
inline constexpr int kM14 = 251;           // txtM14
inline constexpr int kM2 = 252;            // txtM2

}  // namespace dravolin::calendar::ids
