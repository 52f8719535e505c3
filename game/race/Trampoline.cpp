/*
 * Applies the current offset first and advances it afterwards, so the first frame shows the
 * starting arrowOffset.
 */
#include "game/race/Trampoline.hpp"

#include "engine/core/Time.hpp"
#include "engine/render/Material.hpp"

void Trampoline::Update() {
    if (engine::MeshRenderer* r = arrowsMesh.get())
        if (auto m = r->material()) m->SetTextureOffset("_MainTex", {0, arrowOffset});
    arrowOffset += engine::Time::deltaTime() * arrowSpeed;
}
