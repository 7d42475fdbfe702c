#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {

namespace {

// A later start's message: one JSON line; larger ones are refused.
constexpr std::size_t kMaxMessage = 256 * 1024;
// How long a later start tries to reach the first one (which may be between
// taking the lock and listening) and waits for its answer.
constexpr auto kReachFor = std::chrono::seconds(10);
// How long a later start waits for a first one that is closing (stopping its
// agent, installing an update) to end, before it takes the folder itself.
constexpr auto kClosingWait = std::chrono::seconds(60);
// The first one's answer while it closes: the later start must not end.
constexpr std::string_view kClosingAnswer = "fermeture";

std::string hex64(std::uint64_t value) {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(value));
    return out;
}

// FNV-1a: stable across builds, so every version finds the same socket.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool fill_address(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string text = path.string();
    if (text.size() >= sizeof(address.sun_path)) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool same_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

void set_timeout(int fd, std::chrono::seconds seconds) {
    timeval tv{static_cast<time_t>(seconds.count()), 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to the first line feed; nothing when the peer stops early or sends too much.
std::optional<std::string> read_line(int fd) {
    std::string text;
    char buffer[4096];
    while (text.size() <= kMaxMessage) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
        if (auto end = text.find('\n'); end != std::string::npos) return text.substr(0, end);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> read_arguments(const std::string& line) {
    auto message = nlohmann::json::parse(line, nullptr, false);
    if (!message.is_object() || !message.contains("arguments")) return std::nullopt;
    const auto& list = message["arguments"];
    if (!list.is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : list) {
        if (!item.is_string()) return std::nullopt;
        out.push_back(item.get<std::string>());
    }
    return out;
}

// One later start: same user only, one message, one answer. A program that
// is closing takes no arguments: it could no longer open a window for them.
void serve(int fd, const ArgumentsReceiver& receiver, const std::atomic<bool>& closing) {
    set_timeout(fd, std::chrono::seconds(5));
    if (!same_user(fd)) return;
    auto line = read_line(fd);
    auto arguments = line ? read_arguments(*line) : std::nullopt;
    if (!arguments) {
        write_all(fd, "refus\n");
        return;
    }
    if (closing) {
        write_all(fd, std::string(kClosingAnswer) + "\n");
        return;
    }
    receiver(*arguments);
    write_all(fd, "ok\n");
}

enum class HandOver { taken, closing, unanswered };

// Sends the arguments to the running start and reads what it answered.
HandOver hand_over(const sockaddr_un& address, const std::vector<std::string>& arguments) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return HandOver::unanswered;
    HandOver result = HandOver::unanswered;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        same_user(fd)) {
        set_timeout(fd, kReachFor);
        nlohmann::json message = {{"arguments", arguments}};
        if (write_all(fd, message.dump() + "\n")) {
            auto answer = read_line(fd);
            if (answer && *answer == "ok") result = HandOver::taken;
            if (answer && *answer == kClosingAnswer) result = HandOver::closing;
        }
    }
    close(fd);
    return result;
}

}  // namespace

struct InstanceOwner::Impl {
    int lock_fd = -1;
    int listen_fd = -1;
    std::atomic<bool> closing = false;
    std::filesystem::path socket_path;
    std::thread listener;

    ~Impl() {
        if (listen_fd >= 0) {
            // Wakes the blocked accept so the thread ends.
            shutdown(listen_fd, SHUT_RDWR);
            if (listener.joinable()) listener.join();
            close(listen_fd);
            std::error_code ignored;
            std::filesystem::remove(socket_path, ignored);
        }
        if (lock_fd >= 0) close(lock_fd);
    }
};

InstanceOwner::InstanceOwner(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
InstanceOwner::~InstanceOwner() = default;

void InstanceOwner::closing() {
    impl_->closing = true;
}

std::optional<std::filesystem::path> instance_socket_path(const std::filesystem::path& data_folder,
                                                          const EnvReader& env) {
    sockaddr_un probe{};
    if (auto runtime = env("XDG_RUNTIME_DIR");
        runtime && !runtime->empty() && (*runtime)[0] == '/') {
        auto path = std::filesystem::path(*runtime) /
                    ("voldrane-" + hex64(fnv1a(data_folder.lexically_normal().string())) + ".sock");
        if (fill_address(path, probe)) return path;
    }
    auto path = data_folder / ".instance.sock";
    if (fill_address(path, probe)) return path;
    return std::nullopt;
}

InstanceClaim claim_instance(const std::filesystem::path& data_folder,
                             const std::vector<std::string>& arguments, ArgumentsReceiver receiver,
                             const EnvReader& env) {
    InstanceClaim claim;
    std::error_code ec;
    std::filesystem::create_directories(data_folder, ec);
    // Close-on-exec: the agent and other children must not keep the folder taken.
    int lock_fd = open((data_folder / ".instance.lock").c_str(),
                       O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0) {
        claim.error =
            "verrou du dossier de données impossible (" + std::string(std::strerror(errno)) + ")";
        return claim;
    }
    auto socket_path = instance_socket_path(data_folder, env);
    sockaddr_un address{};
    const bool reachable = socket_path && fill_address(*socket_path, address);

    if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        if (!reachable) {
            close(lock_fd);
            claim.error = "le dossier de données est déjà utilisé par une autre fenêtre";
            return claim;
        }
        const auto asked = std::chrono::steady_clock::now();
        auto until = asked + kReachFor;
        for (;;) {
            const HandOver answer = hand_over(address, arguments);
            if (answer == HandOver::taken) {
                close(lock_fd);
                claim.handed_over = true;
                return claim;
            }
            // A first start that is closing frees the folder when it ends:
            // this one waits for that and opens the window itself.
            if (answer == HandOver::closing) until = asked + kClosingWait;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) break;
            if (std::chrono::steady_clock::now() >= until) {
                close(lock_fd);
                claim.error =
                    answer == HandOver::closing
                        ? "le dossier de données est encore utilisé par une fenêtre qui se ferme"
                        : "le dossier de données est déjà utilisé par une autre fenêtre, qui ne "
                          "répond pas";
                return claim;
            }
        }
    }

    auto impl = std::make_unique<InstanceOwner::Impl>();
    impl->lock_fd = lock_fd;
    if (reachable) {
        // Whatever lies at the path is a leftover: the lock says no one listens.
        std::filesystem::remove(*socket_path, ec);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const mode_t before = umask(0077);
        const bool bound =
            fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        umask(before);
        if (bound && listen(fd, 8) == 0) {
            impl->listen_fd = fd;
            impl->socket_path = *socket_path;
            impl->listener =
                std::thread([fd, receiver = std::move(receiver), closing = &impl->closing] {
                    for (;;) {
                        int peer = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                        if (peer < 0) {
                            if (errno == EINTR || errno == ECONNABORTED) continue;
                            return;
                        }
                        serve(peer, receiver, *closing);
                        close(peer);
                    }
                });
        } else if (fd >= 0) {
            // Later starts cannot reach this one, but the folder stays taken.
            close(fd);
        }
    }
    claim.owner = std::make_unique<InstanceOwner>(std::move(impl));
    return claim;
}

}  // namespace platform
