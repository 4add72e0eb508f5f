#pragma once

// Every source of the extension calls SQLite through the routines the loading process hands over
// (sqlite3ext.h turns each sqlite3_* call into a call through that table), never through a SQLite
// library linked into the extension itself.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
