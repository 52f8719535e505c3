#include "game/builders/BoatMarks.hpp"

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "game/builders/RaceLayers.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/User.hpp"
#include "game/graphics/DecalShooter.hpp"
#include "game/graphics/DecalsManager.hpp"
#include "game/graphics/SlideMarks.hpp"
#include "game/race/Boat.hpp"

void BoatMarks::CreateManager() {
    if (DecalsManager::instance) return;
    auto* decals = engine::GameObject::Create("DecalsManager")->AddComponent<DecalsManager>();
    // Coarse paint (a 100 m slide tile gets a 2048 texture, 17 MB) and a small budget: the clean-up keeps
    // the two most recently marked tiles, the marks far behind the race go first.
    decals->texelsPerMeter = 32;
    decals->memoryBudget = 40;
}

void BoatMarks::CreateTapPaint() {
    HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get();
    if (!cameras || !cameras->mainCamera) return;
    auto* shooter = engine::GameObject::Create("Tap Paint")->AddComponent<DecalShooter>();
    shooter->camera = cameras->mainCamera.get();
    shooter->decal = SlideMarks::RingTexture();
    shooter->color = engine::Color(1.0f, 0.45f, 0.7f, 0.9f);
    shooter->size = 0.7f;
    // The walls: paint on the floor would lie under the water, out of sight.
    shooter->hitMask = 1 << RaceLayers::Wall();
    if (HC::Core::User* session = HC::Core::User::instance.get())
        session->onGameRunned.Add(shooter, [shooter] { shooter->set_enabled(false); });
}

void BoatMarks::Attach(Boat* boat) {
    if (!boat || !boat->graphic) return;
    auto* marks = boat->gameObject()->AddComponent<SlideMarks>();
    marks->surfaceLayerMask = 1 << RaceLayers::Wall();
    auto takeOff = std::make_shared<float>(-1.0f);
    boat->onJump().Add(marks, [takeOff] { *takeOff = engine::Time::time(); });
    boat->onLand().Add(marks, [marks, boat, takeOff] {
        // Only a real flight (a ramp's) leaves a ring, not every hop on a wave.
        const bool flew = *takeOff >= 0 && engine::Time::time() - *takeOff > 0.6f;
        *takeOff = -1;
        if (flew) marks->Landed(boat->transform()->position(), -boat->graphic->up());
    });
}
