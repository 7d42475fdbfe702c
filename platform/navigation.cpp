/*
 * Compares addresses with the interface's origin as text, without parsing them; download_may_start
 * strips a blob prefix and then applies the top frame's rule.
 */
#include "platform/navigation.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool top_frame_may_show(std::string_view uri, std::string_view origin) {
    // An empty origin would match every address, and the length check keeps std::equal from
    // reading past the end of uri.
    if (origin.empty() || uri.size() < origin.size()) return false;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    if (!std::equal(origin.begin(), origin.end(), uri.begin(), same)) return false;
    auto rest = uri.substr(origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool download_may_start(std::string_view uri, std::string_view origin) {
    constexpr std::string_view blob = "blob:";
    if (uri.size() >= blob.size() && uri.substr(0, blob.size()) == blob)
        uri.remove_prefix(blob.size());
    return top_frame_may_show(uri, origin);
}

}  // namespace platform
