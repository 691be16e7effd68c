/*
 * Turns JSON text into clips and controllers and checks both what was loaded and what was logged.
 * Each load reports through its return value, through log lines held by a LogCapture, and through
 * the library's contents, and the tests compare these with each other. A document that can't be
 * used leaves the bind-pose controller to fall back on, while a bad entry inside a good document
 * costs just that entry. The capture has to exist before the load, or the messages would be
 * missed.
 */
#include "PlayerControllerData.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(AnimationLibrary, LoadsThePlayerData) {
    LogCapture capture;
    AnimationLibrary library = test_anim::LoadPlayer();
    // The message after << is evaluated only when the check fails, so Lines()[0] isn't read on an
    // empty list.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines()[0].text;
    EXPECT_EQ(library.ClipCount(), 5u);
    ASSERT_TRUE(library.HasController("Player"));
    const auto controller = library.FindController("Player");
    // DefaultState is an index into States, not a name.
    EXPECT_EQ(controller->States()[controller->DefaultState()].name, "Idle");
    // The result is the parameter's position in the document: Shoot 0, Idle 1, Exhaust 2,
    // GestureIndex 3.
    EXPECT_EQ(controller->FindParameter(AnimatorStringToHash("GestureIndex")), 3);
}

TEST(AnimationLibrary, RotationsAreEulerDegreesInTheTransformConvention) {
    AnimationLibrary library;
    // A rotation key is [time, x, y, z], so this one sits at time 0 with 30, 45 and 60 degrees.
    ASSERT_TRUE(library.LoadFromJson(R"({"clips": [{"name": "c", "length": 1,
        "tracks": {"J": {"rot": [[0, 30, 45, 60]]}}}]})"));
    PoseBinding binding({"J"}, Pose(1));
    Pose pose(1);
    library.FindClip("c")->Sample(0.0f, binding, pose);
    const glm::quat expected = Transform::FromEulerDegrees({30, 45, 60});
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(pose[0].rotation, expected)), 1.0f, 1e-5f);
}

TEST(AnimationLibrary, BadDocumentsLogOneLineAndLeaveTheBindPose) {
    for (const char* text : {"{not json", "[1, 2]", "", R"({"clips": 5})"}) {
        LogCapture capture;
        AnimationLibrary library;
        // The second argument names the source, and the log line must carry it so that a reader
        // can find the broken file.
        EXPECT_FALSE(library.LoadFromJson(text, "broken.json"));
        EXPECT_EQ(capture.Lines().size(), 1u) << text;
        EXPECT_EQ(capture.Count("broken.json"), 1u) << text;
        const auto controller = library.FindController("Player");
        // Asking for a controller that was never loaded still gives a usable one: a single state
        // without a clip.
        EXPECT_EQ(controller, AnimatorController::BindPoseOnly());
        EXPECT_EQ(controller->States().size(), 1u);
        EXPECT_EQ(controller->States()[0].clip, nullptr);
    }
}

TEST(AnimationLibrary, ABadEntryIsLeftOutAndTheRestLoads) {
    const std::string good = R"({"name": "Good", "states": [{"name": "A", "clip": "ok"}]})";
    // Each row fills either clip or controller and leaves the other empty. The message is a part
    // of the log line that must appear, not the whole line.
    struct Case {
        const char* what;
        std::string clip;       // extra clip entry
        std::string controller; // extra controller entry
        const char* message;
    };
    const std::vector<Case> cases{
        {"negative length", R"({"name": "bad", "length": -1})", "", "length"},
        {"key outside the clip", R"({"name": "bad", "length": 1, "tracks": {"J": {"rot": [[2, 0, 0, 0]]}}})",
         "", "outside"},
        {"short key", R"({"name": "bad", "length": 1, "tracks": {"J": {"pos": [[0, 1]]}}})", "",
         "[time, x, y, z]"},
        {"text as number", R"({"name": "bad", "length": "long"})", "", "number"},
        {"missing clip", "", R"({"name": "Bad", "states": [{"name": "A", "clip": "nope"}]})", "no clip"},
        {"unknown target", "",
         R"({"name": "Bad", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "no state"},
        {"unknown parameter", "",
         R"({"name": "Bad", "states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "X"}]}]})",
         "no parameter"},
        {"operator for type", "",
         R"({"name": "Bad", "parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
              "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "T", "op": ">", "value": 1}]}]})",
         "does not fit"},
        {"never-ending transition", "",
         R"({"name": "Bad", "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "conditions or an exitTime"},
        {"no states", "", R"({"name": "Bad", "states": []})", "states"},
    };
    for (const Case& c : cases) {
        // Builds a document with the good entry ahead of the bad one in its list. For "missing
        // clip" the clips are [ok] and the controllers [Good, Bad]; for "short key" they are [ok,
        // bad] and [Good].
        std::string doc = R"({"clips": [{"name": "ok", "length": 1})";
        if (!c.clip.empty())
            doc += ", " + c.clip;
        doc += R"(], "controllers": [)" + good;
        if (!c.controller.empty())
            doc += ", " + c.controller;
        doc += "]}";
        LogCapture capture;
        AnimationLibrary library;
        // False means that something was left out, not that nothing was loaded; the lookups below
        // find the good entries.
        EXPECT_FALSE(library.LoadFromJson(doc, "mixed.json")) << c.what;
        // This must be an ASSERT, because the next lines read Lines()[0].
        ASSERT_EQ(capture.Lines().size(), 1u) << c.what;
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(capture.Count(c.message), 1u) << c.what << ": " << capture.Lines()[0].text;
        EXPECT_NE(library.FindClip("ok"), nullptr) << c.what;
        EXPECT_TRUE(library.HasController("Good")) << c.what;
        EXPECT_EQ(library.FindClip("bad"), nullptr) << c.what;
        EXPECT_FALSE(library.HasController("Bad")) << c.what;
    }
}

TEST(AnimationLibrary, MissingFileLogsOneLine) {
    LogCapture capture;
    AnimationLibrary library;
    EXPECT_FALSE(library.LoadFromFile("/nonexistent/anim.json"));
    EXPECT_EQ(capture.Lines().size(), 1u);
}
