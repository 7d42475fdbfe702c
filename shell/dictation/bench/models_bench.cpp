// Downloads one model file through the shell's model download and prints the
// throughput and the peak resident memory of this process. Run by
// models-bench.ts (by hand, never by CTest).

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/dictation/dictation_models.h"

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s <base url> <ca file> <file> <sha256> <size> <folder>\n",
                     argv[0]);
        return 2;
    }
    shell::dictation::ModelSettings settings;
    settings.base_url = argv[1];
    settings.ca_file = argv[2];
    settings.entries = {{argv[3], argv[4], std::strtoull(argv[5], nullptr, 10)}};
    settings.folder = argv[6];
    const auto began = std::chrono::steady_clock::now();
    auto failure = shell::dictation::install_models(settings, nullptr, [] { return true; });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    if (failure) {
        std::fprintf(stderr, "échec : %s\n", failure->c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double megabytes = static_cast<double>(settings.entries[0].size) / 1e6;
    std::printf("coque : %.1f Mo en %.2f s, %.1f Mo/s, mémoire résidente maximale %ld Kio\n",
                megabytes, took.count(), megabytes / took.count(), usage.ru_maxrss);
    return 0;
}
