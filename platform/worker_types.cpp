#include "platform/worker_types.h"

#include <gio/gio.h>
#include <gio/gunixconnection.h>
#include <gio/gunixsocketaddress.h>
#include <libsecret/secret.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

void register_worker_types() {
    // Each implements interfaces; the list follows what a keyring look-up
    // registers on a fresh process (see its test).
    const GType types[] = {
        G_TYPE_TASK,
        G_TYPE_CANCELLABLE,
        G_TYPE_DBUS_CONNECTION,
        G_TYPE_DBUS_PROXY,
        G_TYPE_DBUS_MESSAGE,
        G_TYPE_DBUS_AUTH_OBSERVER,
        G_TYPE_CREDENTIALS,
        G_TYPE_MEMORY_INPUT_STREAM,
        G_TYPE_BUFFERED_INPUT_STREAM,
        G_TYPE_DATA_INPUT_STREAM,
        G_TYPE_DATA_OUTPUT_STREAM,
        G_TYPE_SOCKET,
        G_TYPE_SOCKET_CLIENT,
        G_TYPE_SOCKET_CONNECTION,
        G_TYPE_UNIX_CONNECTION,
        G_TYPE_TCP_CONNECTION,
        G_TYPE_SOCKET_ADDRESS,
        G_TYPE_UNIX_SOCKET_ADDRESS,
        G_TYPE_INET_SOCKET_ADDRESS,
        G_TYPE_PROXY_ADDRESS,
        G_TYPE_SOCKET_CONTROL_MESSAGE,
        G_TYPE_UNIX_CREDENTIALS_MESSAGE,
        SECRET_TYPE_SERVICE,
        SECRET_TYPE_COLLECTION,
        SECRET_TYPE_ITEM,
        SECRET_TYPE_PROMPT,
    };
    for (GType type : types) g_type_ensure(type);

    // A socket connection's streams have no public type getter: one pair of
    // sockets, wrapped and dropped, registers them.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    close(ends[1]);
    GSocket* socket = g_socket_new_from_fd(ends[0], nullptr);
    if (socket == nullptr) {
        close(ends[0]);
        return;
    }
    GSocketConnection* connection = g_socket_connection_factory_create_connection(socket);
    g_io_stream_get_input_stream(G_IO_STREAM(connection));
    g_io_stream_get_output_stream(G_IO_STREAM(connection));
    g_object_unref(connection);
    g_object_unref(socket);
}

}  // namespace platform
