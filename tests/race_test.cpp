// The race rules against the world state: the tick, the opponent, the
// collision test and the controls, with the toolkit's timer and redisplay
// requests recorded by a double.
#include "doubles/toolkit_double.h"
#include "race/controls.h"
#include "race/tick.h"
#include "tests/helpers/world_snapshot.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// The four lanes' top edges, top lane first: where an opponent in each comes.
constexpr int tops[4] = {60, 135, 210, 285};

// Fixture for tests that drive the race rules directly. The world is global state, so each test
// starts by restoring it, and update() is called by hand instead of by a running toolkit loop. The
// double's record of timer and redisplay requests is the link between one tick and the next.
class RaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        initialWorld().restore();
        toolkitCalls.clear();
        nextValue = 0; // main() arms the first tick with 0
    }

    // Runs one tick as the toolkit would: with the value the last one armed.
    void tick() {
        // The last request recorded must be the timer, since its value becomes the next call's
        // argument. A failed ASSERT leaves only this helper, not the calling test, and nextValue
        // then keeps its old value.
        update(nextValue);
        ASSERT_FALSE(toolkitCalls.empty());
        const ToolkitCall& armed = toolkitCalls.back();
        ASSERT_EQ(armed.kind, ToolkitCall::Timer);
        nextValue = armed.value;
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            tick();
        }
    }

    // Opponents are 80 wide and 60 tall. The test's next tick moves this one by 5 times the speed
    // before testing for a collision, so tests place it one step short of where they want it
    // judged.
    static void placeOpponent(int left, int top) {
        xMinOpponent = left, xMaxOpponent = left + 80;
        yMinOpponent = top, yMaxOpponent = top + 60;
    }

    // Kept apart from toolkitCalls so that a test can clear the record between ticks without
    // losing the phase.
    int nextValue = 0;
};

// Reads the saved snapshot rather than the live variables. Comparing whole maps by name means that
// a variable added to or dropped from the snapshot fails here too, not just a changed value.
TEST_F(RaceTest, RightAfterStart) {
    const std::map<std::string, int> expected = {
        {"lanePixel1", 300}, {"lanePixel2", 600}, {"lanePixel3", 900}, {"xMin", 15},
        {"xMax", 95},        {"yMin", 65},        {"yMax", 105},       {"speed", 1},
        {"life", 3},         {"position", 0},     {"points", 0},       {"gameOver", 0},
        {"carDirection", 0}, {"xMinOpponent", 0}, {"xMaxOpponent", 0}, {"yMinOpponent", 0},
        {"yMaxOpponent", 0}, {"crash", 0},        {"start", 0}};
    std::map<std::string, int> atStart;
    for (int i = 0; i < WorldSnapshot::count; ++i) {
        atStart[worldVariables[i].name] = initialWorld().values[i];
    }
    EXPECT_EQ(atStart, expected);
}

// Each tick asks for one frame, then arms exactly one next tick, 10 ms on,
// with the phase counter one lower: 0, -1 (counted as 3), 2, 1, 0, ...
TEST_F(RaceTest, EveryTickRequestsAFrameAndArmsTheNext) {
    const int entryValues[] = {0, -1, 2, 1, 0, -1, 2, 1, 0};
    for (int entry : entryValues) {
        EXPECT_EQ(nextValue, entry);
        // Cleared before each tick so that the size of 2 counts this tick's requests alone.
        toolkitCalls.clear();
        tick();
        ASSERT_EQ(toolkitCalls.size(), 2u);
        EXPECT_EQ(toolkitCalls[0].kind, ToolkitCall::Redisplay);
        EXPECT_EQ(toolkitCalls[1].milliseconds, 10u);
        EXPECT_EQ(toolkitCalls[1].callback, &update);
    }
}

TEST_F(RaceTest, TheTickChainGoesOnAfterTheGameIsLost) {
    life = 1;
    // The tick moves it to 85 to 165, over the car's 15 to 95, and the single life left makes this
    // hit the one that ends the game.
    placeOpponent(90, 60); // in the car's lane, overlapping it
    tick();
    EXPECT_EQ(gameOver, 1);
    for (int i = 0; i < 5; ++i) {
        toolkitCalls.clear();
        tick();
        ASSERT_EQ(toolkitCalls.size(), 2u);
        EXPECT_EQ(toolkitCalls[1].milliseconds, 10u);
    }
}

// The stripes step on ticks entered with phase 0, which are ticks 1, 5 and 9 here; the other three
// phases leave position alone.
TEST_F(RaceTest, StripesMoveOnTheFirstTickAndEveryFourthAfter) {
    const int expected[] = {-1, -1, -1, -1, -2, -2, -2, -2, -3};
    for (int after : expected) {
        tick();
        EXPECT_EQ(position, after);
    }
}

TEST_F(RaceTest, StripesWrapFromMinusSixtyToZero) {
    int lowest = 0;
    // 61 steps at four ticks each. Step 60 falls on tick 237 and gives -60, step 61 on tick 241
    // wraps to 0, and the last three ticks leave it there.
    for (int i = 0; i < 4 * 61; ++i) {
        tick();
        ASSERT_GE(position, -60);
        ASSERT_LE(position, 0);
        lowest = std::min(lowest, position);
    }
    EXPECT_EQ(lowest, -60);
    EXPECT_EQ(position, 0); // the 61st step would have been -61
}

TEST_F(RaceTest, DashColumnsScrollOnePixelATickAndWrapOnTheirOwn) {
    ticks(300);
    EXPECT_EQ(lanePixel1, 0);
    EXPECT_EQ(lanePixel2, 300);
    tick();
    EXPECT_EQ(lanePixel1, 960); // ..., 1, 0, 960, 959, ...
    EXPECT_EQ(lanePixel2, 299);
    // 301 ticks are done, so 660 more complete the cycle: the first column goes from 960 to 300. A
    // column takes 961 values, 0 to 960 inclusive, which is why the cycle is not 960 ticks.
    for (int i = 301; i < 961; ++i) {
        tick();
        for (int x : {lanePixel1, lanePixel2, lanePixel3}) {
            ASSERT_GE(x, 0);
            ASSERT_LE(x, 960);
        }
    }
    EXPECT_EQ(lanePixel1, 300); // one 961-tick cycle: back where they started
    EXPECT_EQ(lanePixel2, 600);
    EXPECT_EQ(lanePixel3, 900);
}

TEST_F(RaceTest, OpponentsTakeTheGeneratorsLanes) {
    std::srand(11);
    int expected[8];
    for (int& slot : expected) {
        slot = std::rand() % 4;
    }
    std::srand(11);
    for (int slot : expected) {
        createOpponent();
        EXPECT_EQ(xMinOpponent, 820);
        EXPECT_EQ(xMaxOpponent, 900);
        EXPECT_EQ(yMinOpponent, tops[slot]);
        EXPECT_EQ(yMaxOpponent, tops[slot] + 60);
    }
}

// All opponent edges start at 0, which counts as off the road, so the first tick brings in a new
// one. It still stands at 820 afterwards: an opponent is not moved in the tick that creates it.
TEST_F(RaceTest, FirstTickPlacesTheOpponentBeforeTheCollisionTest) {
    tick();
    EXPECT_EQ(xMinOpponent, 820);
    EXPECT_EQ(xMaxOpponent, 900);
    EXPECT_EQ(yMaxOpponent - yMinOpponent, 60);
    EXPECT_EQ(life, 3);
}

TEST_F(RaceTest, OpponentApproachesFiveTimesTheSpeedLevelAPixelsATick) {
    for (int level = 1; level <= 4; ++level) {
        // Resets the world for each level but not nextValue, so the levels run in different
        // phases. None of the values checked here depends on the phase.
        initialWorld().restore();
        speed = level;
        placeOpponent(500, 285);
        tick();
        EXPECT_EQ(xMinOpponent, 500 - 5 * level);
        EXPECT_EQ(xMaxOpponent, 580 - 5 * level);
        EXPECT_EQ(lanePixel1, 299) << "the dashes scroll 1 pixel at every speed";
    }
}

TEST_F(RaceTest, OpponentInAnotherLaneLeavesTheRoadAfter181Ticks) {
    placeOpponent(820, 285); // bottom lane; the car stays in the top one
    // At speed 1 the right edge goes from 900 to 900 - 5 * 180 = 0. It is replaced on the tick
    // after that.
    ticks(180);
    EXPECT_EQ(xMaxOpponent, 0);
    tick();
    EXPECT_EQ(xMinOpponent, 820); // wholly off the road: a new one enters
    EXPECT_EQ(life, 3);
}

TEST_F(RaceTest, OpponentInTheCarsLaneFirstHitsOnThe146thTick) {
    placeOpponent(820, 60); // the car's lane
    // 820 - 5 * 145 = 95, exactly the car's right edge. One more step gives 90, the first real
    // overlap, and the hit sends in a new opponent at 820.
    ticks(145);
    EXPECT_EQ(life, 3);
    EXPECT_EQ(xMinOpponent, 95); // touching the car's front is no hit
    tick();
    EXPECT_EQ(life, 2);
    EXPECT_EQ(crash, 1);
    EXPECT_EQ(xMinOpponent, 820);
}

TEST_F(RaceTest, TheFrameIsRequestedBeforeTheCollisionTest) {
    // One step at speed 1 takes the left edge from 95 to 90. The double notes the world at each
    // request, so the redisplay shows the moved opponent with 3 lives and the timer shows 2.
    placeOpponent(95, 60); // the next step brings it onto the car
    tick();
    EXPECT_EQ(life, 2);
    ASSERT_EQ(toolkitCalls.front().kind, ToolkitCall::Redisplay);
    EXPECT_EQ(toolkitCalls.front().lifeThen, 3);
    EXPECT_EQ(toolkitCalls.front().opponentLeftThen, 90);
    EXPECT_EQ(toolkitCalls.back().lifeThen, 2); // the next tick is armed after it
}

// One position of car and opponent with the outcome expected. The rows pin down the edges:
// touching counts as a hit vertically (car top 120 on opponent bottom 120) but not horizontally
// (car front 95 on opponent left 95).
struct CollisionCase {
    const char* what;
    int carTop;                                   // the car is 40 tall, at x 15 to 95
    int opponentLeft, opponentRight, opponentTop; // the opponent is 60 tall
    int lifeBefore;
    // Not compared with anything itself; together with lifeAfter it decides whether a new opponent
    // is expected.
    bool hit;
    int lifeAfter, gameOverAfter, crashAfter;
};

// RaceTest is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class CollisionTest : public RaceTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionTest, TakesALifeOnlyOnARealOverlap) {
    const CollisionCase& c = GetParam();
    yMin = c.carTop, yMax = c.carTop + 40;
    xMinOpponent = c.opponentLeft, xMaxOpponent = c.opponentRight;
    yMinOpponent = c.opponentTop, yMaxOpponent = c.opponentTop + 60;
    life = c.lifeBefore;
    if (c.lifeBefore <= 0) {
        gameOver = 1;
    }
    std::srand(5);
    const int slot = std::rand() % 4;
    std::srand(5);

    check_collision();

    EXPECT_EQ(life, c.lifeAfter);
    EXPECT_EQ(gameOver, c.gameOverAfter);
    EXPECT_EQ(crash, c.crashAfter);
    const bool restarted = c.hit && c.lifeAfter > 0;
    EXPECT_EQ(xMinOpponent, restarted ? 820 : c.opponentLeft);
    EXPECT_EQ(xMaxOpponent, restarted ? 900 : c.opponentRight);
    EXPECT_EQ(yMinOpponent, restarted ? tops[slot] : c.opponentTop);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionTest,
    ::testing::Values(
        CollisionCase{"same lane", 65, 90, 170, 60, 3, true, 2, 0, 1},
        CollisionCase{"car below the lane", 122, 90, 170, 60, 3, false, 3, 0, 0},
        CollisionCase{"car bottom on the lane top", 95, 90, 170, 135, 3, true, 2, 0, 1},
        CollisionCase{"car top on the lane bottom", 120, 90, 170, 60, 3, true, 2, 0, 1},
        CollisionCase{"car top above, bottom inside", 53, 90, 170, 60, 3, true, 2, 0, 1},
        CollisionCase{"front touching the back", 65, 95, 175, 60, 3, false, 3, 0, 0},
        CollisionCase{"opponent wholly ahead", 65, 400, 480, 60, 3, false, 3, 0, 0},
        CollisionCase{"opponent's front past the car's back", 65, -64, 16, 60, 3, true, 2, 0, 1},
        CollisionCase{"opponent's front touching the car's back", 65, -65, 15, 60, 3, false, 3, 0,
                      0},
        CollisionCase{"opponent behind the car", 65, -70, 10, 60, 3, false, 3, 0, 0},
        CollisionCase{"second hit", 65, 90, 170, 60, 2, true, 1, 0, 1},
        CollisionCase{"third hit ends the game", 65, 90, 170, 60, 1, true, 0, 1, 0},
        CollisionCase{"a hit after the game is lost", 65, 90, 170, 60, 0, true, -1, 1, 0}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) {
        // gtest accepts only letters, digits and underscores here, so "second hit" becomes
        // "second_hit". The cast matters because isalnum() is undefined for negative char values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

TEST_F(RaceTest, CarSteersDownUntilItsBottomReaches348) {
    carDirection = 1;
    int steps = 0;
    for (int i = 0; i < 200; ++i) {
        const int before = yMin;
        tick();
        ASSERT_EQ(yMax - yMin, 40);
        // Counts only the ticks that moved the car, so those after it reaches the limit are
        // allowed. From 105 to 348 takes 81 steps of 3.
        if (yMin != before) {
            EXPECT_EQ(yMin, before + 3);
            ++steps;
        }
    }
    EXPECT_EQ(yMax, 348); // the last step is allowed from 345
    EXPECT_EQ(steps, (348 - 105) / 3);
    EXPECT_EQ(carDirection, 1); // the tick never changes the steering
}

TEST_F(RaceTest, CarSteersUpUntilItsTopReaches53) {
    carDirection = 2;
    // Four steps of 3 take the top from 65 to 53; the remaining ticks show that it goes no
    // further.
    ticks(10);
    EXPECT_EQ(yMin, 53);
    EXPECT_EQ(yMax, 93);
    EXPECT_EQ(carDirection, 2);
}

TEST_F(RaceTest, CarHoldsItsLaneWithoutSteering) {
    ticks(50);
    EXPECT_EQ(yMin, 65);
    EXPECT_EQ(yMax, 105);
}

// Controls: a sequence of events and what they leave behind.
struct Event {
    // Selects the handler the event goes to; for a key, state is unused and set to 0.
    enum Kind { Key, Mouse } kind;
    int code;  // special-key code or mouse button
    int state; // GLUT_DOWN or GLUT_UP, for the mouse
};

struct ControlCase {
    // Used unchanged as the gtest name, so it must be a valid identifier part, unlike the free
    // text in CollisionCase.
    const char* what;
    std::vector<Event> events;
    int speedAfter;
    // 0 holds the lane, 1 steers down and 2 steers up.
    int directionAfter;
};

class ControlsTest : public RaceTest, public ::testing::WithParamInterface<ControlCase> {};

// Calls the handlers directly and runs no tick, so it sees only what the events themselves set,
// starting from speed 1 and no steering. Events run in order, and the last button event decides
// the direction.
TEST_P(ControlsTest, SetSpeedAndSteering) {
    for (const Event& e : GetParam().events) {
        if (e.kind == Event::Key) {
            keyboardAction(e.code, 450, 200);
        } else {
            mouseAction(e.code, e.state, 450, 200);
        }
    }
    EXPECT_EQ(speed, GetParam().speedAfter);
    EXPECT_EQ(carDirection, GetParam().directionAfter);
}

const Event up{Event::Key, GLUT_KEY_UP, 0};
const Event down{Event::Key, GLUT_KEY_DOWN, 0};
const Event rightDown{Event::Mouse, GLUT_RIGHT_BUTTON, GLUT_DOWN};
const Event rightUp{Event::Mouse, GLUT_RIGHT_BUTTON, GLUT_UP};
const Event leftDown{Event::Mouse, GLUT_LEFT_BUTTON, GLUT_DOWN};
const Event leftUp{Event::Mouse, GLUT_LEFT_BUTTON, GLUT_UP};
const Event middleDown{Event::Mouse, GLUT_MIDDLE_BUTTON, GLUT_DOWN};

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsTest,
    ::testing::Values(
        ControlCase{"UpRaisesTheSpeed", {up}, 2, 0},
        ControlCase{"UpStopsAtFour", {up, up, up, up, up}, 4, 0},
        ControlCase{"DownLowersTheSpeed", {up, up, down}, 2, 0},
        ControlCase{"DownStopsAtOne", {down, down}, 1, 0},
        ControlCase{"OtherSpecialKeysChangeNothing",
                    {{Event::Key, GLUT_KEY_LEFT, 0},
                     {Event::Key, GLUT_KEY_RIGHT, 0},
                     {Event::Key, GLUT_KEY_F1, 0},
                     {Event::Key, GLUT_KEY_PAGE_UP, 0},
                     {Event::Key, GLUT_KEY_HOME, 0},
                     {Event::Key, GLUT_KEY_INSERT, 0},
                     {Event::Key, GLUT_KEY_DELETE, 0},
                     {Event::Key, GLUT_KEY_SHIFT_L, 0}},
                    1,
                    0},
        ControlCase{"RightPressedSteersDown", {rightDown}, 1, 1},
        ControlCase{"LeftPressedSteersUp", {leftDown}, 1, 2},
        ControlCase{"MiddlePressedHoldsTheLane", {rightDown, middleDown}, 1, 0},
        ControlCase{"ReleaseHoldsTheLane", {rightDown, rightUp}, 1, 0},
        ControlCase{"LeftWhileRightIsHeldTurnsUp", {rightDown, leftDown}, 1, 2},
        ControlCase{"ReleasingLeftStopsEvenWithRightHeld", {rightDown, leftDown, leftUp}, 1, 0},
        ControlCase{"KeysDoNotSteerAndButtonsDoNotChangeSpeed", {up, leftDown, up}, 3, 2}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return info.param.what; });

} // namespace
