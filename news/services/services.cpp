#include "services.h"

#include "app.h"
#include "dravolin_settings.h"
#include "files.h"
#include "host.h"
#include "identity.h"
#include "records.h"
#include "store.h"

namespace dravolin {

void ConnectCoreServices() {
    news::SetProgramFolder(vbrt::app::Path());
    news::SetUserIdentitySource(UserIdentity);
    // A damaged record file kept aside before a rewrite: the user learns what happened and where
    // the copy is, in the news window's message box. Without diacritics only the message's own
    // words lose them: the names must stay those of the files.
    news::SetDamagedFileNotice([](const news::DamagedFile& file) {
        const bool plainWords = GetSetting("Options", "niediakritika") == "1";
        CurrentHost().MsgVerbatim(news::DamagedFileMessage(file, plainWords));
    });
}

}  // namespace dravolin
