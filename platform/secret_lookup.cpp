/*
 * Searches the Secret Service synchronously for items that match the attributes and copies out the
 * first secret found; `found` false with an empty `error` means that nothing matched or no match
 * had a secret.
 */
#include "platform/secret_lookup.h"

#include <libsecret/secret.h>

#include <cstring>

namespace platform {

SecretLookup::~SecretLookup() {
    // Through `volatile` the compiler has to keep these writes, though the memory is freed right
    // after.
    volatile std::uint8_t* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

SecretLookup lookup_secret(const std::vector<std::pair<std::string, std::string>>& attributes) {
    SecretLookup out;
    // The table borrows its strings and frees none, so `attributes` has to stay unchanged until
    // the search returns.
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    for (const auto& [name, value] : attributes) {
        g_hash_table_insert(table, const_cast<char*>(name.c_str()),
                            const_cast<char*>(value.c_str()));
    }
    GError* error = nullptr;
    GList* items = secret_service_search_sync(
        nullptr, nullptr, table,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    g_hash_table_unref(table);
    if (error != nullptr) {
        out.error = error->message;
        g_error_free(error);
        return out;
    }
    for (GList* it = items; it != nullptr; it = it->next) {
        SecretValue* value = secret_item_get_secret(SECRET_ITEM(it->data));
        if (value == nullptr) continue;
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        out.bytes.assign(bytes, bytes + length);
        out.found = true;
        secret_value_unref(value);
        break;
    }
    g_list_free_full(items, g_object_unref);
    return out;
}

}  // namespace platform
