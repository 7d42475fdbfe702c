#pragma once

// GLib registers a type the first time something asks for it. Registering a
// type that implements interfaces takes the lock a thread holds while it
// initialises a class, so a worker thread registering such a type while the
// main thread's class initialiser asks for the same one leaves each waiting
// on the other for good (a window that never appears). The types the
// program's worker threads register — the keyring's D-Bus client with its
// sockets, streams and tasks — are registered here, on the main thread,
// before any worker starts.

namespace platform {

void register_worker_types();

}  // namespace platform
