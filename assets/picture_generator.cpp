// Writes the program's pictures from their pixel maps.
//
//   zelquor_picture_generator <pixel map> <output.ico | output.cur | output.png>
//
// A pixel map is a text file: lines starting with '#' are comments, an
// optional line "hotspot X Y" gives a cursor's hot spot, and every other line
// is one row of pixels, top row first, one character per pixel: a letter of
// the 16-colour palette below or '.' for transparent.
//
// .ico and .cur are written as one 4-bit image with the standard palette and
// a 1-bit mask; .png as 8-bit RGBA (for desktop icon themes).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PaletteEntry {
    char letter;
    std::uint8_t r, g, b;
};

// The standard 16-colour palette, in index order.
constexpr std::array<PaletteEntry, 16> kPalette{{
    {'k', 0, 0, 0},        // black
    {'m', 128, 0, 0},      // maroon
    {'g', 0, 128, 0},      // green
    {'o', 128, 128, 0},    // olive
    {'n', 0, 0, 128},      // navy
    {'p', 128, 0, 128},    // purple
    {'t', 0, 128, 128},    // teal
    {'s', 192, 192, 192},  // silver
    {'d', 128, 128, 128},  // grey
    {'r', 255, 0, 0},      // red
    {'l', 0, 255, 0},      // lime
    {'y', 255, 255, 0},    // yellow
    {'b', 0, 0, 255},      // blue
    {'f', 255, 0, 255},    // fuchsia
    {'c', 0, 255, 255},    // aqua
    {'w', 255, 255, 255},  // white
}};

constexpr int kTransparent = -1;
constexpr int kMaxSide = 256;

struct PixelMap {
    int width = 0;
    int height = 0;
    int hotSpotX = 0;
    int hotSpotY = 0;
    std::vector<int> pixels;  // palette index or kTransparent, top row first

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "zelquor_picture_generator: " << message << '\n';
    std::exit(1);
}

int paletteIndex(char c) {
    if (c == '.') return kTransparent;
    for (std::size_t i = 0; i < kPalette.size(); ++i)
        if (kPalette[i].letter == c) return static_cast<int>(i);
    return -2;
}

PixelMap readPixelMap(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path);
    PixelMap map;
    std::string line;
    int lineNumber = 0;
    bool hasHotSpot = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("hotspot", 0) == 0) {
            std::istringstream fields(line.substr(7));
            if (!(fields >> map.hotSpotX >> map.hotSpotY)) fail(where + "expected \"hotspot X Y\"");
            hasHotSpot = true;
            continue;
        }
        if (map.height == 0) map.width = static_cast<int>(line.size());
        if (static_cast<int>(line.size()) != map.width) fail(where + "rows differ in length");
        for (char c : line) {
            const int index = paletteIndex(c);
            if (index == -2) fail(where + "'" + std::string(1, c) + "' is not a palette letter");
            map.pixels.push_back(index);
        }
        ++map.height;
    }
    if (map.width < 1 || map.height < 1 || map.width > kMaxSide || map.height > kMaxSide)
        fail(path + ": a picture is 1 to 256 pixels on each side");
    if (hasHotSpot && (map.hotSpotX < 0 || map.hotSpotY < 0 || map.hotSpotX >= map.width || map.hotSpotY >= map.height))
        fail(path + ": the hot spot lies outside the picture");
    return map;
}

class ByteWriter {
public:
    void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16le(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32le(std::uint32_t v) {
        u16le(v & 0xFFFF);
        u16le(v >> 16);
    }
    void u32be(std::uint32_t v) {
        u8(v >> 24);
        u8((v >> 16) & 0xFF);
        u8((v >> 8) & 0xFF);
        u8(v & 0xFF);
    }
    void append(const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

    std::vector<std::uint8_t> bytes;
};

// One image of an .ico or .cur: BITMAPINFOHEADER, palette, colour rows and
// mask rows, both bottom-up. Transparent pixels are black with the mask bit set.
std::vector<std::uint8_t> iconImage(const PixelMap& map) {
    const int colourStride = ((map.width * 4 + 31) / 32) * 4;
    const int maskStride = ((map.width + 31) / 32) * 4;
    ByteWriter out;
    out.u32le(40);  // header size
    out.u32le(map.width);
    out.u32le(map.height * 2);  // colour rows and mask rows
    out.u16le(1);               // planes
    out.u16le(4);               // bits per pixel
    out.u32le(0);               // uncompressed
    out.u32le((colourStride + maskStride) * map.height);
    out.u32le(0);  // horizontal resolution
    out.u32le(0);  // vertical resolution
    out.u32le(0);  // colours used: all 16
    out.u32le(0);  // important colours: all
    for (const PaletteEntry& e : kPalette) {
        out.u8(e.b);
        out.u8(e.g);
        out.u8(e.r);
        out.u8(0);
    }
    for (int y = map.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(colourStride), 0);
        for (int x = 0; x < map.width; ++x) {
            const int index = map.at(x, y);
            if (index == kTransparent) continue;
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.append(row);
    }
    for (int y = map.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < map.width; ++x)
            if (map.at(x, y) == kTransparent)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.append(row);
    }
    return out.bytes;
}

// type 1 is an icon, type 2 a cursor; a cursor's directory entry holds the
// hot spot where an icon's holds planes and bit count.
std::vector<std::uint8_t> iconFile(const PixelMap& map, bool cursor) {
    const std::vector<std::uint8_t> image = iconImage(map);
    ByteWriter out;
    out.u16le(0);
    out.u16le(cursor ? 2 : 1);
    out.u16le(1);  // one image
    out.u8(map.width == 256 ? 0 : map.width);
    out.u8(map.height == 256 ? 0 : map.height);
    out.u8(16);  // colours in the palette
    out.u8(0);
    out.u16le(cursor ? map.hotSpotX : 1);
    out.u16le(cursor ? map.hotSpotY : 4);
    out.u32le(static_cast<std::uint32_t>(image.size()));
    out.u32le(6 + 16);  // the image follows the one entry
    out.append(image);
    return out.bytes;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void pngChunk(ByteWriter& out, const char* type, const std::vector<std::uint8_t>& data) {
    out.u32be(static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.append(typed);
    out.u32be(crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks: an icon is small
// enough that compression would buy nothing worth a dependency.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
    ByteWriter out;
    out.u8(0x78);
    out.u8(0x01);
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        out.u8(last ? 1 : 0);
        out.u16le(static_cast<unsigned>(n));
        out.u16le(static_cast<unsigned>(~n & 0xFFFF));
        out.bytes.insert(out.bytes.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                         raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    out.u32be((b << 16) | a);
    return out.bytes;
}

std::vector<std::uint8_t> pngFile(const PixelMap& map) {
    ByteWriter out;
    for (std::uint8_t byte : {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}) out.u8(byte);
    ByteWriter header;
    header.u32be(map.width);
    header.u32be(map.height);
    header.u8(8);  // bits per channel
    header.u8(6);  // RGBA
    header.u8(0);
    header.u8(0);
    header.u8(0);
    pngChunk(out, "IHDR", header.bytes);
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < map.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < map.width; ++x) {
            const int index = map.at(x, y);
            if (index == kTransparent) {
                raw.insert(raw.end(), {0, 0, 0, 0});
            } else {
                const PaletteEntry& e = kPalette[static_cast<std::size_t>(index)];
                raw.insert(raw.end(), {e.r, e.g, e.b, 255});
            }
        }
    }
    pngChunk(out, "IDAT", zlibStored(raw));
    pngChunk(out, "IEND", {});
    return out.bytes;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: zelquor_picture_generator <pixel map> <output.ico|.cur|.png>");
    const PixelMap map = readPixelMap(argv[1]);
    const std::string output = argv[2];
    std::vector<std::uint8_t> bytes;
    if (endsWith(output, ".ico"))
        bytes = iconFile(map, false);
    else if (endsWith(output, ".cur"))
        bytes = iconFile(map, true);
    else if (endsWith(output, ".png"))
        bytes = pngFile(map);
    else
        fail("the output must end in .ico, .cur or .png");
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) fail("cannot write " + output);
    return 0;
}
