#pragma once

// The device key: one hybrid key pair per device and user, sealed in the file
// `credential-envelope-device.key` of the application-data folder under a random
// key-encryption key (KEK) that only the credential store holds. Four interface
// commands give its public half, seal an envelope key to any recipient, open an
// envelope sealed to this device, and forget the key. The key is never cached:
// every command reads both places again.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "mervask/bytes.h"
#include "platform/credential_store.h"
#include "shell/app_identity.h"

namespace device_key {

inline constexpr std::string_view kServiceName = shell::kAppIdentifier;
inline constexpr std::string_view kKekUser = "credential-envelope-device-kek";
inline constexpr std::string_view kKeyFileName = "credential-envelope-device.key";

// Caller associated data of the sealed key pair and of the envelopes. Changing
// either makes every stored key file or earlier envelope unreadable.
inline constexpr std::string_view kKeyPairLabel = "VOLDRANE|credenv-v1|hybrid-device-keys";
inline constexpr std::string_view kSealLabel = "VOLDRANE|credenv-v1|seal-for-device";
static_assert(kKeyPairLabel.size() == 38);
static_assert(kSealLabel.size() == 35);

struct DeviceKeyError {
    enum class Kind { BadKey, Hpke, Keystore, Absent };
    Kind kind;
    std::string detail;

    // "bad_key: …", "hpke: …", "keystore: …" or "absent".
    std::string text() const;
};

// What the commands need of the application.
struct DeviceKeyHost {
    // The application-data folder, or the text of why it cannot be resolved.
    std::function<std::variant<std::filesystem::path, std::string>()> app_data_folder;
    std::shared_ptr<platform::CredentialStore> credentials;
    std::string service{kServiceName};
};

// The host of the running application: the roaming folder named after the
// application identifier, and the session's Secret Service.
DeviceKeyHost application_host();

struct Storage {
    std::filesystem::path key_file;
    std::string service;
    std::string user;
};

mervask::Result<Storage, std::string> device_key_storage(const DeviceKeyHost& host);

struct StoredKey {
    platform::CredentialSecret kek;
    mervask::Bytes blob;
};

// No key yet (nullopt), the KEK and the blob, or why the two places disagree.
mervask::Result<std::optional<StoredKey>, DeviceKeyError> load_device_key(
    const Storage& storage, platform::CredentialStore& credentials);

// Writes the blob (through a `.tmp` file renamed into place), then the KEK.
std::optional<DeviceKeyError> store_device_key(const Storage& storage,
                                               platform::CredentialStore& credentials,
                                               mervask::ByteView kek, mervask::ByteView blob);

// What a command answers: a text (none for device_key_reset, answered as null),
// or the error text that the command rejects with.
struct CommandAnswer {
    std::optional<std::string> value;
    std::optional<std::string> error;
    bool ok() const { return !error.has_value(); }
};

CommandAnswer device_key_public(const DeviceKeyHost& host);
CommandAnswer device_key_reset(const DeviceKeyHost& host);
CommandAnswer device_seal(std::string_view envelope_key_b64,
                          std::string_view recipient_public_key_b64);
CommandAnswer device_open(const DeviceKeyHost& host, std::string_view sealed_b64);

}  // namespace device_key
