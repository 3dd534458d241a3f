/*
 * Feeds sequences of measured positions to a placement filter and checks the position it returns
 * after each one: steady under scatter and single odd values, moving only when the change lasts.
 */
#include "sound/input/PlacementFilter.h"

#include <gtest/gtest.h>
#include <vector>

namespace orvante {
namespace {

// `placed` needs one entry for each of `measured`, since the test compares whole vectors.
struct Answers {
    const char* what;
    std::vector<qint64> measured;
    std::vector<qint64> placed;
};

class PlacementFilterTest : public ::testing::TestWithParam<Answers> {};

// The filter carries state from answer to answer, so each row gets a new one and its order
// matters.
TEST_P(PlacementFilterTest, PlacesWhatTheAnswersAgreeOn) {
    PlacementFilter filter;
    std::vector<qint64> placed;
    for (qint64 measured : GetParam().measured)
        placed.push_back(filter.add(measured));
    EXPECT_EQ(placed, GetParam().placed) << GetParam().what;
}

// In the third row the placement moves at the third 2000, when three of the last five answers are
// 2000. In the drift row the answer 1150 moves it to 1100, a middle value of those so far and not
// the newest.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlacementFilterTest,
    ::testing::Values(Answers{"scatter within 2 ms keeps the first placement",
                              {1000, 1003, 997, 1080, 920, 1002},
                              {1000, 1000, 1000, 1000, 1000, 1000}},
                      Answers{"a single odd answer is not followed",
                              {1000, 1000, 5000, 1000, -3000, 1000},
                              {1000, 1000, 1000, 1000, 1000, 1000}},
                      Answers{"a lasting change is followed once it is most of the latest answers",
                              {1000, 1000, 1000, 1000, 1000, 2000, 2000, 2000, 2000},
                              {1000, 1000, 1000, 1000, 1000, 1000, 1000, 2000, 2000}},
                      Answers{"a small drift is followed in steps",
                              {1000, 1050, 1100, 1150, 1200, 1250, 1300},
                              {1000, 1000, 1000, 1100, 1100, 1100, 1200}}));

// Without the reset, 5000 after two answers of 1000 would still give 1000, as in the single odd
// answer row above.
TEST(PlacementFilter, ResetForgetsTheEarlierAnswers) {
    PlacementFilter filter;
    filter.add(1000);
    filter.add(1000);
    filter.reset();
    EXPECT_EQ(filter.add(5000), 5000);
}

} // namespace
} // namespace orvante
