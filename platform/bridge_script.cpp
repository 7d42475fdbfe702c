/*
 * Builds the JavaScript that connects a page to the native side. One script installs the bridge in
 * the top frame of the local origin, and another blanks the same names in all other frames. Two
 * short snippets are run later to deliver an event or to ask the listeners about closing; they
 * reach the page through the internals object that the first script defined, and do nothing useful
 * where it is absent. The scripts are templates whose @NAME@ marks are filled in from shared
 * constants and from values of the web view.
 */
#include "platform/bridge_script.h"

#include <nlohmann/json.hpp>

#include "platform/bridge_protocol.h"

namespace platform {

namespace {

// Has to run before any page script, because it captures fetch, Headers and the JSON functions as
// it finds them; later patches by the page then do not affect `invoke`. A second run stops at the
// own-property test. The header name 'x-voldrane-bridge' is written out here and must stay equal
// to `kBridgeTokenHeader`. The referrer policy 'same-origin' supplies the referrer that decoding
// needs when no Origin is sent. Dispatching walks a copy of the handlers, so one may unlisten
// while it runs. `closeRequested` resolves to the number of handlers that did not throw at once.
constexpr std::string_view kBridge = R"JS((() => {
  'use strict';
  if (window !== window.top || location.origin !== @ORIGIN@) return;
  if (Object.prototype.hasOwnProperty.call(window, '@GLOBAL@')) return;
  const token = @TOKEN@;
  const label = @LABEL@;
  const endpoint = new URL(@PATH@, location.href).href;
  const send = window.fetch.bind(window);
  const HeadersOf = Headers;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const settleAll = Promise.allSettled.bind(Promise);
  const closeEvent = @CLOSE_EVENT@;
  const listeners = new Map();
  let nextId = 1;

  const isBytes = (v) => v instanceof ArrayBuffer || ArrayBuffer.isView(v);

  async function invoke(command, args = {}, options = {}) {
    // Built in one step so no script can see the token through a patched prototype.
    const raw = isBytes(args);
    const headers = new HeadersOf({
      ...(options.headers || {}),
      'content-type': raw ? 'application/octet-stream' : 'application/json',
      'x-voldrane-bridge': token,
    });
    const body = raw ? args : stringify(args === undefined ? {} : args);
    const response = await send(endpoint + encodeURIComponent(command), {
      method: 'POST', body, headers, cache: 'no-store', credentials: 'omit',
      referrerPolicy: 'same-origin',
    });
    const text = await response.text();
    let value = null;
    if (text !== '') {
      try { value = parse(text); } catch { value = text; }
    }
    if (response.ok) return value;
    throw value;
  }

  function unlisten(event, id) {
    const handlers = listeners.get(event);
    if (handlers) handlers.delete(id);
  }

  function listen(event, handler) {
    const id = nextId++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return Promise.resolve(() => unlisten(event, id));
  }

  function dispatch(event, payload) {
    const handlers = listeners.get(event);
    if (!handlers) return;
    for (const [id, handler] of [...handlers]) {
      try { handler({ event, id, payload }); } catch (error) { console.error(error); }
    }
  }

  // The window is asked to close: each listener may keep what it holds (a
  // promise it answers); the window waits, a bounded while, until all settled.
  function closeRequested() {
    const pending = [];
    for (const [id, handler] of [...(listeners.get(closeEvent) || [])]) {
      try {
        pending.push(handler({ event: closeEvent, id, payload: null }));
      } catch (error) {
        console.error(error);
      }
    }
    return settleAll(pending).then(() => pending.length);
  }

  const win = (name, args) => invoke('window.' + name, args);
  const currentWindow = Object.freeze({
    label,
    minimize: () => win('minimize'),
    toggleMaximize: () => win('toggle_maximize'),
    close: () => win('close'),
    startDragging: () => win('start_dragging'),
    outerPosition: () => win('outer_position'),
    outerSize: () => win('outer_size'),
    innerSize: () => win('inner_size'),
    scaleFactor: () => win('scale_factor'),
    isMaximized: () => win('is_maximized'),
    isFocused: () => win('is_focused'),
    setSize: (size) => win('set_size', { width: size.width, height: size.height }),
    setPosition: (pos) => win('set_position', { x: pos.x, y: pos.y }),
    setBackgroundColor: (color) => win('set_background_color', { color }),
    setBadgeCount: (count) => win('set_badge_count', { count: count ?? null }),
    setOverlayIcon: () => win('set_overlay_icon', {}),
    onFocusChanged: (handler) => listen('window://focus', (e) => handler(e)),
    onCloseRequested: (handler) => listen(closeEvent, () => handler()),
  });
  const currentWebview = Object.freeze({
    label,
    setBackgroundColor: (color) => invoke('webview.set_background_color', { color }),
    setLanguages: (languages) => invoke('webview.set_languages', { languages }),
  });

  const bridge = Object.freeze({
    invoke,
    event: Object.freeze({
      listen,
      unlisten,
      emit: (event, payload) => invoke('event.emit', { event, payload: payload ?? null }),
    }),
    window: Object.freeze({ getCurrent: () => currentWindow }),
    webview: Object.freeze({ getCurrent: () => currentWebview }),
    notification: Object.freeze({
      isPermissionGranted: () => invoke('notification.is_permission_granted'),
      requestPermission: () => invoke('notification.request_permission'),
      show: (options) => invoke('notification.show', options),
    }),
  });
  const hidden = { value: undefined, writable: false, enumerable: false, configurable: false };
  Object.defineProperty(window, '@GLOBAL@', { ...hidden, value: bridge });
  Object.defineProperty(window, '@INTERNALS@', {
    ...hidden,
    value: Object.freeze({ dispatch, closeRequested }),
  });
})();
)JS";

// For frames below the top one: fixes each name to undefined, and as the properties are not
// configurable, they cannot be defined again afterwards. The try stands inside the loop because
// defineProperty throws on a property that is already fixed, and the remaining names must still be
// handled.
constexpr std::string_view kHiding = R"JS((() => {
  'use strict';
  if (window === window.top) return;
  for (const name of ['@GLOBAL@', '@INTERNALS@', 'webkit']) {
    try {
      Object.defineProperty(window, name, {
        value: undefined, writable: false, enumerable: false, configurable: false,
      });
    } catch {}
  }
})();
)JS";

// The search goes on behind the inserted text, so a replacement that contains the mark itself is
// not expanded again and the loop ends. `what` must not be empty, since an empty text is found at
// every position.
std::string replace_all(std::string text, std::string_view what, std::string_view with) {
    for (auto pos = text.find(what); pos != std::string::npos;
         pos = text.find(what, pos + with.size())) {
        text.replace(pos, what.size(), with);
    }
    return text;
}

}  // namespace

// The result holds the token in plain text, so it belongs only in the web view whose requests are
// checked against that same token. The origin must likewise equal the one in `BridgeTrust`, or the
// script returns without installing anything.
std::string bridge_script(std::string_view token, std::string_view window_label,
                          std::string_view origin) {
    std::string text(kBridge);
    // `json_for_script` adds the quotes and escapes, so this mark stands unquoted in the template:
    // main becomes "main" for a label. The two global names are inserted as they are, because the
    // template already has quotes around them.
    text = replace_all(text, "@ORIGIN@", json_for_script(std::string(origin)));
    text = replace_all(text, "@GLOBAL@", kBridgeGlobal);
    text = replace_all(text, "@INTERNALS@", kBridgeInternals);
    text = replace_all(text, "@TOKEN@", json_for_script(std::string(token)));
    text = replace_all(text, "@LABEL@", json_for_script(std::string(window_label)));
    text = replace_all(text, "@PATH@", json_for_script(std::string(kBridgePath)));
    text = replace_all(text, "@CLOSE_EVENT@", json_for_script(std::string(kCloseRequestedEvent)));
    return text;
}

// Takes the names from the same constants as `bridge_script`, so a renamed global is hidden as
// well.
std::string bridge_hiding_script() {
    std::string text(kHiding);
    text = replace_all(text, "@GLOBAL@", kBridgeGlobal);
    return replace_all(text, "@INTERNALS@", kBridgeInternals);
}

// Ends in a bare return, so the text must be run as the body of a function and not as a plain
// script. It gives 0 where no bridge is installed, and otherwise a promise that resolves once
// every pending listener has settled; the caller has to wait for it.
std::string close_request_script() {
    return "const b = window." + std::string(kBridgeInternals) +
           "; return b ? b.closeRequested() : 0;";
}

// The payload is pasted in as it stands and must already be JSON text, such as `json_for_script`
// returns; the event name is encoded here. Event "a" with payload 1 gives b.dispatch("a", 1). The
// surrounding function keeps `b` out of the page's global names, and a page without the bridge
// ignores the event.
std::string event_dispatch_script(std::string_view event, std::string_view payload_json) {
    return "(() => { const b = window." + std::string(kBridgeInternals) + "; if (b) b.dispatch(" +
           json_for_script(std::string(event)) + ", " + std::string(payload_json) + "); })();";
}

}  // namespace platform
