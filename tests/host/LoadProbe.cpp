// A host process without a QApplication of its own: loads the library, calls DBSync with a null
// handle and prints the result and the library's text. The tests run it with and without a
// window system.
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::printf("dlopen: %s\n", dlerror());
        return 1;
    }
    auto dbSync =
        reinterpret_cast<int (*)(std::uintptr_t, void*, std::uintptr_t)>(dlsym(library, "DBSync"));
    auto lastError = reinterpret_cast<const char* (*)()>(dlsym(library, "LibUltimoErro"));
    const int result = dbSync(0, nullptr, 0);
    std::printf("%d %s\n", result, lastError());
    dlclose(library);
    return 0;
}
