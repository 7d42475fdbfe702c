/*
 * Stores, finds and deletes secrets through libsecret, with the service and user names as the
 * search key. The three operations share one schema and the same two attributes, which is how a
 * later read or remove finds what write stored. Each call is synchronous and blocks its thread
 * until the Secret Service answers. Failures come back as text, not as exceptions.
 */
#include "credential_store.h"

#include <libsecret/secret.h>
#include <string.h>

namespace platform {

CredentialSecret::~CredentialSecret() {
    // explicit_bzero is used because a compiler may drop a plain memset on memory about to be
    // freed. A moved-from secret has an empty vector, so there is nothing to wipe.
    if (!bytes.empty()) explicit_bzero(bytes.data(), bytes.size());
}

namespace {

// Items carry the service and user as attributes, so `secret-tool lookup
// service <s> user <u>` finds them too.
const SecretSchema* credential_schema() {
    // Static, so the returned pointer stays valid for every call. With SECRET_SCHEMA_NONE the
    // schema name takes part in matching, so changing it would make entries stored earlier
    // impossible to find here. The entry with a null name ends the attribute list.
    static const SecretSchema schema = {"eu.voldrane.desktop.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Takes ownership of the error: the message is copied before the error is freed, so callers must
// not touch it afterwards. A null error gives the fallback text.
std::string take_message(GError* error) {
    std::string text = error && error->message ? error->message : "unknown Secret Service error";
    if (error) g_error_free(error);
    return text;
}

class SecretServiceStore final : public CredentialStore {
  public:
    CredentialLookup read(const std::string& service, const std::string& user) override {
        CredentialLookup result;
        GError* error = nullptr;
        // A null value has two meanings, told apart by error: set means the lookup failed, unset
        // means no entry matched. The trailing nullptr ends the attribute pairs.
        SecretValue* value =
            secret_password_lookup_binary_sync(credential_schema(), nullptr, &error, "service",
                                               service.c_str(), "user", user.c_str(), nullptr);
        if (error) {
            result.status = CredentialLookup::Status::Failed;
            result.error = take_message(error);
            return result;
        }
        if (!value) return result;  // Missing
        gsize length = 0;
        const gchar* data = secret_value_get(value, &length);
        // Copied by length, not up to a terminator, so secrets containing zero bytes stay whole.
        result.secret.bytes.assign(data, data + length);
        secret_value_unref(value);
        result.status = CredentialLookup::Status::Found;
        return result;
    }

    std::optional<std::string> write(const std::string& service, const std::string& user,
                                     std::span<const std::uint8_t> secret) override {
        // secret_value_new makes its own copy of the bytes, so the caller's span need only live
        // through this call.
        SecretValue* value =
            secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                             static_cast<gssize>(secret.size()), "application/octet-stream");
        // The label is for people browsing the keyring, for example "mail (user1)"; lookups go by
        // the attributes.
        std::string label = service + " (" + user + ")";
        GError* error = nullptr;
        gboolean stored = secret_password_store_binary_sync(
            credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error,
            "service", service.c_str(), "user", user.c_str(), nullptr);
        secret_value_unref(value);
        if (!stored || error) return take_message(error);
        return std::nullopt;
    }

    std::optional<std::string> remove(const std::string& service,
                                      const std::string& user) override {
        GError* error = nullptr;
        // The boolean result is ignored because it is also false when nothing matched; only error
        // marks a failure.
        secret_password_clear_sync(credential_schema(), nullptr, &error, "service", service.c_str(),
                                   "user", user.c_str(), nullptr);
        if (error) return take_message(error);
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<CredentialStore> secret_service_store() {
    return std::make_unique<SecretServiceStore>();
}

}  // namespace platform
