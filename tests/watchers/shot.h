// An xwd screenshot of the game's window (xwd -id WINDOW), read whole: a pixel
// (x, y) of it is the scene's pixel (x, y). Reading it needs only the XWD
// header, so the tests need no image library.
#pragma once

#include <string>
#include <vector>

class Shot {
  public:
    // Reads the file; false, with the reason on stderr, if it is no xwd
    // screenshot the watchers can read.
    bool load(const std::string& path);

    int width() const;
    int height() const;
    bool contains(int x, int y) const;

    // The pixel (x, y) as 0..255 channels.
    void colour(int x, int y, unsigned rgb[3]) const;

  private:
    unsigned field(int i) const;
    std::vector<unsigned char> file_;
};
