#include "services.h"

#include "app.h"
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
    // the copy is, in the news window's message box.
    news::SetDamagedFileNotice([](const std::string& message) {
        std::string text = message;
        CurrentHost().Msg(text);
    });
}

}  // namespace dravolin
