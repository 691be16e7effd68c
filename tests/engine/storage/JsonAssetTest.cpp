/*
 * Reads JSON text into typed structs through JsonNode and checks both the values and the exact
 * error messages. ParseJsonAsset and LoadJsonAsset start at the Read overload for ZoneList, which
 * reaches the one for Zone through its list of zones. Field, OptionalField and ColorField fill the
 * members and build the path, such as zones[2].points[1], that a DataError reports. The first
 * error ends the read, so each bad input gives one message.
 */
#include "engine/storage/JsonAsset.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine::test {

enum class Kind : int { Spot = 0, Corner = 1 };

// The initialisers matter: a field that is optional in Read keeps the value given here when the
// JSON leaves it out.
struct Zone {
    std::string name;
    std::vector<float> points;
    glm::vec3 position{0.0f};
    glm::vec4 tint{1.0f};
    int shots = 10;
    // Stays empty both when the key is absent and when it is null.
    std::optional<float> arc;
    Kind kind = Kind::Spot;
};

struct ZoneList {
    std::vector<Zone> zones;
    float scale = 1.0f;
    std::map<std::string, glm::vec2> marks;
};

// Chosen by the type of its second argument, once for each element of "zones". The order of the
// calls decides which error is reported when several fields are bad.
void Read(const JsonNode& node, Zone& zone) {
    Field(node, "name", zone.name);
    Field(node, "points", zone.points);
    Field(node, "position", zone.position);
    // The last argument makes the field optional: without "tint" the zone is opaque white.
    ColorField(node, "tint", zone.tint, glm::vec4(1.0f));
    OptionalField(node, "shots", zone.shots);
    OptionalField(node, "arc", zone.arc);
    // Member is asked for only when the key exists, so a zone without "kind" stays Spot. The names
    // listed here also appear, in this order, in the error for an unknown one.
    if (node.Has("kind")) ReadEnumName(node.Member("kind"), zone.kind, {{"Spot", Kind::Spot}, {"Corner", Kind::Corner}});
}

void Read(const JsonNode& node, ZoneList& list) {
    Field(node, "zones", list.zones);
    // The default covers only an absent "scale"; a present one of the wrong type is still an
    // error.
    Field(node, "scale", list.scale, 1.0f);
    OptionalField(node, "marks", list.marks);
}

// Only a label for messages in the parsing tests, which pass their text in directly.
const std::string FILE_NAME = "data/zones.json";

TEST(JsonAsset, ReadsFieldsDefaultsAndColourForms) {
    // The zone "left" leaves out all optional fields to show the defaults, and the other three
    // each write the colour in a different form. Positions are given both as arrays and as objects
    // with x, y and z.
    auto list = ParseJsonAsset<ZoneList>(R"({
        "zones": [
            {"name": "left", "points": [1, 2.5], "position": [1, 2, 3]},
            {"name": "right", "points": [], "position": {"x": -1, "y": 0, "z": 4.5},
             "tint": "#FF000080", "shots": 3.0, "arc": null, "kind": "Corner"},
            {"name": "top", "points": [0], "position": [0, 0, 0], "tint": [0.5, 0.25, 1], "arc": 2},
            {"name": "far", "points": [0], "position": [0, 0, 0], "tint": {"r": 0, "g": 1, "b": 0, "a": 0.5}}
        ],
        "marks": {"free": [1, 2]}
    })",
                                          FILE_NAME);
    ASSERT_EQ(list.zones.size(), 4u);
    EXPECT_EQ(list.scale, 1.0f);
    EXPECT_EQ(list.zones[0].points, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(list.zones[0].position, glm::vec3(1, 2, 3));
    EXPECT_EQ(list.zones[0].tint, glm::vec4(1.0f));
    EXPECT_EQ(list.zones[0].shots, 10);
    EXPECT_FALSE(list.zones[0].arc.has_value());
    EXPECT_EQ(list.zones[1].position, glm::vec3(-1, 0, 4.5f));
    // The last pair of digits is alpha: hexadecimal 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_EQ(list.zones[1].tint, glm::vec4(1, 0, 0, 128.0f / 255.0f));
    // Written as 3.0 in the text: a number with no fraction counts as whole, while 2.5 is refused
    // in the next test.
    EXPECT_EQ(list.zones[1].shots, 3);
    EXPECT_EQ(list.zones[1].kind, Kind::Corner);
    // Three numbers give the colour alone, and alpha becomes 1.
    EXPECT_EQ(list.zones[2].tint, glm::vec4(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(list.zones[2].arc, 2.0f);
    EXPECT_EQ(list.zones[3].tint, glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(list.marks.at("free"), glm::vec2(1, 2));
}

// Each malformed file gives exactly one message naming the file and the field path.
TEST(JsonAsset, MalformedFilesNameFileAndField) {
    const std::string good = R"({"name": "a", "points": [1], "position": [0, 0, 0]})";
    // Puts the bad zone after two good ones, so a right message has to name index 2 and not merely
    // the first element.
    auto zones = [&](const std::string& bad) { return R"({"zones": [)" + good + "," + good + "," + bad + "]}"; };
    struct Case {
        std::string text;
        std::string message;
    };
    // Number limits show up at two levels. 1e300 parses as a double but does not fit a float, so
    // the message has a field path; 1e999 overflows the parser itself, before there are fields to
    // name. Syntax errors give a position instead: in the third line of the broken text, four
    // spaces and 13 characters come before the stray brace, hence column 18.
    const Case cases[] = {
        {zones(R"({"name": "c", "points": 5, "position": [0, 0, 0]})"),
         "data/zones.json: zones[2].points: expected array"},
        {zones(R"({"name": "c", "points": [1, "x"], "position": [0, 0, 0]})"),
         "data/zones.json: zones[2].points[1]: expected number"},
        {zones(R"({"points": [1], "position": [0, 0, 0]})"), "data/zones.json: zones[2].name: missing field"},
        {zones(R"({"name": 3, "points": [1], "position": [0, 0, 0]})"), "data/zones.json: zones[2].name: expected string"},
        {zones(R"({"name": "c", "points": [1], "position": [0, 0]})"),
         "data/zones.json: zones[2].position: expected array of 3 numbers"},
        {zones(R"({"name": "c", "points": [1], "position": {"x": 0, "y": 0}})"),
         "data/zones.json: zones[2].position.z: missing field"},
        {zones(R"({"name": "c", "points": [1], "position": [0, 0, 1e300]})"),
         "data/zones.json: zones[2].position[2]: number out of range"},
        {zones(R"({"name": "c", "points": [1], "position": [0, 0, 0], "tint": "#12345G"})"),
         R"(data/zones.json: zones[2].tint: expected colour "#RRGGBB" or "#RRGGBBAA")"},
        {zones(R"({"name": "c", "points": [1], "position": [0, 0, 0], "tint": [1, 1]})"),
         R"(data/zones.json: zones[2].tint: expected colour: array of 3 or 4 numbers, {"r", "g", "b", "a"} or "#RRGGBB")"},
        {zones(R"({"name": "c", "points": [1], "position": [0, 0, 0], "shots": 2.5})"),
         "data/zones.json: zones[2].shots: expected whole number"},
        {zones(R"({"name": "c", "points": [1], "position": [0, 0, 0], "shots": 1e12})"),
         "data/zones.json: zones[2].shots: whole number out of range"},
        {zones(R"({"name": "c", "points": [1], "position": [0, 0, 0], "kind": "Middle"})"),
         "data/zones.json: zones[2].kind: expected one of Spot, Corner"},
        {zones("7"), "data/zones.json: zones[2]: expected object"},
        {R"({"zones": [], "scale": "big"})", "data/zones.json: scale: expected number"},
        {R"({"zones": [], "marks": {"free": [1, true]}})", "data/zones.json: marks.free[1]: expected number"},
        {R"({"zones": {}})", "data/zones.json: zones: expected array"},
        {"[]", "data/zones.json: (top level): expected object"},
        {"", "data/zones.json: invalid JSON at line 1, column 1: syntax error while parsing value - unexpected end of "
             "input; expected '[', '{', or a literal"},
        {"{\n  \"zones\": [\n    {\"name\": \"a\",}\n  ]\n}",
         "data/zones.json: invalid JSON at line 3, column 18: syntax error while parsing object key - unexpected '}'; "
         "expected string literal"},
        {R"({"zones": [], "scale": 1e999})", "data/zones.json: invalid JSON: number overflow parsing '1e999'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The result is dropped because this call must throw. Only DataError is caught, so
            // another exception type would fail the test too.
            ParseJsonAsset<ZoneList>(c.text, FILE_NAME);
            ADD_FAILURE() << "no error";
        } catch (const DataError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(JsonAsset, LoadsFromDiskAndNamesMissingFile) {
    TempFolder folder;
    auto file = folder.Path() / "zones.json";
    std::ofstream(file) << R"({"zones": [{"name": "a", "points": [], "position": [0, 0, 0]}], "scale": 2})";
    auto list = LoadJsonAsset<ZoneList>(file);
    EXPECT_EQ(list.zones.at(0).name, "a");
    EXPECT_EQ(list.scale, 2.0f);

    // The stream is a temporary that closes at the end of the statement, so the new text is on
    // disk before it is loaded.
    std::ofstream(file, std::ios::trunc) << R"({"zones": [{"name": "a"}]})";
    try {
        // Both "points" and "position" are missing, but Read asks for "points" first and only that
        // one is named.
        LoadJsonAsset<ZoneList>(file);
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_EQ(std::string(error.what()), file.generic_string() + ": zones[0].points: missing field");
    }
    try {
        // The second argument replaces the disk path in messages, while the file is still read
        // from the first.
        LoadJsonAsset<ZoneList>(file, "data/zones.json");
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_EQ(std::string(error.what()), "data/zones.json: zones[0].points: missing field");
    }
    try {
        LoadJsonAsset<ZoneList>(folder.Path() / "absent.json");
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_EQ(std::string(error.what()),
                  (folder.Path() / "absent.json").generic_string() + ": cannot open (No such file or directory)");
    }
    // An asset path pointed at a device is refused before anything is read.
    try {
        LoadJsonAsset<ZoneList>("/dev/zero", "data/zones.json");
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_EQ(std::string(error.what()), "data/zones.json: cannot open (not a regular file)");
    }
}

} // namespace engine::test
