#pragma once

#include <QString>

#include <functional>

namespace tableexport {

// fileio::writeThroughTemporary for the table writers: the same file made beside `path` and
// renamed over it once complete, with its failures as ExportError (what `write` throws passes
// unchanged).
void writeThroughTemporary(const QString& path, const std::function<void(const QString&)>& write);

} // namespace tableexport
