// The shared protocol library: base64 as the wire accepts it, and the game's message
// records in their JSON form.
#include "server/protocol/Base64.h"
#include "server/protocol/GameMessages.h"
#include "server/protocol/WireJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using nlohmann::json;

TEST(Base64Test, DecodesEveryAcceptedFormAndRejectsTheRest) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    // An empty optional means the text is refused, which differs from the empty string that ""
    // decodes to. Six characters are one full group of four plus two that carry a fourth byte;
    // with five, the lone last character holds only six bits, too few for a byte.
    const Case cases[] = {
        {"", std::string()},
        {"Zm9vYg==", std::string("foob")},
        {"Zm9vYg", std::string("foob")},      // padding optional
        {"-_8=", std::string("\xfb\xff", 2)}, // URL-safe alphabet
        {"+/8=", std::string("\xfb\xff", 2)}, // standard alphabet
        {"Zm9vY", std::nullopt},              // impossible length
        {"Zm9v!A==", std::nullopt},           // foreign character
        {"Zg=a", std::nullopt},               // padding in the middle
        {"Zg===", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(protocol::Base64Decode(c.text), c.bytes) << c.text;
    // All 256 byte values, zero and those above 127 included. 256 is 85 groups of three and one
    // byte over, so the short last group is covered too, and the one decoder has to read both
    // encoders' output.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(protocol::Base64Decode(protocol::Base64Encode(all)), all);
    EXPECT_EQ(protocol::Base64Decode(protocol::Base64UrlEncode(all)), all);
    EXPECT_EQ(protocol::Base64Encode("fo"), "Zm8=");
}

TEST(GameMessagesTest, ShotRecordIsWrittenWithNamesAndReadFromNamesOrNumbers) {
    // Names run one ahead of the numbers: value 6 is written as Hit7 and read back from 6.
    protocol::ShootEventArguments shot{protocol::EventId::ScoreBoardUpdate, protocol::HitType::FAIL,
                                       protocol::HitId(6)};
    EXPECT_EQ(protocol::ToJson(shot),
              json::parse(R"({"EventId":"ScoreBoardUpdate","type":"FAIL","hitPoint":"Hit7"})"));
    // EventId is absent here, yet the result equals the full shot: a missing field takes its
    // default and does not fail the parse.
    EXPECT_EQ(protocol::ParseMessage<protocol::ShootEventArguments>(R"({"type":2,"hitPoint":6})"), shot);
    EXPECT_EQ(protocol::ParseMessage<protocol::ShootEventArguments>(R"({"hitPoint":"Hit20"})")->hitPoint,
              protocol::HitId::Hit20);

    // In turn: an unknown name, a number just past FAIL's 2, a name and a number out of range, a
    // boolean, then text that is not an object or not complete JSON. One bad field refuses the
    // whole record.
    for (const char* bad : {R"({"type":"SWISH"})", R"({"type":3})", R"({"hitPoint":"Hit21"})",
                            R"({"hitPoint":-1})", R"({"type":true})", "[]", "{", R"("PERFECT")"}) {
        EXPECT_FALSE(protocol::ParseMessage<protocol::ShootEventArguments>(bad)) << bad;
    }
}

TEST(GameMessagesTest, MessagesRoundTripWithEveryFieldWritten) {
    protocol::SocialTickMessage tick{
        3,
        5,
        41.5f,
        {{}, {protocol::EventId::ScoreBoardUpdate, protocol::HitType::SUCCESS, protocol::HitId(2)}}};
    json j = protocol::ToJson(tick);
    EXPECT_EQ(j["homeScore"], 3);
    // 41.5 is exact in binary, so the float compares equal to the double literal; a value such as
    // 59.9f would not.
    EXPECT_EQ(j["remainingTime"], 41.5);
    EXPECT_EQ(j["shoots"][0]["type"], "PERFECT");
    auto back = protocol::ParseMessage<protocol::SocialTickMessage>(j.dump());
    // Stops the test here on failure, since the lines below dereference the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->awayScore, 5);
    EXPECT_EQ(back->shoots, tick.shoots);

    // Zero values stay on the wire: the game's reader expects every field.
    EXPECT_EQ(protocol::ToJson(protocol::SocialMatchStateMessage{protocol::SocialMatchState::Match, 0}),
              json::parse(R"({"matchState":"Match","time":0})"));
    // A missing time is accepted, but the state's numbers do not include 0, so the next line's
    // zero is refused although a zero time is fine.
    EXPECT_EQ(protocol::ParseMessage<protocol::SocialMatchStateMessage>(R"({"matchState":3})")->matchState,
              protocol::SocialMatchState::Match);
    EXPECT_FALSE(protocol::ParseMessage<protocol::SocialMatchStateMessage>(R"({"matchState":0})"));
    EXPECT_FALSE(protocol::ParseMessage<protocol::SocialTickMessage>(R"({"homeScore":"3"})"));
    // 3000000000 is above 2147483647, the largest 32-bit score, and must be refused, not wrapped
    // to a negative one.
    EXPECT_FALSE(protocol::ParseMessage<protocol::SocialTickMessage>(R"({"homeScore":3000000000})"));

    protocol::SocialEventInfoMessage event{"Cup", "beach", 2, {1, 2}, 60};
    EXPECT_EQ(
        protocol::ParseMessage<protocol::SocialEventInfoMessage>(protocol::WriteMessage(event))->rewards,
        event.rewards);
}

TEST(GameMessagesTest, TickTextIsTheJsonObjectsText) {
    using protocol::HitType;
    const protocol::ShootEventArguments perfect{};
    const protocol::ShootEventArguments fail{protocol::EventId::ScoreBoardUpdate, HitType::FAIL, protocol::HitId(20)};
    // The lowest score is spelled as a subtraction because 2147483648 does not fit an int, and the
    // wider constant would be one more than negation can bring back as an int literal. JSON has no
    // NaN or infinity; nlohmann's dump writes null for them, so the tick writer must as well.
    const protocol::SocialTickMessage cases[] = {
        {0, 0, 0.0f, {}},
        {3, 5, 41.5f, {perfect, fail}},
        {-7, 2147483647, 59.9f, {fail}},
        {-2147483647 - 1, 0, 0.1f, {}},
        {1, 1, 1e-7f, {}},
        {12, 9, 3.4e38f, {}},
        {0, 0, std::numeric_limits<float>::quiet_NaN(), {}},
        {0, 0, std::numeric_limits<float>::infinity(), {}},
    };
    // Compares the two texts byte for byte, so a different field order, spacing or float format
    // fails even where the JSON would mean the same.
    for (const auto& tick : cases)
        EXPECT_EQ(protocol::WriteMessage(tick), protocol::ToJson(tick).dump()) << tick.remainingTime;
}

TEST(WireJsonTest, EncodingRules) {
    json j = json::object();
    // Zero, the empty string, false and the empty array all leave no key behind, so only "e"
    // remains. The match messages above follow the opposite rule.
    protocol::SetIfNotZero(j, "a", 0);
    protocol::SetIfNotZero(j, "b", "");
    protocol::SetIfNotZero(j, "c", false);
    protocol::SetIfNotZero(j, "d", json::array());
    protocol::SetIfNotZero(j, "e", 7);
    EXPECT_EQ(j, json::parse(R"({"e":7})"));

    // 64-bit integers may arrive as strings or as numbers. The whole string has to be digits, so
    // "10x" is not read as 10, and 1.5 is refused, not truncated.
    EXPECT_EQ(protocol::ReadInt64(json("1001")), 1001);
    EXPECT_EQ(protocol::ReadInt64(json(1001)), 1001);
    EXPECT_FALSE(protocol::ReadInt64(json("10x")));
    EXPECT_FALSE(protocol::ReadInt64(json("")));
    EXPECT_FALSE(protocol::ReadInt64(json(1.5)));

    json camel = json::parse(R"({"matchId":"m"})");
    // The lookup is by the snake_case name, yet it must find the camelCase key.
    ASSERT_NE(protocol::FindField(camel, "match_id"), nullptr);
    EXPECT_EQ(*protocol::FindField(camel, "match_id"), "m");
    EXPECT_EQ(protocol::SnakeCase("opCode"), "op_code");
    EXPECT_EQ(protocol::Rfc3339(0), "1970-01-01T00:00:00Z");
    // These bytes are not valid UTF-8, on which nlohmann's own dump throws by default; text from
    // outside must not bring down the writer.
    EXPECT_NO_THROW(protocol::Dump(json(std::string("\xff\xfe"))));
}

} // namespace
