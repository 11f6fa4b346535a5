// The scene's main camera, kept between asks, follows every change that decides it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

using namespace engine;

// The steps share one scene and build on each other, so an expected camera holds only for the
// state the earlier steps left.
TEST(Camera, MainFollowsTagsEnablingHidingAddingAndRemoval) {
    Runtime rt;
    Scene& s = rt.scene();
    // Asking before a camera exists means the add below must replace an earlier null answer.
    EXPECT_EQ(Camera::main(s), nullptr);
    Object& plainObject = s.create("plain");
    Camera& plain = plainObject.add<Camera>();
    EXPECT_EQ(Camera::main(s), &plain);
    Object& taggedObject = s.create("tagged");
    Camera& tagged = taggedObject.add<Camera>();
    EXPECT_EQ(Camera::main(s), &plain);  // untagged: the first one

    struct Step {
        const char* what;
        std::function<void()> change;
        Camera* expected;
    };
    // With the tag gone both cameras are equal and the first wins; disabling it then leaves the
    // untagged second one as main. No step may touch an object after the step that destroys it,
    // since the lambdas hold references.
    const Step steps[] = {
        {"tagged", [&] { taggedObject.setTag("MainCamera"); }, &tagged},
        {"tagged one disabled", [&] { tagged.setEnabled(false); }, &plain},
        {"enabled again", [&] { tagged.setEnabled(true); }, &tagged},
        {"tagged one hidden", [&] { taggedObject.setActive(false); }, &plain},
        {"shown again", [&] { taggedObject.setActive(true); }, &tagged},
        {"tag taken away", [&] { taggedObject.setTag(""); }, &plain},
        {"first one disabled", [&] { plain.setEnabled(false); }, &tagged},
        {"first one removed", [&] { s.destroyImmediate(plainObject); }, &tagged},
        {"last one removed", [&] { s.destroyImmediate(taggedObject); }, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Camera::main(s), step.expected);
        EXPECT_EQ(Camera::main(s), step.expected);  // asked again: the kept answer
    }
    // The last answer was null, and the tag is set before the camera exists, so adding the
    // component must itself change the answer.
    Object& late = s.create("late");
    late.setTag("MainCamera");
    Camera& lateCamera = late.add<Camera>();
    EXPECT_EQ(Camera::main(s), &lateCamera);
}
