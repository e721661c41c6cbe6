// Prints the names the programs know from their own tables, one "KIND NAME" a line, for the
// documentation check (check_docs.sh): the settings file's keys and the adapter keywords.
#include <iostream>

#include "adapter_backends.h"
#include "link_settings.h"

int main() {
    for (const std::string_view key : t9l53::SettingsKeyNames()) {
        std::cout << "key " << key << '\n';
    }
    for (const t9l53::AdapterBackEnd& row : t9l53::AdapterBackEnds()) {
        std::cout << "keyword " << row.keyword << '\n';
    }
    return 0;
}
