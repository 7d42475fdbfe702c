#pragma once

// One running program per data folder. The first start holds a lock in the
// folder and listens on a socket only its user can reach; a later start on
// the same folder hands its arguments to it and ends, so two windows, agents
// and caches never share one folder.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/known_folders.h"

namespace platform {

// Runs on a thread of its own, once per later start, with that start's arguments.
using ArgumentsReceiver = std::function<void(const std::vector<std::string>&)>;

// Held by the running program: while it lives the folder is taken and later
// starts reach `receiver`. Dropping it stops listening and frees the folder.
class InstanceOwner {
  public:
    struct Impl;
    explicit InstanceOwner(std::unique_ptr<Impl> impl);
    ~InstanceOwner();
    // The program is closing: later starts no longer hand their arguments
    // over (no window would open for them); they wait until this one ends
    // and take the folder themselves.
    void closing();
    InstanceOwner(const InstanceOwner&) = delete;
    InstanceOwner& operator=(const InstanceOwner&) = delete;

  private:
    std::unique_ptr<Impl> impl_;
};

struct InstanceClaim {
    // Set when this start is the first on the folder.
    std::unique_ptr<InstanceOwner> owner;
    // The arguments went to the program already running; this start ends.
    bool handed_over = false;
    // Neither: why (the running program did not answer, no folder…).
    std::string error;
};

// The socket's path for a data folder: in the session's runtime folder when
// there is one, else in the data folder itself; nothing when it would not fit
// a socket address.
std::optional<std::filesystem::path> instance_socket_path(const std::filesystem::path& data_folder,
                                                          const EnvReader& env);

// Takes the folder for this start, or hands `arguments` to the start that has
// it; when that one is closing, waits for it to end and takes the folder.
InstanceClaim claim_instance(const std::filesystem::path& data_folder,
                             const std::vector<std::string>& arguments, ArgumentsReceiver receiver,
                             const EnvReader& env = process_env());

}  // namespace platform
