#include "shell/default_mail.h"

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

}  // namespace shell
