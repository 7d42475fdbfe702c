#pragma once

// Which addresses the window's top frame may show: only the pages of its own
// local origin. Everything else (an outside site, a file, another scheme)
// would replace the interface; outside links go to the system browser through
// the page's own link handling instead.

#include <string_view>

namespace platform {

// True when `uri` is a page of `origin` ("voldrane-app://localhost"): the same
// scheme and host (letter case aside), followed by nothing, a path, a query or
// a fragment. A user name, a port or a longer host name is another origin.
bool top_frame_may_show(std::string_view uri, std::string_view origin);

// True when a download of `uri` may start: only the interface's own files and
// the blobs it made ("blob:" followed by its origin). A frame of another origin
// (an add-on's page) never writes into the user's folders through the engine.
bool download_may_start(std::string_view uri, std::string_view origin);

}  // namespace platform
