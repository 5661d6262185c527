// The frame routine's screens and the text overlay, drawn into a real window,
// with the platform's sound and sleep recorded by a double. During every
// recorded sleep the test looks at what the X server shows, which is only
// what the frame has flushed: what the player sees during that pause.
#include "doubles/platform_double.h"
#include "draw/frame.h"
#include "draw/scene.h"
#include "draw/text.h"
#include "tests/helpers/test_window.h"
#include "tests/helpers/world_snapshot.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>

namespace {

constexpr Rgb blue{0, 0, 1}; // the screen before a frame, never drawn by the game

// The pixels of one colour within a region of a picture, in scene space.
struct Region {
    int x, y, w, h;
};
using Mask = std::set<std::pair<int, int>>;

Mask mask(const Picture& p, Region r, Rgb colour) {
    Mask found;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (sameColour(p.at(x, y), colour)) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

// A start light: a disc of radius 15 around (cx, cy) on black, so the two
// rows and the two columns through its centre are lit 30 pixels wide and
// no further.
::testing::AssertionResult showsLight(const Picture& p, int cx, int cy, Rgb colour) {
    for (const auto& [x, y, w, h, c] :
         {std::tuple{cx - 15, cy - 1, 30, 2, colour}, std::tuple{cx - 1, cy - 15, 2, 30, colour},
          std::tuple{cx - 16, cy - 1, 1, 2, black}, std::tuple{cx + 15, cy - 1, 1, 2, black},
          std::tuple{cx - 1, cy - 16, 2, 1, black}, std::tuple{cx - 1, cy + 15, 2, 1, black}}) {
        const ::testing::AssertionResult seen = probeRect(p, x, y, w, h, c);
        if (!seen) {
            return seen;
        }
    }
    return ::testing::AssertionSuccess();
}

// What DrawTextA alone draws on black, for comparing glyph by glyph.
Picture textAlone(int x, int y, const char* text, Rgb colour) {
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTextA(x, y, text, colour.r, colour.g, colour.b);
    return readFront(900, 400);
}

// In text space y is upward from the bottom; this is the band of scene rows
// a line of text at baseline y covers (18-pixel font, descenders included).
Region textBand(int x, int y, int width) {
    return {x, 400 - y - 15, width, 20};
}

// The text in a picture, in its colour, matches DrawTextA's own drawing of it.
::testing::AssertionResult showsText(const Picture& p, int x, int y, int width, const char* text,
                                     Rgb colour) {
    const Region band = textBand(x, y, width);
    const Mask seen = mask(p, band, colour);
    const Mask expected = mask(textAlone(x, y, text, colour), band, colour);
    if (expected.empty()) {
        return ::testing::AssertionFailure() << "\"" << text << "\" drew nothing on its own";
    }
    if (seen != expected) {
        return ::testing::AssertionFailure()
               << "\"" << text << "\" at (" << x << ", " << y << "): " << seen.size()
               << " pixels of its colour where it alone draws " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

class FrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { openSceneWindow("frame_test"); }

    void SetUp() override {
        initialWorld().restore();
        platformCalls.clear();
        screens.clear();
        onSleep = [this] { screens.push_back(onScreen()); };
        // The screen before the frame: blue, so that what the frame has not
        // flushed yet is plain to see.
        glClearColor(0, 0, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
        glClearColor(0, 0, 0, 0);
    }

    void TearDown() override { onSleep = nullptr; }

    std::vector<Picture> screens; // one for each sleep, taken as it began
};

TEST_F(FrameTest, FirstFrameShowsTheStartLightsThenTheRace) {
    drawList();
    EXPECT_EQ(describe(platformCalls), "sleep 1000, sleep 1000, sleep 1000");
    ASSERT_EQ(screens.size(), 3u);
    // Red; then red beside yellow; then three greens over both, on black.
    const Rgb lights[3][3] = {{red, black, black}, {red, yellow, black}, {green, green, green}};
    for (int i = 0; i < 3; ++i) {
        for (int light = 0; light < 3; ++light) {
            EXPECT_TRUE(probeRect(screens[i], 395 + 40 * light, 195, 10, 10, lights[i][light]))
                << "light " << light << " during second " << i + 1;
            if (!sameColour(lights[i][light], black)) {
                EXPECT_TRUE(showsLight(screens[i], 400 + 40 * light, 200, lights[i][light]))
                    << "light " << light << " during second " << i + 1;
            }
        }
        EXPECT_TRUE(probeRect(screens[i], 0, 0, 370, 400, black));
    }
    EXPECT_EQ(start, 1);
    EXPECT_EQ(points, 1);

    const Picture race = onScreen();
    EXPECT_TRUE(probeRect(race, 380, 180, 120, 40, road)) << "the road covers the lights";
    EXPECT_TRUE(showsText(race, 10, 10, 90, "Score: ", green));
    EXPECT_TRUE(showsText(race, 100, 10, 100, "1", red));
    EXPECT_TRUE(showsText(race, 200, 10, 50, "Lives: ", green));
    EXPECT_TRUE(showsText(race, 250, 10, 150, "3", red));
    EXPECT_TRUE(showsText(race, 400, 10, 70, "Speed: ", green));
    EXPECT_TRUE(showsText(race, 470, 10, 200, "1", red));
}

TEST_F(FrameTest, LaterFramesNeitherPauseNorPlayAndCountTheScore) {
    start = 1, points = 41;
    for (int i = 0; i < 3; ++i) {
        drawList();
    }
    EXPECT_TRUE(platformCalls.empty()) << describe(platformCalls);
    EXPECT_EQ(points, 44);
}

TEST_F(FrameTest, CrashFrameShowsTheInterludeThenGoesOnRacing) {
    start = 1, crash = 1, life = 2, points = 41, speed = 3;
    drawList();
    const Picture after = onScreen();
    EXPECT_EQ(describe(platformCalls),
              "sound car_crash.wav, sleep 1000, sleep 1000, sound song2.wav");
    ASSERT_EQ(screens.size(), 2u);
    // The crash sound plays over the last frame: the new one is not flushed.
    EXPECT_TRUE(probeRect(screens[0], 0, 0, 900, 400, blue));
    // Then the scene with the message, for a second.
    EXPECT_TRUE(probeRect(screens[1], 500, 60, 300, 60, road));
    EXPECT_TRUE(showsText(screens[1], 400, 200, 250, "Learn to Drive!!", red));
    EXPECT_TRUE(showsText(screens[1], 350, 150, 150, "Lives Left: ", green));
    EXPECT_TRUE(showsText(screens[1], 500, 150, 100, "2", red));
    EXPECT_TRUE(mask(screens[1], textBand(0, 10, 900), green).empty()) << "no status line yet";

    EXPECT_EQ(crash, 0);
    EXPECT_EQ(points, 42); // the crash frame counts too
    EXPECT_TRUE(showsText(after, 250, 10, 150, "2", red)) << "lives on the status line";
    EXPECT_TRUE(showsText(after, 470, 10, 200, "3", red)) << "speed on the status line";
}

TEST_F(FrameTest, NumbersArePlainDecimal) {
    start = 1, points = 999;
    drawList();
    EXPECT_TRUE(showsText(onScreen(), 100, 10, 100, "1000", red));
}

// The last frame ends the program, so it runs in a child process that
// reports what it recorded as it exits.
std::vector<Picture>* gameOverScreens = nullptr;

void reportGameOver() {
    const std::vector<Picture>& seen = *gameOverScreens;
    const bool screen = seen.size() == 1 && showsText(seen[0], 400, 200, 200, "Game Over!!", red) &&
                        showsText(seen[0], 350, 150, 150, "Final Score: ", green) &&
                        showsText(seen[0], 500, 150, 100, "1234", red) &&
                        probeRect(seen[0], 0, 0, 900, 180, black) &&
                        probeRect(seen[0], 0, 260, 900, 140, black);
    std::fprintf(stderr, "recorded: %s; points %d; screen %s\n", describe(platformCalls).c_str(),
                 points, screen ? "as expected" : "wrong");
}

void drawGameOverFrame(std::vector<Picture>* screens) {
    start = 1, gameOver = 1, points = 1234, life = 0;
    gameOverScreens = screens;
    std::atexit(reportGameOver);
    drawList();
}

TEST_F(FrameTest, GameOverFrameShowsTheFinalScoreAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(drawGameOverFrame(&screens), ::testing::ExitedWithCode(0),
                "recorded: sound gameover.wav, sleep 5000; points 1234; screen as expected");
}

class TextTest : public FrameTest {};

TEST_F(TextTest, StandsOnItsBaselineInWindowPixelsFromTheBottomLeft) {
    const Picture p = textAlone(10, 10, "HE", green);
    const Mask lit = mask(p, {0, 0, 900, 400}, green);
    ASSERT_FALSE(lit.empty());
    int left = 900, right = 0, top = 400, bottom = 0;
    for (const auto& [x, y] : lit) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, 11);                  // the font's "H" stands one pixel right of the pen
    EXPECT_EQ(bottom, 389);               // window row 10 from the bottom is scene row 389
    EXPECT_NEAR(bottom - top + 1, 13, 1); // capital letters of the 18-pixel font
    EXPECT_LT(right, 40);
}

TEST_F(TextTest, LineFeedsStartNewLines18PixelsLower) {
    const Mask both = mask(textAlone(50, 100, "A\nB\n\nC", red), {0, 0, 900, 400}, red);
    Mask separate = mask(textAlone(50, 100, "A", red), {0, 0, 900, 400}, red);
    for (const auto& [text, y] : {std::pair{"B", 82}, std::pair{"C", 46}}) {
        const Mask line = mask(textAlone(50, y, text, red), {0, 0, 900, 400}, red);
        separate.insert(line.begin(), line.end());
    }
    EXPECT_EQ(both, separate);
}

// The pen moves on by each glyph's width as the font itself gives it, a
// blank's included: every character of the game's texts stands where it
// stands drawn alone at x plus the widths of the characters before it.
TEST_F(TextTest, EachCharacterFollowsTheWidthsOfThoseBeforeIt) {
    const Region all{0, 0, 900, 400};
    ASSERT_GT(glutBitmapWidth(GLUT_BITMAP_HELVETICA_18, ' '), 0);
    for (const char* text : {"Learn to Drive!!", "Final Score: ", "Lives Left: ", "Game Over!!"}) {
        Mask placed;
        int pen = 100;
        for (const char* c = text; *c != '\0'; ++c) {
            const char alone[2] = {*c, '\0'};
            const Mask glyph = mask(textAlone(pen, 100, alone, red), all, red);
            placed.insert(glyph.begin(), glyph.end());
            pen += glutBitmapWidth(GLUT_BITMAP_HELVETICA_18, *c);
        }
        const Mask whole = mask(textAlone(100, 100, text, red), all, red);
        EXPECT_TRUE(whole == placed)
            << '"' << text << "\": not where the font's widths place its characters";
    }
}

TEST_F(TextTest, DrawsNothingForAnEmptyStringOrCodesAbove127) {
    const Picture nothing = textAlone(10, 10, "", red);
    EXPECT_TRUE(probeRect(nothing, 0, 0, 900, 400, black));
    EXPECT_TRUE(textAlone(10, 10, "\xe9\xff\x80", red) == nothing);
}

TEST_F(TextTest, RestoresTheMatricesAndLeavesModelviewSelected) {
    GLfloat projection[16], modelview[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (const char* text : {"", "Speed: "}) {
        glMatrixMode(GL_PROJECTION);
        DrawTextA(10, 10, text, 1, 0, 0);
        GLint mode = 0, projectionDepth = 0, modelviewDepth = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
        EXPECT_EQ(mode, GL_MODELVIEW) << '"' << text << '"';
        EXPECT_EQ(projectionDepth, 1);
        EXPECT_EQ(modelviewDepth, 1);
        glGetFloatv(GL_PROJECTION_MATRIX, after);
        EXPECT_TRUE(std::equal(after, after + 16, projection));
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_TRUE(std::equal(after, after + 16, modelview));
    }
    glMatrixMode(GL_PROJECTION); // as the scene space was set up
}

// The scene stretches with the window; text keeps its pixel place and size.
TEST_F(TextTest, KeepsItsPlaceAndSizeWhenTheWindowGrows) {
    const Mask small = mask(textAlone(10, 10, "Score: ", green), {0, 360, 100, 40}, green);
    ASSERT_NO_FATAL_FAILURE(resizeWindow(1800, 800));
    glClear(GL_COLOR_BUFFER_BIT);
    drawRoad();
    DrawTextA(10, 10, "Score: ", 0, 1, 0);
    const Picture large = readFront(1800, 800);
    Mask shifted;
    for (const auto& [x, y] : mask(large, {0, 760, 100, 40}, green)) {
        shifted.insert({x, y - 400}); // the same distance from the bottom edge
    }
    EXPECT_EQ(shifted, small);
    EXPECT_TRUE(probeRect(large, 0, 100, 1800, 600, road)) << "the road is twice as large";
    EXPECT_TRUE(probeRect(large, 0, 0, 1800, 100, black));

    resizeWindow(900, 400);
}

} // namespace
