#include "export/ReplaceFile.h"

#include "export/OutputFile.h"
#include "export/Table.h"
#include "fileio/ReplaceFile.h"

namespace tableexport {

void writeThroughTemporary(const QString& path, const std::function<void(const QString&)>& write) {
    checkOutputTarget(path);
    try {
        fileio::writeThroughTemporary(path, write);
    } catch (const fileio::WriteError& error) {
        throw ExportError(error.message());
    }
}

} // namespace tableexport
