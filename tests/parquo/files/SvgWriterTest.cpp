/*
 * Checks the SVG drawing of a strip layout and the colour chosen for each piece type. `layoutOf`
 * turns hand-placed rectangles into a `GraphicsStruct`, and `layoutSvg` renders it as a string.
 * `parse` loads the string with pugixml. `pieceRects`, `numbersOf` and `viewBoxOf` pull out the
 * coordinates the tests compare with layouts worked out by hand. `writeLayoutSvg` is checked for
 * how it replaces a file on disk and for the path it names when it cannot write.
 */
#include "parquo/files/SvgWriter.h"

#include "parquo/files/PieceColours.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <sstream>

namespace parquo {
namespace {

using evo::test::contentsOf;
using evo::test::TemporaryFolder;

using parquo_graphics::GraphicsStruct;
using parquo_graphics::GraphicsStructP;
using parquo_graphics::Polygon;

// A placed piece: lower-left cell (x0, y0), w x h cells, type `id`.
struct Placed {
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t w;
    std::int32_t h;
    // Defaults to type 1, so cases that do not care about colour all share the first colour.
    std::int32_t id = 1;
};

GraphicsStructP layoutOf(std::int32_t stripWidth, std::int32_t usedHeight, const std::vector<Placed>& pieces)
{
    auto layout = std::make_shared<GraphicsStruct>();
    layout->width = stripWidth;
    layout->height = usedHeight;
    for (const Placed& p : pieces) {
        Polygon piece;
        // Corners name the first and last cell, inclusive: a 5 x 2 piece at (0, 0) gives (0,0),
        // (4,0), (4,1), (0,1). Width and height are given separately as cell counts.
        piece.points = {{p.x0, p.y0}, {p.x0 + p.w - 1, p.y0}, {p.x0 + p.w - 1, p.y0 + p.h - 1}, {p.x0, p.y0 + p.h - 1}};
        piece.width = p.w;
        piece.height = p.h;
        piece.area = p.w * p.h;
        piece.id = p.id;
        layout->polygons.push_back(piece);
    }
    return layout;
}

std::unique_ptr<pugi::xml_document> parse(const std::string& svg)
{
    auto document = std::make_unique<pugi::xml_document>();
    // A failed parse records a test failure but still returns the document, so later lookups find
    // nothing instead of crashing.
    const pugi::xml_parse_result result = document->load_string(svg.c_str());
    EXPECT_TRUE(result) << result.description() << " at offset " << result.offset << " of\n" << svg;
    return document;
}

// The attributes of one drawn piece; values are read with `as_llong`, so only the integer part of
// any attribute is kept.
struct Rect {
    std::int64_t x;
    std::int64_t y;
    std::int64_t width;
    std::int64_t height;
    std::string fill;

    // Lets `EXPECT_EQ` compare whole vectors of rectangles.
    friend bool operator==(const Rect& a, const Rect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.fill == b.fill;
    }
    // Lets the test framework print a rectangle when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const Rect& r)
    {
        return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ", " << r.fill << ")";
    }
};

std::vector<Rect> pieceRects(const pugi::xml_document& document)
{
    std::vector<Rect> rects;
    // Only `rect` children of the pieces group directly under the root `svg`, in document order,
    // which the cases expect to follow the polygon order.
    for (const pugi::xpath_node& node : document.select_nodes("/svg/g[@class='pieces']/rect")) {
        const pugi::xml_node rect = node.node();
        rects.push_back({rect.attribute("x").as_llong(), rect.attribute("y").as_llong(),
                         rect.attribute("width").as_llong(), rect.attribute("height").as_llong(),
                         rect.attribute("fill").value()});
    }
    return rects;
}

std::vector<std::int64_t> numbersOf(std::string text)
{
    // Commas become spaces so that "x,y" point pairs and space-separated lists such as `viewBox`
    // split the same way.
    for (char& c : text)
        if (c == ',')
            c = ' ';
    std::istringstream in(text);
    std::vector<std::int64_t> numbers;
    for (std::string word; in >> word;) {
        std::size_t end = 0;
        // `std::stoll` throws on a word that does not start with a number; `end` catches partial
        // reads, as "3.5" stops at 1 of 3 characters.
        numbers.push_back(std::stoll(word, &end));
        EXPECT_EQ(end, word.size()) << "not a whole number: " << word;
    }
    return numbers;
}

struct ViewBox {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};

ViewBox viewBoxOf(const pugi::xml_document& document)
{
    // The SVG `viewBox` holds min-x, min-y, width and height; they are turned into the four edges.
    const std::vector<std::int64_t> box = numbersOf(document.child("svg").attribute("viewBox").value());
    EXPECT_EQ(box.size(), 4u);
    // A malformed box answers all zeros so callers never index past the numbers found.
    if (box.size() != 4)
        return {};
    return {box[0], box[1], box[0] + box[2], box[1] + box[3]};
}

struct PlacementCase {
    const char* name;
    std::int32_t stripWidth;
    std::int32_t usedHeight;
    std::vector<Placed> pieces;
    std::vector<Rect> rects;
};

// Layouts worked out by hand; the picture's y runs down from the used height.
TEST(SvgWriter, DrawsEachPieceOnItsCellsWithTheStripBottomAtTheBottom)
{
    // Picture y is the used height minus the top of the piece: the top piece at y0 = 3, h = 1 with
    // used height 4 gives 4 − 4 = 0. The tall piece gives 4 − 3 = 1, and the floating piece gives
    // 9 − (2 + 3) = 4.
    const std::vector<PlacementCase> cases{
        {"two 5 x 2 pieces side by side at the bottom", 10, 2, {{0, 0, 5, 2}, {5, 0, 5, 2}},
         {{0, 0, 5, 2, "#1ac500"}, {5, 0, 5, 2, "#1ac500"}}},
        {"a low, a tall and a top piece", 5, 4, {{0, 0, 2, 1}, {2, 0, 2, 3}, {0, 3, 5, 1}},
         {{0, 3, 2, 1, "#1ac500"}, {2, 1, 2, 3, "#1ac500"}, {0, 0, 5, 1, "#1ac500"}}},
        {"a piece floating below the used height", 8, 9, {{3, 2, 4, 3}}, {{3, 4, 4, 3, "#1ac500"}}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = parse(layoutSvg(layoutOf(c.stripWidth, c.usedHeight, c.pieces), "t"));
        EXPECT_EQ(pieceRects(*document), c.rects);
    }
}

TEST(SvgWriter, FillsPiecesByTypeNumberAndOutlinesThemInOnePen)
{
    // Types 1, 14, 15 and 2: the ends of the table, one type past it, and a second table entry.
    const auto document = parse(layoutSvg(
        layoutOf(4, 1, {{0, 0, 1, 1, 1}, {1, 0, 1, 1, 14}, {2, 0, 1, 1, 15}, {3, 0, 1, 1, 2}}), "t"));

    const std::vector<Rect> rects = pieceRects(*document);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0].fill, "#1ac500");
    EXPECT_EQ(rects[1].fill, "#7092be");
    EXPECT_EQ(rects[2].fill, pieceColour(15));
    // Type 15 lies past the fourteen table entries and gets its own colour rather than the first
    // type's.
    EXPECT_NE(rects[2].fill, rects[0].fill);
    EXPECT_EQ(rects[3].fill, "#539e47");
    EXPECT_STREQ(document->select_node("/svg/g[@class='pieces']").node().attribute("stroke").value(), "#d4d4d4");
}

TEST(PieceColours, TakeTheTableForTheFirstFourteenTypesAndTheFirstForLowerTypes)
{
    // Type numbers at or below zero, down to the lowest 32-bit value, all take the first colour.
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {1, "#1ac500"},
        {14, "#7092be"},
        {0, "#1ac500"},
        {-1, "#1ac500"},
        {std::numeric_limits<std::int32_t>::min(), "#1ac500"},
    };
    for (const auto& [typeNumber, colour] : cases) {
        SCOPED_TRACE(typeNumber);
        EXPECT_EQ(pieceColour(typeNumber), colour);
    }
}

// Types beyond the fourteenth once took the colours of the first fourteen again, so that
// two types side by side could look like one piece.
TEST(PieceColours, GiveEveryTypeUpToAThousandAColourOfItsOwn)
{
    std::set<std::string> colours;
    for (std::int32_t typeNumber = 1; typeNumber <= 1000; ++typeNumber) {
        const std::string colour = pieceColour(typeNumber);
        EXPECT_EQ(colour.size(), 7u);
        EXPECT_EQ(colour.front(), '#');
        // `insert` answers false in `second` when the colour is already in the set, which marks a
        // repeat.
        EXPECT_TRUE(colours.insert(colour).second) << "type " << typeNumber << " repeats " << colour;
    }
    // Even the highest type number yields a "#" and six digits.
    EXPECT_EQ(pieceColour(std::numeric_limits<std::int32_t>::max()).size(), 7u);
}

TEST(SvgWriter, DrawsTheStripOutlineItsRightEdgeAndTheUsedHeight)
{
    const auto document = parse(layoutSvg(layoutOf(10, 4, {{0, 0, 3, 4}}), "t"));
    const pugi::xml_node svg = document->child("svg");

    const pugi::xml_node edge = svg.find_child_by_attribute("line", "class", "strip-edge");
    // The coordinates are joined and passed through `numbersOf`, which also checks that each is a
    // whole number: the edge runs at x = 10 from y = 0 to y = 4.
    EXPECT_EQ(numbersOf(std::string(edge.attribute("x1").value()) + ' ' + edge.attribute("y1").value() + ' '
                        + edge.attribute("x2").value() + ' ' + edge.attribute("y2").value()),
              (std::vector<std::int64_t>{10, 0, 10, 4}));
    EXPECT_STREQ(edge.attribute("stroke").value(), "#c56c00");
    // Drawn over the pieces, as the window draws it.
    EXPECT_EQ(std::string(edge.previous_sibling().name()), "g");

    const pugi::xml_node used = svg.find_child_by_attribute("line", "class", "used-height");
    EXPECT_EQ(numbersOf(std::string(used.attribute("x1").value()) + ' ' + used.attribute("y1").value() + ' '
                        + used.attribute("x2").value() + ' ' + used.attribute("y2").value()),
              (std::vector<std::int64_t>{0, 0, 10, 0}));

    // Left edge down, bottom across, right edge up; the sides rise above the used height.
    const std::vector<std::int64_t> outline =
        numbersOf(svg.find_child_by_attribute("polyline", "class", "strip").attribute("points").value());
    ASSERT_EQ(outline.size(), 8u);
    EXPECT_EQ(outline[0], 0);
    // The outline starts above y = 0, so the strip's sides show above the used height.
    EXPECT_LT(outline[1], 0);
    EXPECT_EQ((std::vector<std::int64_t>(outline.begin() + 2, outline.begin() + 6)),
              (std::vector<std::int64_t>{0, 4, 10, 4}));
    EXPECT_EQ(outline[6], 10);
    EXPECT_EQ(outline[7], outline[1]);

    // The box leaves a margin beyond the strip on every side and reaches above the top of the
    // outline.
    const ViewBox box = viewBoxOf(*document);
    EXPECT_LT(box.left, 0);
    EXPECT_LT(box.top, outline[1]);
    EXPECT_GT(box.right, 10);
    EXPECT_GT(box.bottom, 4);
}

TEST(SvgWriter, WritesEveryCoordinateAsAWholeNumber)
{
    const auto document = parse(layoutSvg(layoutOf(7, 5, {{0, 0, 7, 2, 3}, {0, 2, 3, 3, 9}, {3, 2, 2, 1, 20}}),
                                          "a title long enough to widen the picture"));
    std::size_t checked = 0;
    // Every element in the document; for each coordinate attribute present, `numbersOf` fails on
    // any value that is not whole.
    for (const pugi::xpath_node& node : document->select_nodes("//*")) {
        for (const char* name : {"x", "y", "width", "height", "x1", "y1", "x2", "y2", "font-size", "viewBox", "points"}) {
            const pugi::xml_attribute attribute = node.node().attribute(name);
            if (!attribute)
                continue;
            SCOPED_TRACE(std::string(node.node().name()) + " " + name);
            EXPECT_FALSE(numbersOf(attribute.value()).empty());
            ++checked;
        }
    }
    // Guards against a loop that found no attributes and so checked nothing.
    EXPECT_GE(checked, 20u);
}

TEST(SvgWriter, PutsTheTitleInTheDocumentAndAboveTheStripEscaped)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"C1P1.txt: fitness 85, height 23", "C1P1.txt: fitness 85, height 23"},
        {"a&b<c>\"d\".txt: fitness 5, height 2", "a&b<c>\"d\".txt: fitness 5, height 2"},
        {"tab\tand\x01" "control", "tab and control"},
        {"", ""},
    };
    for (const auto& [title, shown] : cases) {
        SCOPED_TRACE(title);
        const auto document = parse(layoutSvg(layoutOf(10, 2, {{0, 0, 5, 2}}), title));
        // pugixml decodes entities, so matching the raw title proves "&", "<", ">" and quotes were
        // escaped well enough to parse back.
        EXPECT_EQ(document->child("svg").child("title").text().as_string(), shown);
        const pugi::xml_node text = document->child("svg").child("text");
        EXPECT_EQ(text.text().as_string(), shown);
        // A negative y puts the title above the strip, whose top is at 0.
        EXPECT_LT(text.attribute("y").as_llong(), 0) << "the title overlaps the strip";
    }
}

// Converters render an SVG at its width and height: a whole number of pixels per cell,
// about 1000 pixels along the longer side, and never less than one pixel per cell.
TEST(SvgWriter, SizesThePictureToAboutAThousandPixelsAcross)
{
    const struct {
        const char* name;
        std::int32_t stripWidth;
        std::int32_t usedHeight;
    } cases[] = {
        {"small and wide", 10, 3}, {"tall", 160, 240}, {"wider than a thousand cells", 1500, 10}, {"empty", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = parse(layoutSvg(layoutOf(c.stripWidth, c.usedHeight, {}), "t"));
        const ViewBox box = viewBoxOf(*document);
        const std::int64_t width = document->child("svg").attribute("width").as_llong();
        const std::int64_t height = document->child("svg").attribute("height").as_llong();
        const std::int64_t longer = std::max(box.right - box.left, box.bottom - box.top);
        // Pixels per cell come from the width divided by the box width: for a box 12 cells across,
        // 83 × 12 = 996 ≤ 1000 and 84 × 12 = 1008 > 1000, so 83.
        const std::int64_t pixelsPerCell = width / (box.right - box.left);
        EXPECT_EQ(width, pixelsPerCell * (box.right - box.left));
        EXPECT_EQ(height, pixelsPerCell * (box.bottom - box.top));
        EXPECT_GE(pixelsPerCell, 1);
        if (longer <= 1000) {
            EXPECT_LE(pixelsPerCell * longer, 1000);
            EXPECT_GT((pixelsPerCell + 1) * longer, 1000);
        } else {
            // Past a thousand cells the scale stays at one pixel per cell, so the picture grows
            // beyond 1000 pixels.
            EXPECT_EQ(pixelsPerCell, 1);
        }
    }
}

TEST(SvgWriter, DrawsALayoutWithoutPiecesAsAValidPicture)
{
    // A zero strip width too must give a box of positive size, thanks to the margins.
    for (const std::int32_t stripWidth : {10, 0}) {
        SCOPED_TRACE(stripWidth);
        const auto document = parse(layoutSvg(layoutOf(stripWidth, 0, {}), "empty.txt: fitness 0, height 0"));
        EXPECT_TRUE(pieceRects(*document).empty());
        EXPECT_TRUE(document->child("svg").find_child_by_attribute("polyline", "class", "strip"));
        const ViewBox box = viewBoxOf(*document);
        EXPECT_LT(box.left, box.right);
        EXPECT_LT(box.top, box.bottom);
    }
}

TEST(SvgWriter, KeepsTheDrawingOfFiveHundredPiecesSmall)
{
    std::vector<Placed> pieces;
    for (std::int32_t i = 0; i < 500; ++i)
        pieces.push_back({(i % 20) * 10, (i / 20) * 40, 10, 40, i});
    const std::string svg = layoutSvg(layoutOf(200, 1000, pieces), "C7P3.txt: fitness 97, height 1000");

    EXPECT_EQ(pieceRects(*parse(svg)).size(), 500u);
    // 40000 bytes allows about 80 bytes per piece on average.
    EXPECT_LT(svg.size(), 40000u);
}



// Each piece of a named type carries its type's name in its middle, escaped, as large as
// fits the piece; pieces of types without a name carry none, and a drawing without names
// has no names at all.
TEST(SvgWriter, NamesEachPieceOfANamedTypeInItsMiddle)
{
    const GraphicsStructP layout = layoutOf(40, 10, {{0, 0, 20, 10, 1}, {20, 0, 10, 4, 2}, {30, 0, 10, 4, 1}});
    // Type 2 has no name, so its piece gets no label; the name for type 3 has no piece and draws
    // nothing.
    const auto document = parse(layoutSvg(layout, "t", {{1, "Side & <top>"}, {3, "unused"}}));
    struct Label {
        std::int64_t x;
        std::int64_t y;
        std::int64_t fontSize;
        std::string text;
        std::string fill;
        bool operator==(const Label& other) const
        {
            return x == other.x && y == other.y && fontSize == other.fontSize && text == other.text
                   && fill == other.fill;
        }
    };
    std::vector<Label> labels;
    for (const pugi::xpath_node& node : document->select_nodes("/svg/g[@class='names']/text")) {
        const pugi::xml_node text = node.node();
        labels.push_back({text.attribute("x").as_llong(), text.attribute("y").as_llong(),
                          text.attribute("font-size").as_llong(), text.text().as_string(),
                          text.attribute("fill").value()});
    }
    // 12 characters: a glyph of 2/3 of the font size lets a 20 cells wide piece hold font
    // size 2, a 10 cells wide one size 1; the first piece's half height would allow 5.
    const std::vector<Label> expected{{10, 5, 2, "Side & <top>", "#ffffff"}, {35, 8, 1, "Side & <top>", "#ffffff"}};
    // Label centres traced: the first piece spans x 0 to 20 and picture y 0 to 10, so (10, 5); the
    // third spans x 30 to 40 and picture y 6 to 10, so (35, 8). `Label` has no printer, so vectors
    // are compared inside `EXPECT_TRUE`.
    EXPECT_TRUE(labels == expected);

    // Without a names map, the drawing has no names group at all.
    EXPECT_EQ(layoutSvg(layout, "t").find("class=\"names\""), std::string::npos);
}

TEST(SvgWriter, ReplacesTheFileWholeAndLeavesNothingElseBehind)
{
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path / "line_1.svg";
    const GraphicsStructP layout = layoutOf(10, 2, {{0, 0, 5, 2}});

    // The first title is longer, so a file that was overwritten without being emptied would keep a
    // tail of the first drawing.
    writeLayoutSvg(path, layout, "a much longer first title than the second");
    writeLayoutSvg(path, layout, "second");

    EXPECT_EQ(contentsOf(path), layoutSvg(layout, "second"));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        files.push_back(entry.path());
    // The folder must hold only the drawing, with no other file left beside it.
    EXPECT_EQ(files, std::vector<std::filesystem::path>{path});
}

TEST(SvgWriter, NamesThePathItCannotWrite)
{
    const TemporaryFolder folder;
    const std::filesystem::path regularFile = folder.path / "plain";
    std::ofstream(regularFile) << "not a folder";
    const std::filesystem::path path = regularFile / "line_1.svg";

    try {
        writeLayoutSvg(path, layoutOf(10, 2, {{0, 0, 5, 2}}), "t");
        ADD_FAILURE() << "wrote under a regular file";
    } catch (const SvgWriteError& error) {
        // The system's reason follows the path and message in parentheses.
        EXPECT_EQ(std::string(error.what()), path.string() + ": cannot write the drawing (Not a directory)");
    }
}

}  // namespace
}  // namespace parquo
