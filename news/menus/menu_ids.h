// Command ids of every item of the main window's menus, published so that tests and anything
// driving the program can post WM_COMMAND with them. Submenus and top-level menus have ids too
// (they name the item in the menu model; Windows sends no WM_COMMAND for them). The two item
// arrays, the skins and the note categories, take their base id plus the element's index.
#pragma once

namespace dravolin::menus {

enum MenuId : unsigned {
    // Menu bar: "Okno"
    kO = 40100,
    kOntop = 40101,
    kMini = 40102,
    kExit = 40103,
    // "Obnoviť.."
    kOb = 40200,
    kObnov = 40201,
    kOMaily = 40202,
    kOKal = 40203,
    // "Nastavenie"
    kN = 40300,
    kEdit = 40301,
    kPridBlok = 40302,
    kNewOnly = 40303,
    kDummy4 = 40304,  // "Poznámky / Termíny"
    kNPridPozn = 40305,
    kNPridTerm = 40306,
    kNPoznVsetky = 40307,
    kNTermVsetky = 40308,
    kDummy5 = 40309,  // separator
    kDummy1 = 40310,  // separator
    kSkin = 40311,    // "Zmeniť vzhľad"
    kDummy3 = 40312,  // separator
    kSkinInet = 40313,
    kOptions = 40314,
    // "Pomoc"
    kH = 40400,
    kHContents = 40401,
    kHWebGo = 40402,
    kHBugs = 40403,
    kL = 40404,  // "Logs"
    kLmail = 40405,
    kLsync = 40406,
    kDummy2 = 40407,  // separator
    kHAbout = 40408,
    // "Pomoc" of the entry editor: a top-level item without a submenu, so it is a command itself.
    kH2 = 40500,
    // Notification-area menu "popup"
    kP = 40600,
    kZobraz = 40601,
    kMini1 = 40602,
    kObnov1 = 40603,
    kExit1 = 40604,
    // Link menu "Right"
    kRight = 40700,
    kROtvor = 40701,
    kRURL = 40702,
    kRFav = 40703,
    kRPozn = 40704,
    // Online menu "Dummy"
    kDummy = 40800,
    kmOnline = 40801,
    kmOffline = 40802,
    kmAuto = 40803,
    // Selection menu "RightSel"
    kRightSel = 40900,
    kRSelCopy = 40901,
    kRSelPozn = 40902,
    // Arrays: element i is base + i (element 0 is the designed "(prázdne)").
    kSkinsBase = 41000,
    kPKatBase = 42000,
};

// How many elements an array may hold (ids base .. base + limit - 1).
inline constexpr unsigned kArrayLimit = 1000;

}  // namespace dravolin::menus
