// Loaded into the shell by its start-order test (LD_PRELOAD): when the
// program's own code starts its first thread (directly, or through the C++
// library's std::thread), writes the names of the types with interfaces
// registered by then to the file VOLDRANE_FIRST_THREAD_TYPES names, the
// module that started the thread on the first line, and ends the program.
// Threads the libraries start on their own (before main, or GLib's and the
// engine's) are let through.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/worker_types_testing.h"

namespace {

using Main = int (*)(int, char**, char**);
Main program_main = nullptr;
const void* program_base = nullptr;

int probed_main(int argc, char** argv, char** env) {
    // The program's children (the agent, the engine's processes) run without the probe.
    unsetenv("LD_PRELOAD");
    return program_main(argc, argv, env);
}

// Whether the code at `caller` is the program's own or the C++ library's.
bool started_by_program(const void* caller, std::string& module) {
    Dl_info info{};
    if (dladdr(caller, &info) == 0 || info.dli_fname == nullptr) return false;
    module = info.dli_fname;
    return info.dli_fbase == program_base || module.find("libstdc++") != std::string::npos;
}

void report_and_end(const std::string& module) {
    const char* path = std::getenv("VOLDRANE_FIRST_THREAD_TYPES");
    if (path == nullptr) _exit(90);
    std::string text = module + "\n";
    for (const auto& name : platform::testing::types_with_interfaces()) text += name + "\n";
    std::string part = std::string(path) + ".part";
    if (FILE* file = std::fopen(part.c_str(), "w")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::rename(part.c_str(), path);
    }
    _exit(0);
}

}  // namespace

extern "C" int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(),
                                 void (*rtld_fini)(), void* stack_end) {
    using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    program_main = main;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(main), &info) != 0) program_base = info.dli_fbase;
    return start(probed_main, argc, argv, init, fini, rtld_fini, stack_end);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*body)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    std::string module;
    if (program_base != nullptr && started_by_program(__builtin_return_address(0), module))
        report_and_end(module);
    return create(thread, attributes, body, argument);
}
