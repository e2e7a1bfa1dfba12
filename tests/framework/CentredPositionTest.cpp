#include <gtest/gtest.h>

#include "framework/CentredPosition.h"

#include <string>

namespace {

const ScreenRect kWorkArea{0, 0, 1024, 738};  // a taskbar of 30 pixels below

struct CentringCase {
    const char* name;
    long width;
    long height;
    ScreenRect reference;
    ScreenRect workArea;
    ScreenPoint expected;
};

class Centring : public ::testing::TestWithParam<CentringCase> {};

TEST_P(Centring, PlacesTheWindow)
{
    const CentringCase& c = GetParam();
    const ScreenPoint at = CentredPosition(c.width, c.height, c.reference, c.workArea);
    EXPECT_EQ(c.expected.x, at.x);
    EXPECT_EQ(c.expected.y, at.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, Centring, ::testing::Values(
    CentringCase{"OnTheWorkArea", 300, 120, kWorkArea, kWorkArea, {362, 309}},
    CentringCase{"OnAnOwner", 300, 120, {100, 100, 700, 500}, kWorkArea, {250, 240}},
    // A work area that does not start at the origin: a second monitor on the left.
    CentringCase{"OnAWorkAreaLeftOfThePrimary", 300, 120, {-1280, 0, 0, 1024}, {-1280, 0, 0, 1024}, {-790, 452}},
    // An owner near an edge: the dialog stays wholly on the work area.
    CentringCase{"OwnerAtTheRightEdge", 300, 120, {900, 600, 1100, 760}, kWorkArea, {724, 618}},
    CentringCase{"OwnerAtTheTopLeftOffTheScreen", 300, 120, {-200, -100, 100, 50}, kWorkArea, {0, 0}},
    // Larger than the work area: its caption and left edge stay reachable.
    CentringCase{"LargerThanTheWorkArea", 1200, 900, kWorkArea, kWorkArea, {0, 0}},
    CentringCase{"OddDifferenceRoundsTowardsTheStart", 301, 121, {0, 0, 400, 200}, kWorkArea, {49, 39}}),
    [](const ::testing::TestParamInfo<CentringCase>& info) { return std::string(info.param.name); });

}  // namespace
