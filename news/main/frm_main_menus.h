// The news window's menus (news/menus) on frmMain: the window's services as the menus see them,
// and the one set of menus of the running window.
#pragma once
#include "news_menus.h"

namespace dravolin {

class FrmMain;

// Made once the window exists (WireGroupsAtCreation); nullptr before.
menus::NewsMenus* TheNewsMenus();
void CreateNewsMenus(FrmMain& form);

}  // namespace dravolin
