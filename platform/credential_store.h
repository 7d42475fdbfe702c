#pragma once

// The operating system's credential store: generic credentials, each a secret
// byte string identified by a service and a user name. On Linux it is the
// Secret Service (libsecret), kept unlocked by the session's keyring.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Secret bytes that are overwritten with zeros when they go away.
struct CredentialSecret {
    std::vector<std::uint8_t> bytes;
    CredentialSecret() = default;
    CredentialSecret(const CredentialSecret&) = delete;
    CredentialSecret& operator=(const CredentialSecret&) = delete;
    CredentialSecret(CredentialSecret&&) = default;
    CredentialSecret& operator=(CredentialSecret&&) = default;
    ~CredentialSecret();
};

struct CredentialLookup {
    enum class Status { Found, Missing, Failed };
    Status status = Status::Missing;
    CredentialSecret secret;  // when Found
    std::string error;        // when Failed: the store's own text
};

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    virtual CredentialLookup read(const std::string& service, const std::string& user) = 0;
    // Creates or replaces the entry; nullopt on success, else the store's text.
    virtual std::optional<std::string> write(const std::string& service, const std::string& user,
                                             std::span<const std::uint8_t> secret) = 0;
    // Deletes the entry; a missing entry counts as success.
    virtual std::optional<std::string> remove(const std::string& service,
                                              const std::string& user) = 0;
};

// The session's Secret Service (the default collection).
std::unique_ptr<CredentialStore> secret_service_store();

}  // namespace platform
