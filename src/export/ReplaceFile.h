#pragma once

#include <QString>

#include <functional>

namespace tableexport {

// fileio::writeThroughTemporary for the table writers: the same file made beside `path` and
// renamed over it once complete, with its failures as ExportError (what `write` throws passes
// unchanged). A target that checkOutputTarget refuses is refused before anything is made.
void writeThroughTemporary(const QString& path, const std::function<void(const QString&)>& write);

} // namespace tableexport
