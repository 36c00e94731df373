// Tolvaro's startup-entry catalogue: what the main window builds on.
//   TStartup, TStartupKind, TEntryList      the 17 lists of startup entries (startup_catalogue.h)
//   TNTService, TNTDriver and their texts    records of NT services and drivers (nt_records.h)
//   IsBlankText, RemoveBlanks, StripQuotes,  text helpers and the list's sort (str_utils.h)
//   CompareVariantValues
//   NamesDevice                              which paths name devices, never opened (device_names.h)
//   CatalogueError                           the one failure type; what() is the message to show
// and, in the Windows build, the system helpers (system_helpers_win.h), the registry reader
// (registry_reader_win.h), the service control manager binding (service_api_win.h) and the
// enumerations EnumerateServices and EnumerateDrivers (nt_enums_win.h).
#pragma once
#include "catalogue_error.h"
#include "device_names.h"
#include "entry_text.h"
#include "environment.h"
#include "nt_records.h"
#include "startup_catalogue.h"
#include "str_utils.h"

#ifdef _WIN32
#include "nt_enums_win.h"
#include "registry_reader_win.h"
#include "service_api_win.h"
#include "system_helpers_win.h"
#endif
