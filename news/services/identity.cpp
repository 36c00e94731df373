/*
 * Finds the user identity once per run and keeps it in g_identity until ForgetUserIdentity clears
 * it. RegReadString joins the non-empty path pieces with backslashes and gives "0" when the key or
 * value cannot be read. UserIdentity tries the current user's logon name, then the machine's
 * current user, then the stored setting, then the input box.
 */
#include "identity.h"

#include "dialogs.h"
#include "dravolin_settings.h"
#include "registry_key.h"

namespace dravolin {
namespace {
std::string g_identity;
}  // namespace

std::string RegReadString(const std::vector<std::string>& pathPieces, const std::string& valueName, HKEY hive) {
    std::string path;
    for (const std::string& piece : pathPieces) {
        if (piece.empty()) continue;
        if (!path.empty()) path += '\\';
        path += piece;
    }
    vbrt::RegistryKey key;
    if (!key.Open(hive, path.c_str(), KEY_QUERY_VALUE)) return "0";
    std::string value;
    return vbrt::ReadRegistryString(key.get(), valueName.c_str(), value) ? value : "0";
}

std::string UserIdentity() {
    if (!g_identity.empty()) return g_identity;
    std::string identity =
        RegReadString({"Software\\Microsoft\\Windows", "CurrentVersion", "Explorer"}, "Logon User Name",
                      HKEY_CURRENT_USER);
    if (identity == "0")
        identity = RegReadString({"System", "CurrentControlSet", "Control"}, "Current User", HKEY_LOCAL_MACHINE);
    if (identity.empty() || identity == "0") {
        identity = GetSetting("Options", "UserName", "");
        // The prompt repeats on an empty or cancelled answer (value_or gives ""), saving each
        // answer, so the result is never empty.
        while (identity.empty()) {
            identity = vbrt::InputBox("Napíšte prosím svoje meno alebo iný identifikačný reťazec:").value_or("");
            SaveSetting("Options", "UserName", identity);
        }
    }
    g_identity = identity;
    return g_identity;
}

void ForgetUserIdentity() { g_identity.clear(); }

}  // namespace dravolin
