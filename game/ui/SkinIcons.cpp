#include "game/ui/SkinIcons.hpp"

#include <chrono>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UISprites.hpp"

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Vector3;

namespace {

void SetLayerRecursive(GameObject* go, int layer) {
    go->set_layer(layer);
    for (engine::Transform* child : go->transform()->children())
        SetLayerRecursive(child->gameObject(), layer);
}

std::shared_ptr<engine::ui::Sprite> ToSprite(const std::vector<Color32>& pixels, int size,
                                             const std::string& name) {
    auto texture = engine::Texture2D::Create(size, size, false);
    texture->SetPixels32(pixels);
    texture->set_wrapMode(engine::TextureWrapMode::Clamp);
    texture->Apply();
    // Most of the pictures are never shown in a run (a shop page or a progress bar at most): deflated,
    // the set takes a few hundred kilobytes instead of 8.5 MB.
    texture->Compact();
    texture->name = name;
    auto sprite = engine::ui::Sprite::Create(texture);
    sprite->name = name;
    return sprite;
}

// What a locked skin shows: its outline in a deep blue, so the shape teases what is to be won.
std::vector<Color32> Silhouette(std::vector<Color32> pixels) {
    for (Color32& p : pixels) {
        p.r = 40;
        p.g = 58;
        p.b = 96;
    }
    return pixels;
}

}  // namespace

engine::Camera* SkinIcons::StageCamera(engine::Transform* parent,
                                       std::shared_ptr<engine::RenderTexture> target) {
    GameObject* go = GameObject::Create("Skin Stage Camera", parent);
    const float p = UIShopItem::kPreviewPosition;
    go->transform()->set_position(Vector3(p, p + 0.55f, p - 3.2f));
    go->transform()->LookAt(Vector3(p, p, p));
    auto* camera = go->AddComponent<engine::Camera>();
    camera->fieldOfView = 25;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 20;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 0);
    camera->cullingMask = 1u << kStageLayer;
    camera->depth = -10;
    camera->targetTexture = std::move(target);
    return camera;
}

void SkinIcons::RenderAll(std::vector<ShopCategory>& categories) {
    const auto began = std::chrono::steady_clock::now();
    int rendered = 0;
    const bool gpu = engine::Graphics::isAvailable();
    std::shared_ptr<engine::RenderTexture> target;
    engine::Camera* camera = nullptr;
    GameObject* holder = nullptr;
    if (gpu) {
        target = engine::RenderTexture::Create(kIconSize, kIconSize, 24);
        camera = StageCamera(nullptr, target);
        // The icons take the preview's pose, so a slot and the preview show a skin alike.
        holder = GameObject::Create("Icon Holder");
        const float p = UIShopItem::kPreviewPosition;
        holder->transform()->set_position(Vector3(p, p, p));
        holder->transform()->set_localEulerAngles(UIShopItem::kPreviewHolderEuler);
        // The first picture of a fresh target comes out empty: take one of nothing first.
        camera->Render();
    }
    for (ShopCategory& category : categories)
        for (ShopPage& page : category.pages)
            for (auto& item : page.items) {
                std::vector<Color32> pixels;
                if (camera) {
                    if (GameObject* model = item->InstantiatePreview("icon")) {
                        model->transform()->SetParent(holder->transform(), false);
                        model->transform()->set_localPosition(Vector3::zero());
                        model->transform()->set_localEulerAngles(UIShopItem::kPreviewModelEuler);
                        SetLayerRecursive(model, kStageLayer);
                        camera->Render();
                        target->ReadPixels(pixels);
                        GameObject::DestroyImmediate(model);
                    }
                }
                if (pixels.size() != static_cast<size_t>(kIconSize * kIconSize)) {
                    // No picture to take: the shop's round badge stands in.
                    item->unlockedIcon = engine::ui::UISprites::Circle();
                    item->lockedIcon = engine::ui::UISprites::GetIcon(engine::ui::UISprites::Icon::Lock);
                } else {
                    item->unlockedIcon = ToSprite(pixels, kIconSize, item->name);
                    item->lockedIcon = ToSprite(Silhouette(pixels), kIconSize, item->name + " locked");
                    ++rendered;
                }
                // Extra data 0 is the skin's picture as a texture (the skin-progress bar shows it).
                item->additionalData = {item->unlockedIcon->texture()};
            }
    if (camera) GameObject::DestroyImmediate(camera->gameObject());
    if (holder) GameObject::DestroyImmediate(holder);
    if (rendered > 0)
        engine::Log::Info(
            "Shop: ", rendered, " skin pictures rendered in ",
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                .count(),
            " ms");
}
