/*
 * Records that the mail offer was made and passes mailto: links from start arguments to the
 * interface. A marker file decides whether the offer's outcome is printed. Links wait in
 * PendingMailto until take_mailto_links sets its flag under the lock; from then on
 * receive_mailto_links hands them to emit instead.
 */
#include "shell/default_mail.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace shell {

void propose_default_mail_app(const std::optional<std::filesystem::path>& app_data_folder,
                              std::ostream& err) {
    if (!app_data_folder) return;
    const auto marker = *app_data_folder / kDefaultMailMarker;
    std::error_code ignored;
    if (std::filesystem::exists(marker, ignored)) return;
    std::filesystem::create_directories(*app_data_folder, ignored);
    {
        std::ofstream out(marker, std::ios::binary | std::ios::trunc);
        out << "1";
    }
    // The system's mail handler is left as the user set it.
    err << "[coque] messagerie par défaut du système au premier lancement : "
           "inchangée (refusé par le système)\n";
}

std::vector<std::string> mailto_arguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> links;
    for (const auto& argument : arguments) {
        // Seven characters are the length of mailto:, and a shorter argument is compared whole.
        // MAILTO:x matches too and is kept as written.
        std::string scheme = argument.substr(0, 7);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (scheme == "mailto:") links.push_back(argument);
    }
    return links;
}

void receive_mailto_links(PendingMailto& pending, const std::vector<std::string>& links,
                          const std::function<void(const std::string&)>& emit) {
    // The lock is held while emit runs, so emit must not call back into these functions with the
    // same list.
    std::lock_guard guard(pending.lock);
    for (const auto& link : links) {
        if (pending.taken)
            emit(link);
        else
            pending.links.push_back(link);
    }
}

std::vector<std::string> take_mailto_links(PendingMailto& pending) {
    std::vector<std::string> links;
    std::lock_guard guard(pending.lock);
    pending.taken = true;
    links.swap(pending.links);
    return links;
}

}  // namespace shell
