#pragma once

// The page side of the bridge: the script that installs the global bridge
// object in the top frame, and the script that hides it in every other frame.
//
// In the page, `window.__VOLDRANE__` offers:
//   invoke(command, args = {}, { headers } = {}) → Promise
//       args: any JSON value, or an ArrayBuffer / typed array sent as raw
//       bytes (then headers are handed to the command too). Resolves with
//       the command's JSON answer, rejects with its JSON error value.
//   event.listen(name, handler) → Promise<unlisten()>   handler({ event, payload })
//   event.unlisten(name, id), event.emit(name, payload) → Promise
//   window.getCurrent() → { label, minimize(), toggleMaximize(), close(),
//       startDragging(), outerPosition(), outerSize(), innerSize(),
//       scaleFactor(), setSize({ width, height }), setPosition({ x, y }),
//       setBackgroundColor(css), setBadgeCount(n | null), isMaximized(),
//       isFocused(), onFocusChanged(handler), onCloseRequested(handler) }
//       onCloseRequested: the window is closing (its close button, the menu's
//       Quit, the session or the installer stopping the program); the handler
//       may answer a promise, and the window waits for it to settle, at most
//       kCloseWaitLimit (web_window.h), before it goes.
//   webview.getCurrent() → { label, setBackgroundColor(css) }
//   notification.{ isPermissionGranted(), requestPermission(), show({ title, body }) }

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kBridgeGlobal = "__VOLDRANE__";
inline constexpr std::string_view kBridgeInternals = "__VOLDRANE_INTERNALS__";
// Heard by the page when the window is asked to close; `event.listen` takes it too.
inline constexpr std::string_view kCloseRequestedEvent = "window://close-requested";

// The top frame's script; the token goes with every command it sends. The
// object is installed only in documents of the local origin.
std::string bridge_script(std::string_view token, std::string_view window_label,
                          std::string_view origin);

// For every frame but the top one: the bridge globals defined as undefined,
// not writable and not configurable, so no script there can install its own.
std::string bridge_hiding_script();

// The body of an async function that tells the top frame's close listeners
// and answers once they all settled (at once without a bridge or listener).
std::string close_request_script();

// The script expression that delivers one event to the top frame's listeners.
std::string event_dispatch_script(std::string_view event, std::string_view payload_json);

}  // namespace platform
