// voldrane-embed: embeds an interface folder into the program at build time.
//   voldrane-embed --symbol NAME --cpp OUT.cpp --blob OUT.bin --from DIR [--from DIR]...
// The first --from folder that exists is embedded; the later ones are fallbacks.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/embed/embed_build.h"

int main(int argc, char** argv) {
    platform::embed::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        std::string value = argv[i + 1];
        if (flag == "--symbol") {
            options.symbol = value;
        } else if (flag == "--cpp") {
            options.cpp_out = value;
        } else if (flag == "--blob") {
            options.blob_out = value;
        } else if (flag == "--from") {
            options.from.emplace_back(value);
        } else if (flag == "--quality") {
            options.quality = std::atoi(value.c_str());
        } else {
            std::fprintf(stderr, "voldrane-embed: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (options.symbol.empty() || options.cpp_out.empty() || options.blob_out.empty()) {
        std::fprintf(stderr, "voldrane-embed: --symbol, --cpp and --blob are required\n");
        return 2;
    }
    auto outcome = platform::embed::generate(options);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "voldrane-embed: %s\n", outcome.error.c_str());
        return 1;
    }
    if (outcome.regenerated) {
        std::printf("voldrane-embed: %zu files from %s\n", outcome.files,
                    outcome.folder.string().c_str());
    }
    return 0;
}
