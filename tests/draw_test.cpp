// What the scene pieces put on the screen, drawn into a real single-buffered
// window and read back.
#include "draw/frame.h"
#include "draw/scene.h"
#include "race/world.h"
#include "tests/helpers/probe.h"
#include "tests/helpers/test_window.h"
#include "tests/helpers/world_snapshot.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {

constexpr Rgb dash = yellow;
constexpr Rgb opponentBody = red;

// A w x h region at (x, y) and the one colour it holds.
struct Region {
    int x, y, w, h;
    Rgb colour;
};

// Every region of the picture holds its colour, each one checked.
template <size_t N> void expectRegions(const Picture& p, const Region (&regions)[N]) {
    for (const Region& r : regions) {
        EXPECT_TRUE(probeRect(p, r.x, r.y, r.w, r.h, r.colour))
            << "region " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

class SceneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { openSceneWindow("draw_test"); }

    // Each test draws the world as it sets it, and leaves it as it found it.
    void SetUp() override {
        saved = WorldSnapshot::take();
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override { saved.restore(); }

    // The picture that `draw` leaves on a cleared window.
    template <typename Draw> static Picture drawn(Draw draw) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        draw();
        return readFront(900, 400);
    }

  private:
    WorldSnapshot saved{};
};

TEST_F(SceneTest, RoadFillsItsBandAndNothingElse) {
    const Picture p = drawn(drawRoad);
    EXPECT_TRUE(probeRect(p, 0, 0, 900, 50, black));
    EXPECT_TRUE(probeRect(p, 0, 50, 900, 300, road));
    EXPECT_TRUE(probeRect(p, 0, 350, 900, 50, black));
}

TEST_F(SceneTest, DashColumnShowsThreeDashesEndingAtItsX) {
    const Picture p = drawn([] { lane(400); });
    for (int top : {125, 200, 275}) {
        EXPECT_TRUE(probeRect(p, 340, top, 60, 5, dash)) << "dash at y " << top;
        EXPECT_TRUE(probeRect(p, 330, top, 10, 5, black));
        EXPECT_TRUE(probeRect(p, 400, top, 10, 5, black));
    }
    EXPECT_TRUE(probeRect(p, 340, 130, 60, 70, black));
}

TEST_F(SceneTest, DashColumnNearTheLeftEndShowsHalfADash) {
    const Picture p = drawn([] { lane(30); });
    for (int top : {125, 200, 275}) {
        EXPECT_TRUE(probeRect(p, 0, top, 30, 5, dash));
        EXPECT_TRUE(probeRect(p, 30, top, 870, 5, black));
    }
}

TEST_F(SceneTest, DashColumnsAtTheEndsOfTheirCycleAreOutOfSight) {
    const Picture roadOnly = drawn(drawRoad);
    for (int x : {0, 960}) {
        EXPECT_TRUE(drawn([x] {
                        drawRoad();
                        lane(x);
                    }) == roadOnly)
            << "lane(" << x << ")";
    }
}

TEST_F(SceneTest, StripesLeanTowardTheRoadAndWrapSeamlessly) {
    const Picture atZero = drawn([] { drawStripes(0); });
    EXPECT_TRUE(drawn([] { drawStripes(-60); }) == atZero);
    // Halfway across a shoulder a stripe has moved 20 of its 40 toward the
    // road's right; the upper and lower stripes meet the road at the same x.
    EXPECT_TRUE(probeRect(atZero, 81, 25, 3, 1, white));
    EXPECT_TRUE(probeRect(atZero, 81, 374, 3, 1, white));
    EXPECT_TRUE(probeRect(atZero, 70, 25, 10, 1, black));
    EXPECT_TRUE(probeRect(atZero, 86, 25, 10, 1, black));
    EXPECT_TRUE(probeRect(atZero, 101, 48, 3, 1, white));
    EXPECT_TRUE(probeRect(atZero, 101, 351, 3, 1, white));
    EXPECT_TRUE(probeRect(atZero, 0, 50, 900, 300, black));
}

TEST_F(SceneTest, RectangleFillsTheSameAreaWhicheverCornersAreGiven) {
    const Picture reference = drawn([] { rectangle(100, 100, 200, 150); });
    EXPECT_TRUE(probeRect(reference, 100, 100, 100, 50, white));
    EXPECT_TRUE(probeRect(reference, 99, 100, 1, 50, black));
    EXPECT_TRUE(probeRect(reference, 200, 100, 1, 50, black));
    EXPECT_TRUE(probeRect(reference, 100, 99, 100, 1, black));
    EXPECT_TRUE(probeRect(reference, 100, 150, 100, 1, black));
    EXPECT_TRUE(drawn([] { rectangle(200, 150, 100, 100); }) == reference);
    EXPECT_TRUE(drawn([] { rectangle(200, 100, 100, 150); }) == reference);
    EXPECT_TRUE(drawn([] { rectangle(100, 150, 200, 100); }) == reference);
}

TEST_F(SceneTest, CircleIsADiscAroundItsCentre) {
    const Picture p = drawn([] { circle(400, 200, 15); });
    EXPECT_TRUE(probeRect(p, 390, 190, 20, 20, white));
    EXPECT_TRUE(probeRect(p, 399, 186, 2, 1, white)); // 14 above the centre: inside
    EXPECT_TRUE(probeRect(p, 385, 185, 2, 2, black)); // the bounding box's corner: outside
    EXPECT_TRUE(probeRect(p, 417, 195, 5, 10, black));
}

TEST_F(SceneTest, CarHasItsBodyAndWindshieldNearItsFront) {
    // The pane runs from 5 to 35 below the car's top at its front edge and
    // from 7 to 33 at its back edge, with body above and below.
    const Region regions[] = {
        {15, 65, 60, 40, carBody}, {80, 65, 15, 40, carBody}, {76, 75, 4, 20, glass},
        {76, 73, 3, 25, glass},    {75, 65, 6, 5, carBody},   {75, 101, 6, 4, carBody},
        {14, 65, 1, 40, black},    {95, 65, 1, 40, black},    {15, 105, 80, 1, black},
    };
    expectRegions(drawn(drawCar), regions);
}

TEST_F(SceneTest, OpponentIsRedWithItsWindshieldAtItsRightEnd) {
    xMinOpponent = 820, xMaxOpponent = 900, yMinOpponent = 135, yMaxOpponent = 195;
    const Region regions[] = {
        {820, 135, 60, 60, opponentBody},
        {881, 145, 4, 20, glass},
        {885, 135, 15, 60, opponentBody},
        {820, 195, 80, 1, black},
    };
    expectRegions(drawn(drawObstacle), regions);
}

// Painter's order: the opponent comes last, over the car where they meet.
TEST_F(SceneTest, OpponentCoversTheCarWhereTheyMeet) {
    xMinOpponent = 60, xMaxOpponent = 140, yMinOpponent = 60, yMaxOpponent = 120;
    const Picture p = drawn(drawScene);
    EXPECT_TRUE(probeRect(p, 60, 65, 35, 40, opponentBody));
    EXPECT_TRUE(probeRect(p, 15, 65, 45, 40, carBody));
}

TEST_F(SceneTest, OpponentBeforeTheFirstTickDrawsNothingVisible) {
    xMinOpponent = xMaxOpponent = yMinOpponent = yMaxOpponent = 0;
    const Picture nothing = drawn([] {});
    EXPECT_TRUE(drawn(drawObstacle) == nothing);
}

// The whole frame at start, as the player first sees it.
TEST_F(SceneTest, FrameAtStartShowsTheStaticScene) {
    drawList();
    const Region regions[] = {
        {10, 0, 45, 1, black},     {0, 45, 900, 5, white},  {100, 60, 800, 60, road},
        {240, 125, 60, 5, dash},   {540, 200, 60, 5, dash}, {840, 275, 60, 5, dash},
        {300, 125, 240, 5, road},  {0, 350, 900, 5, white}, {10, 399, 45, 1, black},
        {15, 65, 60, 40, carBody}, {76, 75, 4, 20, glass},  {81, 25, 3, 1, white},
        {0, 130, 900, 70, road},   {70, 25, 10, 1, black},
    };
    expectRegions(readFront(900, 400), regions);
}

} // namespace
