/*
 * Checks the zone data at both ends: that the shipped zones form a rising difficulty curve, and
 * that the parser refuses broken files with a message that leads to the mistake. The first test
 * compares each zone with the one before it, so the order of zones in the file matters. The second
 * builds small JSON texts around one valid zone and damages a single thing in each.
 */
#include "ZonesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zonestest::ShippedZones;

// Distance over the floor from the fixed point x 0, z 10.26; height is dropped, so a spot at x 0,
// z 4.26 is 6 away whatever its y.
float Distance(const game::ShootSubZone& spot) {
    const glm::vec3 p = spot.m_playerDataHolder.position;
    return glm::length(glm::vec2(p.x, p.z) - glm::vec2(0.0f, 10.26f));
}

TEST(ZonesData, FourZonesRiseInDistanceAndDifficulty) {
    const auto& zones = ShippedZones().shootZones;
    ASSERT_EQ(zones.size(), 4u);
    // Starting from 0 means the first zone's nearest spot must also be more than 1 away from the
    // reference point.
    float farthestBefore = 0.0f;
    for (size_t i = 0; i < zones.size(); ++i) {
        const game::ShootZone& zone = zones[i];
        SCOPED_TRACE(zone.m_zoneName);
        ASSERT_GE(zone.m_subZones.size(), 1u);
        ASSERT_LE(zone.m_subZones.size(), 3u);
        // Start values that the first spot replaces; the size check above ensures there is one.
        float nearest = 1e9f, farthest = 0.0f;
        for (const auto& spot : zone.m_subZones) {
            nearest = std::min(nearest, Distance(spot));
            farthest = std::max(farthest, Distance(spot));
            const glm::vec3 p = spot.m_playerDataHolder.position;
            EXPECT_TRUE(p.z > -3.5f && p.z < 10.5f && std::abs(p.x) < 7.5f) << "on the court";
        }
        // Zones must not overlap and need a gap of more than 1: if one zone ends at 4.0, the next
        // has to begin beyond 5.0.
        EXPECT_GT(nearest, farthestBefore + 1.0f) << "every spot farther than the zone before";
        farthestBefore = farthest;
        EXPECT_GT(zone.m_ballYCurve.Evaluate(0.5f), 0.5f) << "an arc over the straight line";
        EXPECT_NEAR(zone.m_ballYCurve.Evaluate(0.0f), 0.0f, 1e-4f);
        EXPECT_NEAR(zone.m_ballYCurve.Evaluate(1.0f), 0.0f, 1e-4f) << "arrives at the target";
        // A curve that merely held its last value after 1 would stay near 0 here, so the data has
        // to describe the fall past the end of the flight.
        EXPECT_LT(zone.m_ballYCurve.Evaluate(1.2f), 0.0f) << "and keeps falling through the ring";
        // The first zone has nothing to be compared with, and i - 1 on an unsigned 0 would wrap
        // around.
        if (i > 0) {
            EXPECT_GT(zone.m_shootDuration, zones[i - 1].m_shootDuration);
            EXPECT_LT(zone.m_accuracyEffect, zones[i - 1].m_accuracyEffect) << "harder to score";
            // Green height and points may stay equal from one zone to the next, unlike duration
            // and accuracy, which must change strictly.
            EXPECT_LE(zone.m_shootBarProperties.m_greenHeight, zones[i - 1].m_shootBarProperties.m_greenHeight);
            EXPECT_GE(zone.m_pointPerShootOnZone, zones[i - 1].m_pointPerShootOnZone);
        }
    }
    EXPECT_EQ(zones[0].m_shootCountToPassZone, 30);
    EXPECT_EQ(zones[3].m_shootCountToPassZone, 5);
}

TEST(ZonesData, MalformedFilesNameTheFileAndTheField) {
    const std::string spot =
        R"({"m_playerDataHolder": {}, "m_shootBarDataHolder": {}, "m_zoneCam": {"cameraDataHolder": {"duration": 0.5}}})";
    // The extra text goes right behind a value, so it must bring its own leading comma; an empty
    // spots text gives a zone with an empty list.
    auto zone = [&](const std::string& extra, const std::string& spots) {
        return R"({"m_zoneName": "Z", "m_shootDuration": 1)" + extra + R"(, "m_subZones": [)" + spots + "]}";
    };
    // Most cases put this valid zone first and the damaged one second. That meets the minimum of
    // two zones and makes the expected path say [1], so a wrong index in the message would be
    // noticed.
    const std::string good = zone("", spot);
    struct Case {
        const char* name;
        std::string text;
        const char* field;
    };
    const Case cases[] = {
        {"one zone only", R"({"m_shootZones": [)" + good + "]}", "m_shootZones"},
        {"a zone without spots", R"({"m_shootZones": [)" + good + "," + zone("", "") + "]}",
         "m_shootZones[1].m_subZones"},
        {"a flight time of 0", R"({"m_shootZones": [)" + good + R"(, {"m_zoneName": "Z", "m_shootDuration": 0, "m_subZones": [)" + spot + "]}]}",
         "m_shootZones[1].m_shootDuration"},
        {"a curve without keys", R"({"m_shootZones": [)" + good + "," + zone(R"(, "m_ballYCurve": {"keys": []})", spot) + "]}",
         "m_shootZones[1].m_ballYCurve"},
        {"a curve that is no curve", R"({"m_shootZones": [)" + good + "," + zone(R"(, "m_ballYCurve": 7)", spot) + "]}",
         "m_shootZones[1].m_ballYCurve"},
        {"an unknown ease", R"({"m_shootZones": [)" + good + "," +
                                zone("", R"({"m_playerDataHolder": {}, "m_shootBarDataHolder": {}, "m_zoneCam": {"cameraDataHolder": {"duration": 1, "movementType": "Wobbly"}}})") +
                                "]}",
         "m_shootZones[1].m_subZones[0].m_zoneCam.cameraDataHolder.movementType"},
        {"a negative camera time", R"({"m_shootZones": [)" + good + "," +
                                       zone("", R"({"m_playerDataHolder": {}, "m_shootBarDataHolder": {}, "m_zoneCam": {"cameraDataHolder": {"duration": -1}}})") +
                                       "]}",
         "cameraDataHolder.duration"},
        {"a spot without a camera", R"({"m_shootZones": [)" + good + "," +
                                        zone("", R"({"m_playerDataHolder": {}, "m_shootBarDataHolder": {}})") + "]}",
         "m_shootZones[1].m_subZones[0]"},
        {"not JSON", "{\"m_shootZones\": [", "data/zones.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Only DataError is caught, so a raw JSON exception escaping from the parser fails the
            // test as well.
            engine::ParseJsonAsset<game::ZonesAsset>(c.text, "data/zones.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("data/zones.json"), std::string::npos) << what;
            // A substring match, so a case may give just the tail of the path, as the negative
            // camera time does.
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
        }
    }
    // The control case: the same building blocks undamaged are accepted, so the failures above
    // come from the damage. It also shows that the parser itself is content with two zones and
    // with no curve given.
    EXPECT_NO_THROW(engine::ParseJsonAsset<game::ZonesAsset>(R"({"m_shootZones": [)" + good + "," + good + "]}",
                                                             "data/zones.json"));
}

} // namespace
