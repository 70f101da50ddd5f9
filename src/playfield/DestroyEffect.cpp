#include "playfield/DestroyEffect.h"

#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"

namespace sky {

DestroyEffect::DestroyEffect() {
    Expose("Off", [this] { Off(); });
}

void DestroyEffect::Load(ContentReader& reader) {
    reader.Read("TimeOff", TimeOff, {.min = 0});
}

void DestroyEffect::OnEnable() {
    Invoke("Off", TimeOff);
}

// An effect recycled early and spawned again must not be taken away by the older call.
void DestroyEffect::OnDisable() {
    CancelInvoke("Off");
}

void DestroyEffect::Off() {
    engine().pool().Recycle(gameObject());
}

}  // namespace sky
