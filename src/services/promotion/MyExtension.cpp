/*
 * Tells whether a package can be launched, taking the answer from a substituted check when one is
 * set and from Android's package manager otherwise.
 */
#include "services/promotion/MyExtension.h"

#include "platform/AndroidBridge.h"
#include "platform/Log.h"

namespace sky {
namespace {
// As a function-local static it is built on first use, so callers do not depend on initialisation
// order between source files.
MyExtension::InstalledCheck& Override() {
    static MyExtension::InstalledCheck check;
    return check;
}
}  // namespace

void MyExtension::SetInstalledCheck(InstalledCheck check) {
    Override() = std::move(check);
}

bool MyExtension::IsAppInstalled(const std::string& bundleID) {
    if (Override()) return Override()(bundleID);
    try {
        AndroidObject activity = AndroidBridge::CurrentActivity();
        AndroidObject packageManager = activity.Call("getPackageManager");
        Log::Debug(" ********LaunchOtherApp ");
        AndroidObject launch = packageManager.Call("getLaunchIntentForPackage", {bundleID});
        return !launch.IsNull();
    } catch (const std::exception& e) {
        Log::Debug(std::string("exception ") + e.what());
        return false;
    }
}

}  // namespace sky
