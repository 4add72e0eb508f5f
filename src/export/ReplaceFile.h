#pragma once

#include <QString>

#include <functional>

namespace tableexport {

// Makes a file with `write`, which gets the name of a temporary file beside `path` to fill, then
// renames it over `path` in one step. The result has the permissions of the file it replaces, or
// those of a new file. When `write` throws or the rename fails, the temporary file goes and an
// existing file is untouched. Throws ExportError, or what `write` throws. For writers that want a
// file name (QSaveFile serves those that write to a device).
void writeThroughTemporary(const QString& path, const std::function<void(const QString&)>& write);

} // namespace tableexport
