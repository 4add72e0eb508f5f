#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace fileio {

// A file that could not be made: `path` is the file asked for, `cause` the system's reason.
class WriteError : public std::runtime_error {
public:
    WriteError(const QString& path, const QString& cause);

    const QString& path() const { return path_; }
    const QString& cause() const { return cause_; }
    // "Não foi possível gravar o arquivo "<path>": <cause>"
    const QString& message() const { return message_; }

private:
    QString path_;
    QString cause_;
    QString message_;
};

// What becomes of a file already at the target.
enum class Existing {
    Replace, // replaced in one step
    Keep,    // kept: the write fails with the cause "already exists"
};

// Makes the file `path` so that it only ever appears complete. `write` gets the name of an empty
// file beside `path`, readable only by its owner, and fills it (it may also replace it with a file
// of its own under that name); then that file is renamed to `path` in one step. The result has
// the permissions of the file it replaces, or those of a new file under the process's umask.
//
// When `write` throws or the rename fails, the file beside the target goes and an existing target
// is untouched. Throws WriteError, or what `write` throws.
void writeThroughTemporary(const QString& path, const std::function<void(const QString&)>& write,
                           Existing existing = Existing::Replace);

} // namespace fileio
