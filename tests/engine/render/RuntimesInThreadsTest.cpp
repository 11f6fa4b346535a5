// Two runs in one process, each drawing offscreen on a thread of its own at the same time, draw
// the very pictures they draw alone: no engine state is shared between runtimes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Text.h"
#include "tests/testkit/RenderTestSupport.h"

namespace {

using namespace rendertest;

/// Moves its object a little every frame and names the frame in an immediate-mode label.
class Mover : public Component {
  public:
    std::string name;

  protected:
    bool wantsGui() const override { return true; }
    void onUpdate() override {
        object().setPosition(object().position() + Vec3{0.03f, -0.02f, 0.0f});
        ++frames_;
    }
    void onGui() override {
        Gui& gui = Gui::of(runtime());
        gui.label({10, 10, 120, 30}, name, GuiStyle{16, Color::white(), TextAlign::UpperLeft});
        // A pause between two labels of the pass: a pass of a run on another thread would fall
        // into it if the runs shared their labels.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        gui.label({10, 30, 120, 30}, std::to_string(frames_),
                  GuiStyle{16, Color::white(), TextAlign::UpperLeft});
    }

  private:
    int frames_ = 0;
};

/// What one run draws and plays: its pictures, one each frame, and its sources' numbers.
struct Drawn {
    std::vector<Bitmap> pictures;
    std::vector<int> sources;
};

/// A run with sprites, a canvas text, an immediate-mode label, a particle burst and a sound,
/// stepped and drawn `frames` times. Runs of other `look`s differ in every one of them.
Drawn drawRun(int look, int frames) {
    World world;
    const bool first = look == 0;
    world.camera->backgroundColor = first ? kBackground : Color::hex(0x402010);
    world.sprite("face", "clock_face", {first ? -1.0f : 1.0f, 1, 0}, {2, 2}, Color::white());
    world.sprite("hand", "hand", {0, first ? 1.0f : -1.0f, 0}, {2, 2}, Color::hex(0x303030), 1)
        .object()
        .add<Mover>()
        .name = first ? "north" : "south";
    auto& text = world.ui("score", {0, first ? 1600.0f : 200.0f, 1080, 300}).add<Text>();
    text.text = first ? "12" : "347";
    auto& burst = world.scene().create("burst").add<ParticleSystem>();
    auto& speaker = world.scene().create("speaker").add<AudioSource>();
    world.step();
    burst.play();
    auto clip = std::make_shared<AudioClip>();
    clip->name = first ? "tick" : "tock";
    clip->length = 0.1f;
    Drawn drawn;
    RenderTarget target(135, 240);
    EXPECT_TRUE(target.valid()) << target.error();
    for (int i = 0; i < frames; ++i) {
        world.step();
        if (i % 4 == 0) speaker.playOneShot(clip);
        target.renderFrame(world.runtime);
        drawn.pictures.push_back(target.readPixels());
    }
    for (const AudioPlay& p : dynamic_cast<SilentAudio&>(world.runtime.audio()).plays())
        drawn.sources.push_back(p.source);
    return drawn;
}

void expectSame(const Drawn& alone, const Drawn& together, const char* which) {
    ASSERT_EQ(together.pictures.size(), alone.pictures.size()) << which;
    for (size_t i = 0; i < alone.pictures.size(); ++i)
        EXPECT_TRUE(together.pictures[i].rgba == alone.pictures[i].rgba)
            << which << ": frame " << i << " differs from the run drawn alone";
    EXPECT_EQ(together.sources, alone.sources) << which;
}

TEST(RuntimesInThreads, DrawTheSamePicturesAsRunsAlone) {
    constexpr int kFrames = 24;
    const Drawn north = drawRun(0, kFrames);
    const Drawn south = drawRun(1, kFrames);
    ASSERT_EQ(north.pictures.size(), static_cast<size_t>(kFrames));
    EXPECT_FALSE(north.pictures.back().rgba == south.pictures.back().rgba);
    // A run's sources are numbered by the run: both start at 1.
    ASSERT_FALSE(north.sources.empty());
    EXPECT_EQ(north.sources.front(), 1);
    EXPECT_EQ(south.sources.front(), 1);

    // Both threads wait for each other, so that their frames overlap.
    for (int round = 0; round < 2; ++round) {
        std::atomic<int> ready{0};
        Drawn together[2];
        auto run = [&](int look) {
            ready.fetch_add(1);
            while (ready.load() < 2) std::this_thread::yield();
            together[look] = drawRun(look, kFrames);
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        expectSame(north, together[0], "north");
        expectSame(south, together[1], "south");
    }
}

}  // namespace
