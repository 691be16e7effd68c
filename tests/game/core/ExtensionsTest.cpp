/*
 * Checks the random draw, text splitting and number grouping helpers against fixed expectations.
 * The helpers share no state beyond the Random passed in, which is seeded so that a failure
 * repeats.
 */
#include "game/ui/RandomExtensions.h"
#include "game/ui/StringUtility.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace game;

TEST(RandomExtensions, DrawsWithoutReplacementAndAroundANumber) {
    engine::Random random(7);
    auto numbers = RandomExtensions::GetRandomNumbers(0, 0, 100, 100, random);
    std::sort(numbers.begin(), numbers.end());
    // A hundred draws that sort to exactly 0 to 99 cannot contain a repeat: one duplicate would
    // push out another number and break the match at some index.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(numbers[static_cast<size_t>(i)], i);
    EXPECT_TRUE(RandomExtensions::GetRandomNumbers(0, 0, 100, 0, random).empty());
    EXPECT_EQ(RandomExtensions::GetRandomNumberAroundTo(1.2f, 0.0f, random), 1.2f);
    for (int i = 0; i < 500; ++i) {
        const float v = RandomExtensions::GetRandomNumberAroundTo(1.2f, 0.5f, random);
        // The range is 1.2 plus or minus 0.5, so 0.7 to 1.7, with a little slack for float
        // rounding.
        ASSERT_GE(v, 0.7f - 1e-6f);
        ASSERT_LE(v, 1.7f + 1e-6f);
    }
}

TEST(StringUtility, ParseElementsTable) {
    struct Case {
        const char* text;
        std::vector<std::string> elements;
    };
    // A closed tag stays whole and other text splits per character, not per byte: the last row is
    // six UTF-8 bytes but two elements. A lone closing bracket counts as text, while an unclosed
    // tag is dropped with everything after it.
    const Case cases[] = {
        {"", {}},
        {"<b>", {"<b>"}},
        {"a<b>c", {"a", "<b>", "c"}},
        {"x>y", {"x", ">", "y"}},
        {"ab<open", {"a", "b"}},
        {"得分", {"得", "分"}},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtility::ParseElements(c.text), c.elements) << c.text;
    EXPECT_EQ(StringUtility::SplitStr("30,60,,5", ","), (std::vector<std::string>{"30", "60", "", "5"}));
}

TEST(Extensions, GroupedNumbers) {
    EXPECT_EQ(Extensions::ConvertIntToFormattedString(0), "0");
    EXPECT_EQ(Extensions::ConvertIntToFormattedString(999), "999");
    EXPECT_EQ(Extensions::ConvertIntToFormattedString(1234567), "1.234.567");
    EXPECT_EQ(Extensions::ConvertIntToFormattedString(-1000), "-1.000");
}
