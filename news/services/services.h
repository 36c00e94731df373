// Start-up wiring of Dravolin's core services: the record files live in the program's folder and
// are named after the user identity.
#pragma once

namespace dravolin {

// Points news/core at the program's folder and at UserIdentity. Call once at start-up, after the
// installation checks and before the first store or entry-file access.
void ConnectCoreServices();

}  // namespace dravolin
