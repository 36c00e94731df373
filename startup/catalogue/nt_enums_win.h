// The NT services and drivers, one record per service or driver, keyed by the service's key name.
#pragma once
#include <string>

#include "nt_records.h"

// Own-process and shared-process services in any state, through the service control manager of the
// machine (empty: the local one). Without the service functions the services key of the registry is
// read instead, but only for the local machine named. There a value of an unexpected type loses
// only that value: the record keeps everything else that could be read.
void EnumerateServices(const std::string& machine, TNTServiceList& list);

// The services (types above 2) of the local services key, as EnumerateServices reads them when the
// service functions are missing. Empties the list first.
void EnumerateServicesFromRegistry(TNTServiceList& list);

// Kernel and file-system drivers from the local services key. A value of an unexpected type loses
// only that value. A "Type" value that is not an integer (not a DWORD; a DWORD shorter than four
// bytes is read zero-extended) ends the enumeration with CatalogueError; the list keeps the
// records added before it.
void EnumerateDrivers(TNTDriverList& list);
