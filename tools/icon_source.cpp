// Writes the pictures of an icon file (.ico, as icotool makes it: 32-bit
// bitmaps with alpha) as C++ source, for a window icon built into the game:
// for each picture no larger than MAX pixels a side, its width, its height,
// then its pixels row by row from the top, each 0xAARRGGBB, all in one array
// `windowIcon` of `windowIconLength` numbers (the layout of X's _NET_WM_ICON).
//
//   icon_source ICON.ico MAX OUT.cpp
//   icon_source ICON.ico MAX -      the same numbers, in decimal and comma
//                                   separated as xprop prints _NET_WM_ICON
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

uint32_t little(const std::vector<unsigned char>& file, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | file.at(at + i);
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_source ICON.ico MAX OUT.cpp|-\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const uint32_t largest = static_cast<uint32_t>(std::atoi(argv[2]));
    std::vector<uint32_t> icon;
    try {
        const uint32_t count = little(file, 4, 2);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t entry = 6 + 16 * size_t{i};
            const uint32_t offset = little(file, entry + 12, 4);
            // The bitmap's own header: its height counts the mask's rows too.
            const uint32_t width = little(file, offset + 4, 4);
            const uint32_t height = little(file, offset + 8, 4) / 2;
            if (little(file, offset, 4) != 40 || little(file, offset + 14, 2) != 32) {
                std::fprintf(stderr, "icon_source: picture %u is no 32-bit bitmap\n", i + 1);
                return 1;
            }
            if (width > largest || height > largest) {
                continue;
            }
            icon.push_back(width);
            icon.push_back(height);
            const size_t pixels = offset + 40;
            for (uint32_t row = 0; row < height; ++row) {
                const size_t bottomUp = pixels + 4 * size_t{width} * (height - 1 - row);
                for (uint32_t x = 0; x < width; ++x) {
                    icon.push_back(little(file, bottomUp + 4 * size_t{x}, 4)); // B G R A
                }
            }
        }
    } catch (const std::out_of_range&) {
        std::fprintf(stderr, "icon_source: %s is cut short\n", argv[1]);
        return 1;
    }
    if (icon.empty()) {
        std::fprintf(stderr, "icon_source: no picture of %u pixels or fewer in %s\n", largest,
                     argv[1]);
        return 1;
    }
    if (std::string(argv[3]) == "-") {
        for (size_t i = 0; i < icon.size(); ++i) {
            std::printf("%s%u", i == 0 ? "" : ", ", static_cast<unsigned>(icon[i]));
        }
        std::printf("\n");
        return 0;
    }
    std::FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    std::fprintf(out, "// Made by tools/icon_source from the game's icon; not to be edited.\n"
                      "#include <cstddef>\n#include <cstdint>\n\n"
                      "extern const uint32_t windowIcon[];\nextern const size_t windowIconLength;\n"
                      "const uint32_t windowIcon[] = {\n");
    for (size_t i = 0; i < icon.size(); ++i) {
        std::fprintf(out, "0x%08x,%s", static_cast<unsigned>(icon[i]), i % 8 == 7 ? "\n" : "");
    }
    std::fprintf(out, "};\nconst size_t windowIconLength = %zu;\n", icon.size());
    return std::fclose(out) == 0 ? 0 : 1;
}
