/*
 * Finds the archive, manifest and build record inside the program's own file and parses the two
 * JSON parts. A fixed-size trailer at the very end says where each lies, so reading starts from
 * the end of the file. The parts are views into a memory mapping that the Payload holds, so they
 * are valid only while it, or a copy of it, lives.
 */
#include "installer/payload.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <nlohmann/json.hpp>

namespace installer {

namespace {

std::uint64_t read_u64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    // Lowest byte first in the file, whatever the machine: 01 02 and six zeros give 513.
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

void put_u64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::string payload_trailer(std::uint64_t start, std::uint64_t archive_size,
                            std::uint64_t manifest_size, std::uint64_t record_size) {
    std::string out;
    // Three pairs of start and size, each part right after the one before: start 1000 with sizes
    // 500, 40 and 20 writes 1000, 500, 1500, 40, 1540, 20.
    put_u64(out, start);
    put_u64(out, archive_size);
    put_u64(out, start + archive_size);
    put_u64(out, manifest_size);
    put_u64(out, start + archive_size + manifest_size);
    put_u64(out, record_size);
    out += kTrailerMagic;
    return out;
}

Payload read_payload(const std::filesystem::path& program) {
    Payload payload;
    int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return payload;
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(kTrailerSize)) {
        close(fd);
        return payload;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (address == MAP_FAILED) return payload;
    // The mapping outlasts the closed descriptor. This owner unmaps it with its last copy, which
    // also covers the early returns below.
    auto mapping = std::shared_ptr<const void>(
        address, [size](const void* at) { munmap(const_cast<void*>(at), size); });
    const auto* bytes = static_cast<const std::uint8_t*>(address);
    const std::uint8_t* trailer = bytes + size - kTrailerSize;
    // The six 8-byte numbers fill bytes 0 to 47, so the mark starts at 48.
    if (std::memcmp(trailer + 48, kTrailerMagic.data(), kTrailerMagic.size()) != 0) return payload;
    std::uint64_t fields[6];
    for (int i = 0; i < 6; ++i) fields[i] = read_u64(trailer + 8 * i);
    const std::uint64_t limit = size - kTrailerSize;
    for (int i = 0; i < 6; i += 2) {
        // Subtracting avoids a sum that could wrap around: with a limit of 2000, start 1900 leaves
        // room for 100, so size 200 is refused.
        if (fields[i] > limit || fields[i + 1] > limit - fields[i]) return payload;
    }
    payload.archive = {bytes + fields[0], static_cast<std::size_t>(fields[1])};
    payload.manifest = {reinterpret_cast<const char*>(bytes + fields[2]),
                        static_cast<std::size_t>(fields[3])};
    payload.record = {reinterpret_cast<const char*>(bytes + fields[4]),
                      static_cast<std::size_t>(fields[5])};
    payload.mapping = std::move(mapping);
    return payload;
}

BuildConfig build_config(std::string_view record) {
    BuildConfig config;
    auto parsed = nlohmann::json::parse(record, nullptr, false);
    if (!parsed.is_object()) return config;
    // A member that is missing or not text leaves the field's default in place.
    auto text = [&](const char* name, std::string& into) {
        auto found = parsed.find(name);
        if (found != parsed.end() && found->is_string()) into = found->get<std::string>();
    };
    text("version", config.version);
    text("fondClair", config.background_light);
    text("fondSombre", config.background_dark);
    return config;
}

std::map<std::string, std::uint64_t> parse_manifest(std::string_view manifest) {
    std::map<std::string, std::uint64_t> sizes;
    auto parsed = nlohmann::json::parse(manifest, nullptr, false);
    if (!parsed.is_object()) return sizes;
    for (auto& [path, size] : parsed.items()) {
        // One size that is negative, fractional or not a number voids the whole list, so a caller
        // never gets part of a manifest.
        if (!size.is_number_unsigned()) return {};
        sizes[path] = size.get<std::uint64_t>();
    }
    return sizes;
}

}  // namespace installer
