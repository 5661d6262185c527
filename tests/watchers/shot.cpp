#include "tests/watchers/shot.h"

#include "tests/watchers/xwindow.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// The header's fields, by their place in it (each a big-endian 32-bit word).
enum Field {
    HeaderSize = 0,
    Format = 2,
    Width = 4,
    Height = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
};

constexpr unsigned zPixmapFormat = 2, leastSignificantFirst = 0, colourEntryBytes = 12;

} // namespace

bool Shot::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (file_.size() < 100) {
        std::fprintf(stderr, "%s is not an xwd file\n", path.c_str());
        return false;
    }
    if (field(Format) != zPixmapFormat ||
        (field(BitsPerPixel) != 32 && field(BitsPerPixel) != 24)) {
        std::fprintf(stderr, "%s: unsupported xwd layout\n", path.c_str());
        return false;
    }
    const size_t end = field(HeaderSize) + size_t{field(ColourCount)} * colourEntryBytes +
                       size_t{field(BytesPerLine)} * field(Height);
    if (end > file_.size()) {
        std::fprintf(stderr, "%s is truncated\n", path.c_str());
        return false;
    }
    return true;
}

int Shot::width() const {
    return static_cast<int>(field(Width));
}

int Shot::height() const {
    return static_cast<int>(field(Height));
}

bool Shot::contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void Shot::colour(int x, int y, unsigned rgb[3]) const {
    const unsigned bytes = field(BitsPerPixel) / 8;
    const size_t offset = field(HeaderSize) + size_t{field(ColourCount)} * colourEntryBytes +
                          size_t{field(BytesPerLine)} * y + size_t{bytes} * x;
    unsigned long value = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        const unsigned long byte = file_[offset + i];
        value |= field(ByteOrder) == leastSignificantFirst ? byte << (8 * i)
                                                           : byte << (8 * (bytes - 1 - i));
    }
    rgb[0] = channel(value, field(RedMask));
    rgb[1] = channel(value, field(GreenMask));
    rgb[2] = channel(value, field(BlueMask));
}

unsigned Shot::field(int i) const {
    const unsigned char* p = &file_[4 * i];
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
