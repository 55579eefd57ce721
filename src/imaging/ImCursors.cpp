// The hand and drag cursors of the imaging library, installed at start-up under crImHand and crImDrag.
#include "imaging/ImCursors.h"

#include "framework/Bitmap.h"
#include "framework/CursorTable.h"

#include <array>

namespace {

// 32 x 32, one bit per pixel plus see-through: '#' black, 'o' white, '.' nothing.
using TCursorArt = std::array<const char*, 32>;

// clang-format off
constexpr TCursorArt HandArt = {
    "................................",
    "................................",
    ".....##.........................",
    "....#oo#........................",
    "....#oo#........................",
    "....#oo#........................",
    "....#oo#........................",
    "....#oo###......................",
    "....#oo#oo###...................",
    "....#oo#oo#oo##.................",
    "....#oo#oo#oo#o#................",
    "##..#oo#oo#oo#oo#...............",
    "#o#.#oooooooooooo#..............",
    "#oo##ooooooooooooo#.............",
    ".#oo#ooooooooooooo#.............",
    "..#oooooooooooooo#..............",
    "..#oooooooooooooo#..............",
    "...#ooooooooooooo#..............",
    "...#oooooooooooo#...............",
    "....#ooooooooooo#...............",
    "....#oooooooooo#................",
    ".....#ooooooooo#................",
    ".....#ooooooooo#................",
    ".....###########................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................"};

// Rows and columns 0 to 14 stay empty, so the arrow's tip at column 15, row 15 lies near the
// middle of the picture. Each string must hold 32 characters: Install reads them by position, and
// the compiler does not check their length.
constexpr TCursorArt DragArt = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "...............#................",
    "...............##...............",
    "...............#o#..............",
    "...............#oo#.............",
    "...............#ooo#............",
    "...............#oooo#...........",
    "...............#ooooo#..........",
    "...............#oooooo#.........",
    "...............#ooo#####........",
    "...............#oo#.............",
    "...............#o#.#########....",
    "...............##..#ooooooo#....",
    "...............#...#ooooooo#....",
    "...................#ooooooo#....",
    "...................#########....",
    "................................",
    "................................"};
// clang-format on

void Install(TCursor Id, const TCursorArt& Art, TPoint HotSpot) {
    TBitmap Picture;
    Picture.SetSize(32, 32);
    // Y picks the string and X the character in it, so HandArt[2][5], a '#', becomes a black pixel
    // at x 5, y 2. Any character other than '#' and 'o' turns fuchsia and so see-through.
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X)
            Picture.Canvas()->SetPixels(X, Y,
                                        Art[size_t(Y)][X] == '#'   ? clBlack
                                        : Art[size_t(Y)][X] == 'o' ? clWhite
                                                                   : clFuchsia);
    // Fuchsia can be the key because the visible art uses only black and white, so no drawn pixel
    // is lost to it.
    Picture.SetTransparentColor(clFuchsia);
    Picture.SetTransparent(true);
    DefineScreenCursor(Id, &Picture, HotSpot);
}

} // namespace

// The body is empty on purpose of linking: a reference to this name makes a linker take this
// object file from a static library, and Registration below comes with it.
extern "C" void KvImagingCursors() {}

namespace {

// The constructor runs during static initialisation, whose order between source files is not
// fixed. The art is constexpr and therefore ready by then; anything else Install uses must work
// that early too.
const struct TCursorRegistration {
    TCursorRegistration() {
        // The hot spot is a white pixel in the palm, below the raised finger, not the fingertip.
        Install(crImHand, HandArt, TPoint{6, 16});
        // Column 15 is the arrow's left edge, and row 16 is one below its tip.
        Install(crImDrag, DragArt, TPoint{15, 16});
    }
} Registration;

} // namespace
