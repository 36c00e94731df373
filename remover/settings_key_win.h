// Vortel's deletion of Dravolin's settings key on the real platform.
#pragma once
#include <windows.h>

#include "remover.h"

namespace vortel {

// Deletes the key at `path` under `root` with every subkey and value, without following registry
// links: a link anywhere in the tree, or the key itself being one, is deleted as the link, and the
// key it points at stays untouched. The platform's error code of the first step that failed.
LONG DeleteKeyTreeWithoutFollowingLinks(HKEY root, const wchar_t* path);

// Deletes Dravolin's whole settings key, unless Dravolin runs.
Deletion DeleteDravolinSettings();

}  // namespace vortel
