/*
 * Reads four addresses from a settings file into a plain struct. The two hosts must be web
 * addresses, while the two document addresses may also point into the assets. An absent file field
 * or key is no error and leaves its text empty, so users of the struct must expect that.
 */
#include "services/ServiceHosts.h"

#include "platform/ContentReader.h"
#include "platform/UrlPolicy.h"
#include "services/SettingsFile.h"

namespace sky {
namespace {
void RemoteAddress(ContentReader& r, std::string_view field, std::string& out) {
    if (!r.Has(field)) return;
    r.Read(field, out);
    if (!UrlPolicy::IsWebUrl(out) && UrlPolicy::Scheme(out) != "asset") {
        r.Fail(field, "must be an http, https or asset: address");
    }
}
}  // namespace

ServiceHosts ServiceHosts::Read(ContentReader& component, std::string_view field) {
    ServiceHosts hosts;
    SettingsFile::Open(component, field, [&hosts](ContentReader& r) {
        SettingsFile::WebAddress(r, "store", hosts.store);
        SettingsFile::WebAddress(r, "spreadsheets", hosts.spreadsheets);
        RemoteAddress(r, "remoteConfig", hosts.remoteConfig);
        RemoteAddress(r, "remoteSettings", hosts.remoteSettings);
    });
    return hosts;
}

bool ServiceHosts::IsPackageId(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        // Characters such as '/', '?', '&' and '%' fail here, so an accepted id can be appended to
        // a query as it stands.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace sky
