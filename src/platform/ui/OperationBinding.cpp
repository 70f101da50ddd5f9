/*
 * Reads the two binding fields at once but resolves them later, through deferred path lookups,
 * because the target object may not exist until the whole tree is built.
 */
#include "platform/ui/OperationBinding.h"

#include "platform/ContentReader.h"
#include "platform/GameObject.h"

namespace sky {

void ReadOperationBinding(ContentReader& reader, GameObject*& target, std::string& operation) {
    reader.Read("operation", operation);
    // An explicit null counts as no target.
    bool hasTarget = reader.Has("target") && !reader.entry().at("target").is_null();
    if (!hasTarget) {
        if (!operation.empty()) reader.Fail("target", "is required with \"operation\"");
        return;
    }
    std::string path;
    reader.Read("target", path);
    if (operation.empty()) reader.Fail("operation", "is required with \"target\"");
    // `target` is captured by reference, so the control must stay at its address until the
    // deferred lookup runs.
    reader.DeferPath("target", path, [&target](GameObject* o) -> std::string {
        target = o;
        return "";
    });
    reader.DeferPath("operation", path, [op = operation](GameObject* o) -> std::string {
        return o->FindOperation(op) ? ""
                                    : "no component on '" + o->name + "' exposes the operation '" + op + "'";
    });
}

}  // namespace sky
