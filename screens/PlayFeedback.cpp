#include "screens/PlayFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/BulletController.h"
#include "gameplay/ClockController.h"
#include "gameplay/GameManager.h"
#include "screens/FloatingText.h"
#include "screens/GameplayUI.h"
#include "support/ScoreManager.h"
#include "support/SoundManager.h"

namespace {

// A text counts as shown only when its parents are active too; an unset reference counts as
// hidden.
bool shown(const engine::Ref<engine::Text>& text) {
    return text && text->object().activeInHierarchy();
}

// Canvas units the card reaches past the texts it holds, above and below.
constexpr float kCardMargin = 24.0f;

// Calls setActive only when the object's own flag differs, so asking for the same state frame
// after frame switches nothing. An unset object is skipped.
void show(const engine::Ref<engine::Object>& object, bool on) {
    if (object && object->activeSelf() != on) object->setActive(on);
}

}  // namespace

void PlayFeedback::onStart() {
    if (Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get()) {
        score_ = score->Score();
        // Read once, so a high score that rises during the game does not move the mark that
        // newBest is measured against.
        bestAtStart_ = score->HighScore();
    }
    show(card, false);
    show(starEarned, false);
    show(newBest, false);
}

void PlayFeedback::onUpdate() {
    // A level being tried out in the editor makes no sound and shows no panel.
    if (gameManager && gameManager->gameEnvironment == GameEnvironment::LEVEL_EDITOR) return;
    // The bullet in flight, if any: a new one was just fired.
    BulletController* bullet = scene().find<BulletController>();
    if (bullet && bullet != bullet_.get())
        if (Brenvik::SoundManager* sound = Brenvik::SoundManager::Instance().get())
            sound->PlaySound(sound->shoot, true, 1.0f);
    bullet_ = bullet;

    // A new shooting clock while a bullet flies (or flew last frame) is one the bullet hit;
    // the first one of a game, or one a retry brings back, is not.
    ClockController* shooter = gameManager ? gameManager->shootingClock() : nullptr;
    const bool bulletNow = bullet != nullptr;
    if (shooter && shooter != shooter_.get() && (bulletNow || bulletBefore_)) hit(*shooter);
    shooter_ = shooter;
    bulletBefore_ = bulletNow;
    if (Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get())
        score_ = score->Score();

    endPanels();
}

void PlayFeedback::hit(ClockController& clock) {
    const engine::Vec3 at = clock.object().position();
    if (hitBurstTemplate) {
        engine::Object& burst = scene().instantiate(*hitBurstTemplate, at);
        auto* particles = burst.get<engine::ParticleSystem>();
        if (particles) {
            // The hand's colour, lightened so that it reads on the background too.
            engine::Color c = gameManager ? gameManager->color : engine::Color::white();
            // Each channel moves halfway to white: 0 becomes 0.5, 0.4 becomes 0.7 and 1 stays 1.
            particles->startColor = {0.5f + 0.5f * c.r, 0.5f + 0.5f * c.g, 0.5f + 0.5f * c.b, 1.0f};
            const float size = clock.object().localScale().x;
            burst.setLocalScale({size, size, 1.0f});
            particles->play();
        }
        // The delay gives the particles one start lifetime before their object goes; without a
        // particle system there is nothing to wait for.
        scene().destroy(burst, particles ? particles->startLifetime : 0.0f);
    }
    // score_ still holds last frame's value here: with 7 remembered and 8 now the label reads
    // "+1", and without a gain no label is made.
    if (GameManager::gameMode == GameMode::Endless)
        if (Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get())
            if (score->Score() > score_) rise(at, "+" + std::to_string(score->Score() - score_));
}

void PlayFeedback::rise(engine::Vec3 world, const std::string& text) {
    engine::Object* parent = field.get();
    const engine::Camera* camera = engine::Camera::main(scene());
    auto* area = parent ? parent->get<engine::RectTransform>() : nullptr;
    if (!parent || !camera || !area) return;
    const engine::Vec3 vp = camera->worldToViewport(world);
    const engine::Vec2 size = area->sizeDelta;
    engine::Object& o = scene().create("Points", parent);
    // The viewport position is scaled to the field's size and lifted by 40 units: the view's
    // centre (0.5, 0.5) in a 1080 x 1920 field gives (540, 1000).
    o.add<engine::RectTransform>().set({0.0f, 0.0f}, {0.0f, 0.0f},
                                       {vp.x * size.x, vp.y * size.y + 40.0f}, {240.0f, 110.0f});
    auto& label = o.add<engine::Text>();
    label.text = text;
    label.fontSize = 76;
    label.bold = true;
    label.color = engine::Color::hex(0xFFD23F);
    o.add<engine::Outline>().effectDistance = {3.0f, -3.0f};
    o.add<FloatingText>();
}

void PlayFeedback::fitCard(GameplayUI& ui) {
    auto* rect = card ? card->get<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // The panel's pieces stand in the canvas's middle column: their heights are what counts.
    float low = 0.0f, high = 0.0f;
    bool any = false;
    auto hold = [&](const engine::Object* o) {
        if (!o || !o->activeInHierarchy()) return;
        const auto* r = o->get<engine::RectTransform>();
        if (!r) return;
        // The anchored position is taken as the middle of the piece. The first piece sets both
        // edges outright, so the initial zeros do not stretch the range.
        const float y = r->anchoredPosition().y, half = r->sizeDelta.y * 0.5f;
        low = any ? std::min(low, y - half) : y - half;
        high = any ? std::max(high, y + half) : y + half;
        any = true;
    };
    for (const engine::Ref<engine::Text>* text :
         {&ui.txtLevelComplete, &ui.txtRandomText, &ui.txtFinalScoreLabel, &ui.txtFinalScoreValue})
        if (shown(*text) && !(*text)->text.empty()) hold(&(*text)->object());
    hold(starEarned.get());
    hold(newBest.get());
    if (!any) return;
    // Pieces reaching from 250 to 350 and from -150 to 50 give low -150 and high 350: the card is
    // centred at 100 and is 500 + 48 = 548 tall.
    rect->setAnchoredPosition({rect->anchoredPosition().x, (low + high) * 0.5f});
    rect->sizeDelta.y = high - low + 2.0f * kCardMargin;
}

void PlayFeedback::endPanels() {
    GameplayUI* ui = screen.get();
    if (!ui) return;
    const bool panel =
        ui->endPanelShown() &&
        (shown(ui->txtLevelComplete) || shown(ui->txtRandomText) || shown(ui->txtFinalScoreValue));
    show(card, panel);
    const bool passed = gameManager && gameManager->passLevel;
    // A practice run earns no star: none is recorded.
    show(starEarned, panel && passed && ui->isCompleteWithStar && !gameManager->practice());

    Brenvik::ScoreManager* score = Brenvik::ScoreManager::Instance().get();
    const bool best = panel && GameManager::gameMode == GameMode::Endless && !passed && score &&
                      score->Score() > bestAtStart_ && score->Score() > 0;
    show(newBest, best);
    if (panel) fitCard(*ui);
    if (best && newBest) {
        // A gentle beat: the label swells and settles twice a second.
        pulse_ += time().deltaTime();
        const float k = 1.0f + 0.08f * std::sin(pulse_ * 4.0f * 3.14159265f);
        newBest->setLocalScale({k, k, 1.0f});
    }
}
