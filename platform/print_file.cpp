/*
 * Builds the proposed file name in one pass over the title, then stores it with the folder in new
 * print settings.
 */
#include "platform/print_file.h"

namespace platform {

std::string print_file_basename(std::string_view title) {
    gchar* valid = g_utf8_make_valid(title.data(), static_cast<gssize>(title.size()));
    std::string out;
    bool space = false;
    for (const gchar* p = valid; *p != '\0'; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        if (c == '/' || g_unichar_iscntrl(c) || g_unichar_isspace(c)) {
            // A separator is only remembered, and written before the next kept character. Leading
            // and trailing ones thus vanish and a run becomes one space.
            space = !out.empty();
            continue;
        }
        if (out.empty() && c == '.') continue;
        const gchar* next = g_utf8_next_char(p);
        std::size_t length = static_cast<std::size_t>(next - p);
        // Counts the pending space too: at 119 bytes a two-byte character would make 121, over
        // 120, so the name ends there with no character split.
        if (out.size() + (space ? 1 : 0) + length > kPrintFileNameBytes) break;
        if (space) out.push_back(' ');
        space = false;
        out.append(p, length);
    }
    g_free(valid);
    return out;
}

GtkPrintSettings* print_settings_for_title(std::string_view title,
                                           const std::optional<std::filesystem::path>& folder) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    // Without a folder the toolkit writes into the working folder, which may
    // be the program's own and go with its uninstall.
    if (folder && folder->is_absolute())
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, folder->c_str());
    std::string name = print_file_basename(title);
    if (!name.empty())
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.c_str());
    return settings;
}

}  // namespace platform
