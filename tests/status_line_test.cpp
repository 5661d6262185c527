// The status line, as the frame routine draws it, against the same line drawn
// the plain way (each label, then its number) into the same real window:
// the whole window read back must hold the same bytes, for several scores,
// lives and speeds, in the game's window size and in a larger one.
#include "draw/frame.h"
#include "draw/scene.h"
#include "draw/text.h"
#include "platform/itoa.h"
#include "race/world.h"
#include "tests/helpers/test_window.h"
#include "tests/helpers/world_snapshot.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

// A race frame with its status line written out label by label, number by
// number, each number through the one buffer: the picture the frame routine
// must give.
Picture referenceFrame(int width, int height) {
    char buffer[12];
    glClear(GL_COLOR_BUFFER_BIT);
    drawScene();
    DrawTextA(10, 10, "Score: ", 0, 1, 0);
    DrawTextA(100, 10, platform::_itoa(points, buffer, 10), 1, 0, 0);
    DrawTextA(200, 10, "Lives: ", 0, 1, 0);
    DrawTextA(250, 10, platform::_itoa(life, buffer, 10), 1, 0, 0);
    DrawTextA(400, 10, "Speed: ", 0, 1, 0);
    DrawTextA(470, 10, platform::_itoa(speed, buffer, 10), 1, 0, 0);
    glFlush();
    return readFront(width, height);
}

// The frame routine's own frame that shows `points`.
Picture gameFrame(int width, int height) {
    --points; // the frame counts itself before it draws the score
    drawList();
    return readFront(width, height);
}

struct Case {
    int points, life, speed;
};

// From the first frame on, through the numbers' growing widths, to a lost
// game's lives.
constexpr Case cases[] = {
    {1, 3, 1}, {999, 2, 2}, {1000, 1, 3}, {123456, 3, 4}, {2, -1, 4}, {9999999, 0, 1},
};

class StatusLineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        openSceneWindow("status_line_test");
        // The renderer draws the first road in a new window one grey step
        // lighter than every later one (128 against 127), so one frame goes
        // before the comparisons.
        referenceFrame(900, 400);
    }

    void SetUp() override {
        initialWorld().restore();
        start = 1; // past the lights
    }

    void TearDown() override { initialWorld().restore(); }

    // Every case gives the same bytes both ways, and the line is there.
    static void expectSameFrames(int width, int height) {
        for (const Case& c : cases) {
            points = c.points, life = c.life, speed = c.speed;
            const Picture expected = referenceFrame(width, height);
            EXPECT_TRUE(gameFrame(width, height) == expected)
                << "score " << c.points << ", lives " << c.life << ", speed " << c.speed << " in "
                << width << " x " << height;
            EXPECT_EQ(points, c.points);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        drawScene();
        const Picture sceneAlone = readFront(width, height);
        EXPECT_FALSE(sceneAlone == referenceFrame(width, height)) << "the status line drew nothing";
    }
};

TEST_F(StatusLineTest, ShowsTheSamePictureAsEachLabelFollowedByItsNumber) {
    expectSameFrames(900, 400);
}

TEST_F(StatusLineTest, ShowsTheSamePictureInALargerWindow) {
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1800, 800));
    expectSameFrames(1800, 800);
    resizeWindow(900, 400);
}

} // namespace
