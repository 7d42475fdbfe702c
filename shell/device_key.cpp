/*
 * Keeps the device's key pair in two halves, a sealed file and its KEK in the credential store,
 * and answers the interface commands that use it. A command resolves the storage names, loads and
 * unseals the pair through load_device_key, does its work and turns the outcome into Base64 or an
 * error text. Only device_key_public creates a key, and only when both places are empty. Commands
 * on the stored key hold one mutex from start to end; device_seal needs only its arguments and
 * takes no lock.
 */
#include "device_key.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "mervask/base64.h"
#include "mervask/envelope.h"
#include "mervask/random.h"
#include "platform/known_folders.h"

namespace device_key {
namespace {

using mervask::Bytes;
using mervask::ByteView;
using mervask::Err;

// Serialises every command that touches the stored key, so two first calls
// cannot both create one and a reset cannot interleave with a read.
std::mutex device_key_lock;

DeviceKeyError keystore(std::string detail) {
    return {DeviceKeyError::Kind::Keystore, std::move(detail)};
}

// Adds the kind's prefix; the overload below passes a text through bare, as for a folder that
// cannot be resolved.
CommandAnswer fail(const DeviceKeyError& error) {
    return {std::nullopt, error.text()};
}
CommandAnswer fail(std::string text) {
    return {std::nullopt, std::move(text)};
}
CommandAnswer answer(std::string value) {
    return {std::move(value), std::nullopt};
}

std::string os_error(int code) {
    return std::generic_category().message(code);
}

// The file's bytes; nullopt with errno ENOENT when it does not exist.
std::optional<Bytes> read_file(const std::filesystem::path& path, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    Bytes out;
    std::uint8_t buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved at once, because close may change errno.
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        out.insert(out.end(), buffer, buffer + got);
    }
    ::close(fd);
    return out;
}

std::optional<std::string> write_file_durably(const std::filesystem::path& path, ByteView bytes) {
    // O_TRUNC drops what an interrupted earlier write may have left. The mode 0600 gives a newly
    // created file to its owner alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return os_error(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
            int code = errno;
            ::close(fd);
            return os_error(code);
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<std::size_t>(wrote);
    }
    // The data must reach the disk before the caller renames the file into place, or a crash could
    // leave the final name on incomplete content.
    if (::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        return os_error(code);
    }
    // close can still report a delayed write error.
    if (::close(fd) != 0) return os_error(errno);
    return std::nullopt;
}

// Loads and unseals the stored pair: nullopt when none is stored.
mervask::Result<std::optional<mervask::HybridKeypair>, DeviceKeyError> unsealed_device_key(
    const Storage& storage, platform::CredentialStore& credentials) {
    auto loaded = load_device_key(storage, credentials);
    if (!loaded) return Err(loaded.error());
    if (!loaded.value()) return std::optional<mervask::HybridKeypair>();
    const StoredKey& stored = *loaded.value();
    // The label must be the one device_key_public sealed with, or unsealing fails.
    auto pair = mervask::unseal_device_keypair(stored.kek.bytes, stored.blob,
                                               mervask::as_bytes(kKeyPairLabel));
    if (!pair) return Err(keystore(mervask::to_string(pair.error())));
    return std::optional<mervask::HybridKeypair>(std::move(pair).value());
}

}  // namespace

std::string DeviceKeyError::text() const {
    switch (kind) {
        case Kind::BadKey:
            return "bad_key: " + detail;
        case Kind::Hpke:
            return "hpke: " + detail;
        case Kind::Keystore:
            return "keystore: " + detail;
        case Kind::Absent:
            return "absent";
    }
    // Reached only if kind holds a value outside the enumeration.
    return detail;
}

DeviceKeyHost application_host() {
    DeviceKeyHost host;
    host.app_data_folder = []() -> std::variant<std::filesystem::path, std::string> {
        auto folders = platform::known_folders(std::string(kServiceName));
        // The lookup runs at each command, not when the host is built.
        if (!folders.folders) return folders.error;
        return folders.folders->roaming;
    };
    host.credentials = platform::secret_service_store();
    return host;
}

mervask::Result<Storage, std::string> device_key_storage(const DeviceKeyHost& host) {
    auto folder = host.app_data_folder();
    if (auto* error = std::get_if<std::string>(&folder)) return Err(*error);
    return Storage{std::get<std::filesystem::path>(folder) / kKeyFileName, host.service,
                   std::string(kKekUser)};
}

mervask::Result<std::optional<StoredKey>, DeviceKeyError> load_device_key(
    const Storage& storage, platform::CredentialStore& credentials) {
    int file_error = 0;
    std::optional<Bytes> blob = read_file(storage.key_file, file_error);
    // Only a file that does not exist counts as no key. Treating a permission error the same way
    // would misreport a stored key as missing.
    if (!blob && file_error != ENOENT) return Err(keystore(os_error(file_error)));

    auto lookup = credentials.read(storage.service, storage.user);
    using Status = platform::CredentialLookup::Status;
    // A store that cannot answer is not the same as a missing KEK, which would be reported below
    // as a mismatch.
    if (lookup.status == Status::Failed) return Err(keystore(lookup.error));
    bool has_kek = lookup.status == Status::Found;

    // Both absent means no key yet. One without the other is an error, never a reason to create a
    // key: a blob without its KEK cannot be unsealed, and the state stays until device_key_reset
    // clears it.
    if (!blob && !has_kek) return std::optional<StoredKey>();
    if (!blob) return Err(keystore("etat de cle d'appareil incoherent : kek present sans blob"));
    if (!has_kek) return Err(keystore("etat de cle d'appareil incoherent : blob present sans kek"));
    return std::optional<StoredKey>(StoredKey{std::move(lookup.secret), std::move(*blob)});
}

std::optional<DeviceKeyError> store_device_key(const Storage& storage,
                                               platform::CredentialStore& credentials, ByteView kek,
                                               ByteView blob) {
    std::error_code ec;
    std::filesystem::create_directories(storage.key_file.parent_path(), ec);
    if (ec) return keystore(ec.message());
    std::filesystem::path temporary = storage.key_file;
    temporary += ".tmp";
    if (auto error = write_file_durably(temporary, blob)) return keystore(*error);
    // Same folder, so the rename swaps in the whole new file at once; a failure before this point
    // leaves key_file as it was.
    std::filesystem::rename(temporary, storage.key_file, ec);
    if (ec) return keystore(ec.message());
    // The KEK comes last. If this fails, the blob can remain alone, which load_device_key reports
    // until a reset.
    if (auto error = credentials.write(storage.service, storage.user, kek)) return keystore(*error);
    return std::nullopt;
}

CommandAnswer device_key_public(const DeviceKeyHost& host) {
    // The mutex is not recursive, so no command may call another that takes it.
    std::lock_guard lock(device_key_lock);
    auto storage = device_key_storage(host);
    if (!storage) return fail(storage.error());
    auto stored = unsealed_device_key(storage.value(), *host.credentials);
    if (!stored) return fail(stored.error());
    // Errors have returned above, so only an empty result goes on to create a pair.
    if (stored.value()) {
        return answer(
            mervask::base64_encode(mervask::public_key_to_bytes(stored.value()->public_key)));
    }

    auto pair = mervask::generate_keypair();
    if (!pair) return fail(keystore(mervask::to_string(pair.error())));
    mervask::SecretArray<32> kek;
    std::string random_error;
    if (!mervask::random_bytes(kek.bytes, &random_error)) return fail(keystore(random_error));
    auto blob = mervask::seal_device_keypair(pair.value(), kek, mervask::as_bytes(kKeyPairLabel));
    if (!blob) return fail(keystore(mervask::to_string(blob.error())));
    // Nothing is written until the pair, the KEK and the blob all exist, and the public key is
    // given out only once both writes succeed.
    if (auto error = store_device_key(storage.value(), *host.credentials, kek, blob.value()))
        return fail(*error);
    return answer(mervask::base64_encode(mervask::public_key_to_bytes(pair.value().public_key)));
}

CommandAnswer device_key_reset(const DeviceKeyHost& host) {
    std::lock_guard lock(device_key_lock);
    auto storage = device_key_storage(host);
    if (!storage) return fail(storage.error());
    // The credential goes first: if that fails, the key file stays and the
    // key remains usable.
    if (auto error = host.credentials->remove(storage.value().service, storage.value().user))
        return fail(keystore(*error));
    std::error_code ec;
    // Removing a file that is not there sets no error, so a reset also works when only the KEK was
    // left.
    std::filesystem::remove(storage.value().key_file, ec);
    if (ec) return fail(keystore(ec.message()));
    // Neither value nor error: ok() is true and the answer is null.
    return {};
}

CommandAnswer device_seal(std::string_view envelope_key_b64,
                          std::string_view recipient_public_key_b64) {
    auto envelope_key = mervask::base64_decode(envelope_key_b64);
    if (!envelope_key)
        return fail(DeviceKeyError{DeviceKeyError::Kind::BadKey, envelope_key.error()});
    auto recipient_bytes = mervask::base64_decode(recipient_public_key_b64);
    if (!recipient_bytes)
        return fail(DeviceKeyError{DeviceKeyError::Kind::BadKey, recipient_bytes.error()});
    auto recipient = mervask::public_key_from_bytes(recipient_bytes.value());
    if (!recipient) return fail(DeviceKeyError{DeviceKeyError::Kind::BadKey, "BadLength"});
    // device_open must use the same label, or the envelope does not open.
    auto sealed = mervask::seal_envelope(recipient.value(), envelope_key.value(),
                                         mervask::as_bytes(kSealLabel));
    if (!sealed)
        return fail(DeviceKeyError{DeviceKeyError::Kind::Hpke, mervask::to_string(sealed.error())});
    return answer(mervask::base64_encode(sealed.value()));
}

CommandAnswer device_open(const DeviceKeyHost& host, std::string_view sealed_b64) {
    std::lock_guard lock(device_key_lock);
    auto storage = device_key_storage(host);
    if (!storage) return fail(storage.error());
    // The stored key is read before the input is looked at: with no key, any
    // input answers "absent".
    auto stored = unsealed_device_key(storage.value(), *host.credentials);
    if (!stored) return fail(stored.error());
    if (!stored.value()) return fail(DeviceKeyError{DeviceKeyError::Kind::Absent, {}});

    auto envelope = mervask::base64_decode(sealed_b64);
    if (!envelope) return fail(DeviceKeyError{DeviceKeyError::Kind::BadKey, envelope.error()});
    auto opened =
        mervask::open_envelope(*stored.value(), envelope.value(), mervask::as_bytes(kSealLabel));
    // An envelope sealed for another device decodes well and fails here, so it answers hpke, not
    // bad_key.
    if (!opened)
        return fail(DeviceKeyError{DeviceKeyError::Kind::Hpke, mervask::to_string(opened.error())});
    return answer(mervask::base64_encode(opened.value()));
}

}  // namespace device_key
