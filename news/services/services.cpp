#include "services.h"

#include "app.h"
#include "files.h"
#include "identity.h"
#include "store.h"

namespace dravolin {

void ConnectCoreServices() {
    news::SetProgramFolder(vbrt::app::Path());
    news::SetUserIdentitySource(UserIdentity);
}

}  // namespace dravolin
