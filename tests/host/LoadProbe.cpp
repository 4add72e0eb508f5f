// A host process that drives the library through a given order of steps and then simply ends,
// the way hosts do: with or without its own QApplication, with or without LibExit and unloading,
// with report windows still open. Each step prints one line; the tests compare them and check that
// the process ends cleanly.
//
//   host_load_probe LIBRARY STEP...
//     app            the host makes its QApplication, destroyed when main returns
//     leaked-app     the host makes a QApplication it never destroys
//     error-at-exit  registers an exit handler that prints the library's last error text
//     load           loads the library
//     sync-null      DBSync with a null handle
//     sync=FILE      DBSync with a session of user ANA (password "senha-de-teste") on FILE
//     report         opens the report without waiting (non-modal)
//     exit           LibExit
//     unload         unloads the library
//     end-app        destroys the host's QApplication now
#include <hostdb/HostDb.h>

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace {

const char* (*lastError)() = nullptr;

void printLastErrorAtExit() {
    std::printf("at exit: %s\n", lastError ? lastError() : "(not loaded)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0); // every line out, whatever happens at exit
    std::unique_ptr<QApplication> app;
    void* library = nullptr;
    sqlite3* session = nullptr;
    int (*dbSync)(std::uintptr_t, void*, std::uintptr_t) = nullptr;
    int (*openReport)(std::uintptr_t, unsigned char) = nullptr;
    int (*libExit)() = nullptr;
    const auto report = [](const char* step, int result) {
        std::printf("%s %d %s\n", step, result, lastError());
    };

    for (int i = 2; i < argc; ++i) {
        const char* step = argv[i];
        if (std::strcmp(step, "app") == 0) {
            app = std::make_unique<QApplication>(argc, argv);
        } else if (std::strcmp(step, "leaked-app") == 0) {
            new QApplication(argc, argv);
        } else if (std::strcmp(step, "end-app") == 0) {
            app.reset();
        } else if (std::strcmp(step, "error-at-exit") == 0) {
            std::atexit(printLastErrorAtExit);
        } else if (std::strcmp(step, "load") == 0) {
            library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr) {
                std::printf("dlopen: %s\n", dlerror());
                return 1;
            }
            dbSync = reinterpret_cast<decltype(dbSync)>(dlsym(library, "DBSync"));
            openReport =
                reinterpret_cast<decltype(openReport)>(dlsym(library, "Ex_F_RTituloReceberAberto"));
            libExit = reinterpret_cast<decltype(libExit)>(dlsym(library, "LibExit"));
            lastError = reinterpret_cast<decltype(lastError)>(dlsym(library, "LibUltimoErro"));
        } else if (std::strcmp(step, "sync-null") == 0) {
            report(step, dbSync(0, nullptr, 0));
        } else if (std::strncmp(step, "sync=", 5) == 0) {
            session = hostdb::openSession(QString::fromLocal8Bit(step + 5), QStringLiteral("ana"),
                                          QStringLiteral("senha-de-teste"), 1);
            report("sync", dbSync(0, session, 0));
        } else if (std::strcmp(step, "report") == 0) {
            report(step, openReport(0, 0));
        } else if (std::strcmp(step, "exit") == 0) {
            report(step, libExit());
        } else if (std::strcmp(step, "unload") == 0) {
            std::printf("unload %d\n", dlclose(library));
            lastError = nullptr;
        } else {
            std::printf("unknown step %s\n", step);
            return 2;
        }
    }
    // A host closes its connection before its application object goes.
    hostdb::closeConnection(session);
    return 0;
}
