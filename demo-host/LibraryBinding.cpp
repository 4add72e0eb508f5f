#include "LibraryBinding.h"

#include <dlfcn.h>

LibraryBinding::LibraryBinding(const QString& path) {
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        error_ = QString::fromLocal8Bit(dlerror());
        return;
    }
    dbSync_ = reinterpret_cast<decltype(dbSync_)>(dlsym(handle_, "DBSync"));
    openReport_ =
        reinterpret_cast<decltype(openReport_)>(dlsym(handle_, "Ex_F_RTituloReceberAberto"));
    libExit_ = reinterpret_cast<decltype(libExit_)>(dlsym(handle_, "LibExit"));
    lastError_ = reinterpret_cast<decltype(lastError_)>(dlsym(handle_, "LibUltimoErro"));
    if (!dbSync_ || !openReport_ || !libExit_ || !lastError_) {
        error_ = QStringLiteral("%1 does not export the report library's entry points").arg(path);
        dlclose(handle_);
        handle_ = nullptr;
    }
}

LibraryBinding::~LibraryBinding() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

bool LibraryBinding::check(int result) {
    if (result == 0) {
        error_.clear();
        return true;
    }
    error_ = QString::fromUtf8(lastError_());
    return false;
}

bool LibraryBinding::dbSync(void* databaseHandle) {
    return check(dbSync_(0, databaseHandle, 0));
}

bool LibraryBinding::openReport(bool modal) {
    return check(openReport_(0, modal ? 1 : 0));
}

bool LibraryBinding::libExit() {
    return check(libExit_());
}
