/*
 * Tests the voice mixer without a sound device by rendering into plain 16-bit stereo buffers and
 * reading samples and voice positions. Starts, pauses, resumes and stops wait for commit(), while
 * a gain change acts on the next render. Rendering moves the voices forward and adds to what the
 * buffer holds, so the helper begins with zeros. The clips keep one steady level, which lets a
 * single output sample reveal the gain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/VoiceMixer.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::VoiceMixer;

/// A stereo clip of `frames` frames at a steady level (right channel negated).
AudioClipPtr steady(size_t frames, int16_t level) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "steady";
    for (size_t i = 0; i < frames; ++i) {
        clip->samples.push_back(level);
        // The opposite sign on the right makes swapped or merged channels visible. The level must
        // stay above -32768, whose negation doesn't fit in 16 bits.
        clip->samples.push_back(static_cast<int16_t>(-level));
    }
    clip->length = static_cast<float>(frames) / 44100.0f;
    return clip;
}

/// Renders `frames` frames onto silence, in buffers of the given sizes taken in turn.
std::vector<int16_t> render(VoiceMixer& mixer, int frames, const std::vector<int>& buffers) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
    int done = 0;
    // The sizes repeat until enough frames are done, and the last buffer is cut to fit. The list
    // must hold at least one size and no zeros: an empty one divides by zero, and a size of 0
    // makes no progress.
    for (size_t b = 0; done < frames; ++b) {
        int n = std::min(buffers[b % buffers.size()], frames - done);
        // The offset is doubled because each frame takes two values, left and right.
        mixer.render(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

std::vector<int16_t> render(VoiceMixer& mixer, int frames) {
    return render(mixer, frames, {frames});
}

size_t frameOf(const VoiceMixer& mixer, int source) {
    for (const auto& v : mixer.voices())
        if (v.source == source) return v.frame;
    // Records a failure before returning 0, so a missing voice can't pass for one at its
    // beginning.
    ADD_FAILURE() << "no voice for source " << source;
    return 0;
}

TEST(VoiceMixer, ClipsStartedInOneFrameLoopInStepWhateverTheBuffers) {
    VoiceMixer mixer;
    AudioClipPtr clip = steady(100, 10);
    for (int source : {1, 2, 3}) mixer.start(source, clip, true);
    render(mixer, 64);  // nothing is staged into the output before the frame commits
    EXPECT_TRUE(mixer.voices().empty());
    mixer.commit();
    render(mixer, 250, {7, 64, 179});
    // The clip has 100 frames, so after 250 it has wrapped twice and stands at 50. The 64 frames
    // rendered before the commit don't count.
    for (int source : {1, 2, 3}) EXPECT_EQ(frameOf(mixer, source), 50u);

    // A layer started a frame later keeps its own offset.
    mixer.start(4, clip, true);
    mixer.commit();
    render(mixer, 30);
    // The older layer goes on from 50 to 80, while the new one has played only these 30 frames.
    EXPECT_EQ(frameOf(mixer, 1), 80u);
    EXPECT_EQ(frameOf(mixer, 4), 30u);
}

TEST(VoiceMixer, AddsVoicesAtTheirGainAndSaturates) {
    struct Case {
        std::vector<float> gains;
        int16_t level;
        int16_t left;
    };
    // Voices add up: 1000 * 1 + 1000 * 0.25 = 1250. Three voices at 20000 would reach 60000, so
    // the sum has to stop at 32767 and not wrap around.
    const Case cases[] = {
        {{1.0f}, 1000, 1000},
        {{0.5f}, 1000, 500},
        {{1.0f, 0.25f}, 1000, 1250},
        {{0.0f}, 1000, 0},
        {{1.0f, 1.0f, 1.0f}, 20000, 32767},
    };
    for (const Case& c : cases) {
        VoiceMixer mixer;
        for (size_t i = 0; i < c.gains.size(); ++i) {
            int source = static_cast<int>(i) + 1;
            // The gain belongs to the source and may be set before it has a voice. The first
            // sample must already be at that gain, with no glide up to it.
            mixer.setGain(source, c.gains[i]);
            mixer.start(source, steady(1000, c.level), true);
        }
        mixer.commit();
        std::vector<int16_t> out = render(mixer, 16);
        EXPECT_EQ(out[0], c.left) << c.gains.size() << " voices";
        // The negative limit is one further from zero than the positive one, so a saturated right
        // channel isn't just the left one negated.
        EXPECT_EQ(out[1], c.left == 32767 ? -32768 : -c.left);
        EXPECT_EQ(out[30], c.left);
    }
}

TEST(VoiceMixer, MixesOntoWhatIsAlreadyInTheBuffer) {
    VoiceMixer mixer;
    mixer.start(1, steady(10, 100), true);
    mixer.commit();
    std::vector<int16_t> out(8, 7);
    mixer.render(out.data(), 4);
    EXPECT_EQ(out, (std::vector<int16_t>{107, -93, 107, -93, 107, -93, 107, -93}));
}

TEST(VoiceMixer, GainChangesGlideAcrossOneBuffer) {
    VoiceMixer mixer;
    mixer.start(1, steady(1000, 1000), true);
    mixer.commit();
    // Lets the voice sound at full gain first, so that the change below has a level to glide from.
    render(mixer, 10);
    mixer.setGain(1, 0.0f);
    std::vector<int16_t> out = render(mixer, 100);
    // The gain falls by 1/100 on each of the 100 frames, starting with the first: 1000 * 0.99 =
    // 990, and the last frame reaches 0 exactly.
    EXPECT_EQ(out[0], 990);
    for (size_t f = 1; f < 100; ++f) EXPECT_LT(out[2 * f], out[2 * (f - 1)]) << f;
    EXPECT_EQ(out[2 * 99], 0);
    // A muted voice keeps its place in the music.
    EXPECT_EQ(frameOf(mixer, 1), 110u);
    // The glide is over after one buffer, so the next one is silent from its first frame.
    EXPECT_EQ(render(mixer, 10)[0], 0);
    EXPECT_EQ(frameOf(mixer, 1), 120u);
}

TEST(VoiceMixer, PauseHoldsThePlaceResumeGoesOn) {
    VoiceMixer mixer;
    mixer.start(1, steady(1000, 1000), true);
    mixer.commit();
    render(mixer, 40);
    mixer.pause(1);
    mixer.commit();
    // The output is silent from the first paused frame, and the position stays at 40.
    EXPECT_EQ(render(mixer, 40)[0], 0);
    EXPECT_EQ(frameOf(mixer, 1), 40u);
    EXPECT_TRUE(mixer.active(1));
    mixer.resume(1);
    mixer.commit();
    // The clip comes back at its full level, with no glide after a resume.
    EXPECT_EQ(render(mixer, 10)[0], 1000);
    EXPECT_EQ(frameOf(mixer, 1), 50u);
}

TEST(VoiceMixer, TransportChangesApplyInOrderAtCommit) {
    struct Case {
        const char* what;
        std::vector<char> ops;  // s start, p pause, r resume, x stop
        bool voice, paused;
    };
    // All the operations of a row wait for the one commit, and the later of two wins: a start
    // after a pause plays, a stop after a start leaves no voice. Pause and resume alone never
    // create one.
    const Case cases[] = {
        {"start", {'s'}, true, false},
        {"start then pause", {'s', 'p'}, true, true},
        {"pause then start", {'p', 's'}, true, false},
        {"start then stop", {'s', 'x'}, false, false},
        {"stop then start", {'x', 's'}, true, false},
        {"pause without a voice", {'p', 'r'}, false, false},
    };
    for (const Case& c : cases) {
        VoiceMixer mixer;
        for (char op : c.ops) {
            if (op == 's') mixer.start(1, steady(10, 1), true);
            if (op == 'p') mixer.pause(1);
            if (op == 'r') mixer.resume(1);
            if (op == 'x') mixer.stop(1);
        }
        mixer.commit();
        auto voices = mixer.voices();
        ASSERT_EQ(voices.size(), c.voice ? 1u : 0u) << c.what;
        if (c.voice) {
            EXPECT_EQ(voices[0].paused, c.paused) << c.what;
        }
    }
}

TEST(VoiceMixer, AClipWithoutLoopEndsAndIsDropped) {
    VoiceMixer mixer;
    mixer.start(1, steady(30, 500), false);
    // This voice adds only zeros, so the output below shows source 1 alone.
    mixer.start(2, steady(30, 0), true);
    mixer.start(3, std::make_shared<AudioClip>(), true);  // silent stand-in: nothing to loop
    mixer.start(4, nullptr, false);
    mixer.commit();
    EXPECT_FALSE(mixer.active(3));
    EXPECT_FALSE(mixer.active(4));
    // Ten frames longer than the clip: frame 29 is the last that sounds and frame 30 is already
    // silent.
    std::vector<int16_t> out = render(mixer, 40);
    EXPECT_EQ(out[2 * 29], 500);
    EXPECT_EQ(out[2 * 30], 0);
    // The ended voice counts as inactive at once, before the next commit.
    EXPECT_FALSE(mixer.active(1));
    EXPECT_TRUE(mixer.active(2));
    mixer.commit();
    ASSERT_EQ(mixer.voices().size(), 1u);
    EXPECT_EQ(mixer.voices()[0].source, 2);

    // Starting again replaces the voice from its beginning.
    mixer.start(2, steady(30, 0), true);
    mixer.commit();
    // After 40 frames of a 30-frame loop the old voice stood at 10, so 0 shows that it was
    // replaced.
    EXPECT_EQ(frameOf(mixer, 2), 0u);
}

}  // namespace
