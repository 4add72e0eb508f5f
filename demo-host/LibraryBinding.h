#pragma once

#include <QString>
#include <cstdint>

// The report library as the host sees it: loaded with dlopen, its four entry points looked up by
// name, unloaded in the destructor. Every call returns false on failure; error() then holds the
// library's text (or the loader's).
class LibraryBinding {
public:
    explicit LibraryBinding(const QString& path);
    ~LibraryBinding();
    LibraryBinding(const LibraryBinding&) = delete;
    LibraryBinding& operator=(const LibraryBinding&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    bool dbSync(void* databaseHandle);
    bool openReport(bool modal);
    bool libExit();
    const QString& error() const { return error_; }

private:
    bool check(int result);

    void* handle_ = nullptr;
    int (*dbSync_)(std::uintptr_t, void*, std::uintptr_t) = nullptr;
    int (*openReport_)(std::uintptr_t, unsigned char) = nullptr;
    int (*libExit_)() = nullptr;
    const char* (*lastError_)() = nullptr;
    QString error_;
};
