#include "parquo/files/ProblemReader.h"

#include "evo/core/InputFile.h"
#include "parquo/files/TextNumbers.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

namespace parquo {

namespace {

using parquo_graphics::Polygon;

constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// The file as lines (a CR before the LF is dropped), with a position inside them.
// Lines are numbered from 1 in messages.
class TextCursor {
public:
    TextCursor(const std::string& content, std::string name) : fileName(std::move(name))
    {
        std::istringstream in(content);
        std::string text;
        while (std::getline(in, text)) {
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            lines.push_back(std::move(text));
        }
    }

    [[noreturn]] void fail(std::size_t lineIndex, const std::string& what) const
    {
        throw ProblemFileError(fileName + ":" + std::to_string(lineIndex + 1) + ": " + what);
    }

    [[noreturn]] void failWholeFile(const std::string& what) const
    {
        throw ProblemFileError(fileName + ": " + what);
    }

    // The index of the first line from `from` on that contains `word`.
    std::optional<std::size_t> findLine(const std::string& word, std::size_t from) const
    {
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].find(word) != std::string::npos)
                return i;
        }
        return std::nullopt;
    }

    const std::string& lineText(std::size_t index) const { return lines[index]; }

    // Puts the position at the start of line `index`.
    void moveTo(std::size_t index)
    {
        line = index;
        column = 0;
    }

    // Puts the position at column `at` of the current line.
    void skipTo(std::size_t at) { column = at; }

    std::size_t currentLine() const { return line; }
    std::size_t currentColumn() const { return column; }

    // Skips blanks and line ends; false at the end of the file.
    bool skipWhiteSpace()
    {
        while (line < lines.size()) {
            const std::string& text = lines[line];
            while (column < text.size() && isBlank(text[column]))
                ++column;
            if (column < text.size())
                return true;
            ++line;
            column = 0;
        }
        return false;
    }

    // Reads an integer that fills its word at the position, skipping blanks but not line
    // ends. Without one there the position stays and nothing is returned.
    std::optional<std::int32_t> readIntegerInLine()
    {
        std::size_t pos = column;
        std::optional<std::int32_t> value = parseInteger(line, pos);
        if (value)
            column = pos;
        return value;
    }

    char takeChar() { return lines[line][column++]; }

    // Reads an integer that fills its word from `lines[lineIndex]` at `pos`, after blanks;
    // moves `pos` past it. Without one there, returns nothing; a number beyond 32 bits is
    // an error.
    std::optional<std::int32_t> parseInteger(std::size_t lineIndex, std::size_t& pos) const
    {
        const std::size_t start = pos;
        const IntegerRead read = readWholeInteger(lines[lineIndex], pos);
        if (read.status == IntegerRead::Status::OutOfRange)
            fail(lineIndex, "the number " + quotedWordAt(lines[lineIndex], start) + " is out of range");
        if (read.status == IntegerRead::Status::NoDigits)
            return std::nullopt;
        return read.value;
    }

private:
    std::string fileName;
    std::vector<std::string> lines;
    std::size_t line = 0;
    std::size_t column = 0;
};

// Refuses a second number right after the value `what` of a header line: "size: 10 20"
// does not say which is meant. Words may follow the value.
void refuseSecondNumber(const TextCursor& cursor, std::size_t lineIndex, std::size_t pos, const std::string& what)
{
    const std::string& text = cursor.lineText(lineIndex);
    std::size_t next = pos;
    if (readWholeInteger(text, next).status != IntegerRead::Status::NoDigits)
        cursor.fail(lineIndex, "the " + what + " must be one number, found another after it, " + quotedWordAt(text, pos));
}

// What makes `content` no text the reader can take, when something does: UTF-16 (with or
// without its byte order mark, which shows as a zero byte beside every ASCII letter) or
// lines that end in CR alone.
std::optional<std::string> unreadableText(const std::string& content)
{
    if (looksLikeUtf16(content))
        return std::string("the file is UTF-16 text; a problem file must be plain text (ASCII or UTF-8)");
    if (content.find('\n') == std::string::npos && content.find('\r') != std::string::npos)
        return std::string("the lines end in a CR alone (old Mac text); a problem file's lines must end in LF or CR LF");
    return std::nullopt;
}

// One piece type as its record gives it, before its copies are expanded.
struct PieceRecord {
    Polygon piece;
    std::int32_t quantity = 0;
    // What may follow the quantity on its line: "fixed" (the type may not turn) and a
    // name in double quotes.
    bool fixed = false;
    std::optional<std::string> name;
    std::size_t line = 0;
};

// Reads what may stand between a record's quantity and its lists, on the quantity's line:
// the word "fixed" and a name in double quotes (two double quotes stand for one), in
// either order.
void readRecordAttributes(TextCursor& cursor, const std::string& recordName, PieceRecord& record)
{
    const std::size_t line = cursor.currentLine();
    const std::string& text = cursor.lineText(line);
    std::size_t pos = cursor.currentColumn();
    for (;;) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (pos < text.size() && text[pos] == '"') {
            if (record.name)
                cursor.fail(line, recordName + " has two names");
            std::string name;
            std::size_t at = pos + 1;
            for (;;) {
                if (at >= text.size())
                    cursor.fail(line, recordName + ": its name has no closing double quote");
                if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                    name += '"';
                    at += 2;
                } else if (text[at] == '"') {
                    ++at;
                    break;
                } else {
                    if (static_cast<unsigned char>(text[at]) < ' ' || text[at] == 0x7f)
                        cursor.fail(line, recordName + ": its name holds a control character");
                    name += text[at++];
                }
            }
            if (name.size() > MaxNameLength)
                cursor.fail(line, recordName + ": its name must be at most " + std::to_string(MaxNameLength)
                                      + " bytes long, found " + std::to_string(name.size()));
            record.name = std::move(name);
            pos = at;
            continue;
        }
        if (text.compare(pos, 5, "fixed") == 0 && (pos + 5 == text.size() || isBlank(text[pos + 5]))) {
            record.fixed = true;
            pos += 5;
            continue;
        }
        break;
    }
    cursor.moveTo(line);
    cursor.skipTo(pos);
}

std::int32_t readPieceCount(const TextCursor& cursor, std::size_t sizeLine)
{
    const std::string& text = cursor.lineText(sizeLine);
    const std::size_t colon = text.find(':');
    std::size_t pos = colon == std::string::npos ? 0 : colon + 1;
    const std::size_t valueStart = pos;
    const std::optional<std::int32_t> count = cursor.parseInteger(sizeLine, pos);
    if (!count) {
        const std::string found = quotedWordAt(text, valueStart);
        if (colon == std::string::npos)
            cursor.fail(sizeLine, "the size line has no ':', so the piece count must begin it, found "
                                      + found);
        cursor.fail(sizeLine, "expected the piece count after ':' on the size line, found " + found);
    }
    if (*count < 0 || *count > MaxPieceCount)
        cursor.fail(sizeLine, "the piece count must be from 0 to " + std::to_string(MaxPieceCount)
                                  + ", found " + std::to_string(*count));
    refuseSecondNumber(cursor, sizeLine, pos, "piece count");
    return *count;
}

std::int32_t readStripWidth(const TextCursor& cursor, std::size_t widthLine)
{
    const std::string& text = cursor.lineText(widthLine);
    const std::size_t firstColon = text.find(':');
    const std::size_t secondColon =
        firstColon == std::string::npos ? std::string::npos : text.find(':', firstColon + 1);
    if (secondColon == std::string::npos) {
        const int colons = firstColon == std::string::npos ? 0 : 1;
        cursor.fail(widthLine, "the width line needs two ':' before the strip width, found "
                                   + std::to_string(colons));
    }
    std::size_t pos = secondColon + 1;
    const std::optional<std::int32_t> width = cursor.parseInteger(widthLine, pos);
    if (!width)
        cursor.fail(widthLine, "expected the strip width after the second ':', found "
                                   + quotedWordAt(text, secondColon + 1));
    if (*width < 1)
        cursor.fail(widthLine, "the strip width must be at least 1, found " + std::to_string(*width));
    refuseSecondNumber(cursor, widthLine, pos, "strip width");
    return *width;
}

// Reads the numbers of a coordinate list: the rest of the tag's line. Every word there
// must be a whole number; blanks before the line end are allowed.
std::vector<std::int32_t> readCoordinateList(TextCursor& cursor, char tag)
{
    const std::size_t listLine = cursor.currentLine();
    const std::string& text = cursor.lineText(listLine);
    std::size_t pos = cursor.currentColumn();
    std::vector<std::int32_t> values;
    for (;;) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
        if (pos == text.size())
            break;
        const std::size_t start = pos;
        const std::optional<std::int32_t> value = cursor.parseInteger(listLine, pos);
        if (!value || (pos < text.size() && !isBlank(text[pos])))
            cursor.fail(listLine, std::string("expected a whole number in the ") + tag
                                      + " list, found " + quotedWordAt(text, start));
        values.push_back(*value);
    }
    cursor.moveTo(listLine + 1);
    return values;
}

// Reads one record after its type number; the position stands after the y or x list.
PieceRecord readRecord(TextCursor& cursor, std::int32_t type, std::size_t recordLine)
{
    const std::string recordName = "the record of piece type " + std::to_string(type);
    if (!cursor.skipWhiteSpace())
        cursor.fail(recordLine, recordName + " has no quantity");
    const std::size_t quantityLine = cursor.currentLine();
    const std::optional<std::int32_t> quantity = cursor.readIntegerInLine();
    if (!quantity)
        cursor.fail(quantityLine, recordName + " has no quantity, found "
                                      + quotedWordAt(cursor.lineText(quantityLine), cursor.currentColumn()));
    if (*quantity < 0)
        cursor.fail(quantityLine, recordName + " has a negative quantity, " + std::to_string(*quantity));

    PieceRecord record;
    readRecordAttributes(cursor, recordName, record);

    std::optional<std::vector<std::int32_t>> xs;
    std::optional<std::vector<std::int32_t>> ys;
    for (int list = 0; list < 2; ++list) {
        if (!cursor.skipWhiteSpace())
            cursor.fail(recordLine, recordName + " ends before its x and y lists");
        const std::size_t tagLine = cursor.currentLine();
        const char tag = cursor.takeChar();
        if (tag != 'x' && tag != 'y')
            cursor.fail(tagLine, "expected the tag x or y of a coordinate list, found \""
                                     + std::string(1, tag) + "\"");
        std::optional<std::vector<std::int32_t>>& target = tag == 'x' ? xs : ys;
        if (target)
            cursor.fail(tagLine, recordName + " has two " + std::string(1, tag) + " lists");
        target = readCoordinateList(cursor, tag);
    }

    if (xs->size() != ys->size())
        cursor.fail(recordLine, recordName + ": the x list has " + std::to_string(xs->size())
                                    + " numbers but the y list has " + std::to_string(ys->size()));
    if (xs->size() < 4)
        cursor.fail(recordLine, recordName + ": a piece needs at least 4 vertices, found "
                                    + std::to_string(xs->size()));

    record.quantity = *quantity;
    record.line = recordLine;
    Polygon& piece = record.piece;
    piece.id = type;
    for (std::size_t k = 0; k < xs->size(); ++k)
        piece.points.push_back({(*xs)[k], (*ys)[k]});
    const std::int64_t width = std::int64_t{piece.points[1].x} + 1;
    const std::int64_t height = std::int64_t{piece.points[2].y} + 1;
    if (width < 1 || height < 1)
        cursor.fail(recordLine, recordName + ": a piece must be at least one cell wide and high, found "
                                    + std::to_string(width) + " x " + std::to_string(height));
    // The placement reads a piece's size from vertices 1 and 2 and its cells from vertices 0
    // and 2, so the four must be the corners of one rectangle from the cell (0, 0).
    const std::vector<Polygon::Point>& p = piece.points;
    if (p[0].x != 0 || p[0].y != 0 || p[1].y != 0 || p[2].x != p[1].x || p[3].x != 0 || p[3].y != p[2].y)
        cursor.fail(recordLine, recordName + ": the corners must be (0, 0), (w-1, 0), (w-1, h-1), (0, h-1) in this "
                                    "order, found (" + std::to_string(p[0].x) + ", " + std::to_string(p[0].y) + "), ("
                                    + std::to_string(p[1].x) + ", " + std::to_string(p[1].y) + "), ("
                                    + std::to_string(p[2].x) + ", " + std::to_string(p[2].y) + "), ("
                                    + std::to_string(p[3].x) + ", " + std::to_string(p[3].y) + ")");
    piece.width = static_cast<std::int32_t>(width);
    piece.height = static_cast<std::int32_t>(height);
    piece.area = width * height;
    return record;
}

}  // namespace

std::optional<std::string> unitRefusal(const std::string& unit)
{
    constexpr std::size_t MaxUnitLength = 16;
    const bool printable = std::all_of(unit.begin(), unit.end(), [](char c) {
        return static_cast<unsigned char>(c) > ' ' && c != 0x7f;
    });
    std::string shown = unit;
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, '?');
    if (unit.empty() || unit.size() > MaxUnitLength || !printable)
        return "the unit must be one word of 1 to 16 characters, found \"" + shown + "\"";
    // NOTE: the unit stands in the placements file's header, "x (mm)", which these would
    // split or end.
    if (unit.find_first_of(",;\"()") != std::string::npos)
        return "the unit may hold no comma, semicolon, double quote or parenthesis, found \"" + shown + "\"";
    return std::nullopt;
}

// The unit a line "unit: mm" before the size line names, or an empty text. Throws
// ProblemFileError for a unit that is no short word.
std::string readUnit(const TextCursor& cursor, std::size_t sizeLine)
{
    for (std::size_t line = 0; line < sizeLine; ++line) {
        const std::string& text = cursor.lineText(line);
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text.compare(start, 5, "unit:") != 0)
            continue;
        const std::size_t from = text.find_first_not_of(" \t", start + 5);
        const std::size_t to = text.find_last_not_of(" \t");
        const std::string unit = from == std::string::npos ? std::string() : text.substr(from, to - from + 1);
        if (const std::optional<std::string> refusal = unitRefusal(unit))
            cursor.fail(line, *refusal);
        return unit;
    }
    return {};
}

namespace {

// The value of the setting line "key: value" among the lines before the size line, with
// its line; nothing when no line sets it. A second line that sets it is refused.
std::optional<std::pair<std::size_t, std::string>> settingLine(const TextCursor& cursor, std::size_t sizeLine,
                                                               const std::string& key)
{
    std::optional<std::pair<std::size_t, std::string>> found;
    for (std::size_t line = 0; line < sizeLine; ++line) {
        const std::string& text = cursor.lineText(line);
        const std::size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos || text.compare(start, key.size() + 1, key + ":") != 0)
            continue;
        if (found)
            cursor.fail(line, "the " + key + " is set twice, on line " + std::to_string(found->first + 1)
                                  + " and here");
        const std::size_t from = text.find_first_not_of(" \t", start + key.size() + 1);
        const std::size_t to = text.find_last_not_of(" \t");
        found.emplace(line, from == std::string::npos ? std::string() : text.substr(from, to - from + 1));
    }
    return found;
}

// A whole number from 0 that fills `word`, or nothing.
std::optional<std::int32_t> cellCount(const std::string& word)
{
    std::size_t pos = 0;
    const IntegerRead read = readWholeInteger(word, pos);
    if (read.status != IntegerRead::Status::Read || pos != word.size() || read.value < 0)
        return std::nullopt;
    return read.value;
}

// The settings of cutting that lines before the size line may give (each at most once):
//   resolution: 0.1        the length of a cell in the unit, a decimal with a point
//   kerf: 3                cells kept free between any two pieces
//   trim: 10 10 5 5        cells kept free at the left, right, start and end of the strip
//   rotation: allowed      pieces may turn by a quarter ("none", the default: they may not)
void readCuttingSettings(const TextCursor& cursor, std::size_t sizeLine, Problem& problem)
{
    if (const auto resolution = settingLine(cursor, sizeLine, "resolution")) {
        const auto length = decimalLength(resolution->second);
        if (!length)
            cursor.fail(resolution->first, "the resolution must be a length above 0 with at most 6 decimals after "
                                           "a point, such as 0.1, found " + quotedWordAt(resolution->second, 0));
        problem.cellLength = {length->first, length->second};
    }
    if (const auto kerf = settingLine(cursor, sizeLine, "kerf")) {
        const std::optional<std::int32_t> cells = cellCount(kerf->second);
        if (!cells)
            cursor.fail(kerf->first, "the kerf must be a whole number of cells from 0, found "
                                         + quotedWordAt(kerf->second, 0));
        problem.kerf = *cells;
    }
    if (const auto trim = settingLine(cursor, sizeLine, "trim")) {
        std::string text = trim->second;
        std::replace(text.begin(), text.end(), ',', ' ');
        std::istringstream words(text);
        std::vector<std::int32_t> values;
        for (std::string word; words >> word;) {
            const std::optional<std::int32_t> cells = cellCount(word);
            if (!cells)
                cursor.fail(trim->first, "a trim must be a whole number of cells from 0, found \"" + word + "\"");
            values.push_back(*cells);
        }
        if (values.size() != 4)
            cursor.fail(trim->first, "the trim needs four numbers, left, right, start and end, found "
                                         + std::to_string(values.size()));
        problem.margins = {values[0], values[1], values[2], values[3]};
    }
    if (const auto rotation = settingLine(cursor, sizeLine, "rotation")) {
        if (rotation->second != "allowed" && rotation->second != "none")
            cursor.fail(rotation->first, "the rotation must be \"allowed\" or \"none\", found "
                                             + quotedWordAt(rotation->second, 0));
        problem.turning = rotation->second == "allowed";
    }
}

// Keeps the name and the lock of a record's type: its records must agree on its name, and
// it is fixed when any of them says so.
void keepTypeAttributes(const TextCursor& cursor, const PieceRecord& record, Problem& problem)
{
    const std::int32_t type = record.piece.id;
    const std::string typeName = "piece type " + std::to_string(type);
    if (record.name) {
        const auto [named, first] = problem.typeNames.emplace(type, *record.name);
        if (!first && named->second != *record.name)
            cursor.fail(record.line, typeName + " is named \"" + named->second + "\" before and \"" + *record.name
                                         + "\" here");
    }
    if (record.fixed)
        problem.fixedTypes.insert(type);
}

// The size of a piece, "1300 x 200", in the problem's unit.
std::string sizeText(const Polygon& piece, const Problem& problem)
{
    return lengthInUnit(piece.width, problem.cellLength) + " x " + lengthText(piece.height, problem);
}

// Refuses a piece that no layout can hold: wider than the strip's usable width, and not
// allowed to turn or as wide turned.
void refuseUnfittable(const TextCursor& cursor, const PieceRecord& record, const Problem& problem)
{
    const Polygon& piece = record.piece;
    const std::int32_t usable = problem.usableWidth();
    if (piece.width <= usable)
        return;
    const bool mayTurn = problem.turning && problem.fixedTypes.count(piece.id) == 0 && piece.width != piece.height;
    if (mayTurn && piece.height <= usable)
        return;
    const std::string name = record.name ? " (\"" + *record.name + "\")" : std::string();
    cursor.fail(record.line, "a piece of type " + std::to_string(piece.id) + name + ", " + sizeText(piece, problem)
                                 + ", is wider than the strip's usable width of " + lengthText(usable, problem)
                                 + (mayTurn ? ", even turned" : problem.turning ? ", and its type is fixed" : ""));
}

}  // namespace

Problem readProblem(std::istream& in, const std::string& fileName,
                    const PieceCountHandler& onPieceCount)
{
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // NOTE: editors that save UTF-8 with a byte order mark put it before the first line; it
    // is no part of the text.
    if (content.compare(0, 3, "\xef\xbb\xbf") == 0)
        content.erase(0, 3);
    TextCursor cursor(content, fileName);
    if (const std::optional<std::string> unreadable = unreadableText(content))
        cursor.failWholeFile(*unreadable);
    Problem problem;

    const std::optional<std::size_t> sizeLine = cursor.findLine("size", 0);
    if (!sizeLine)
        cursor.failWholeFile("no line contains \"size\"");
    problem.unit = readUnit(cursor, *sizeLine);
    readCuttingSettings(cursor, *sizeLine, problem);
    problem.pieceCount = readPieceCount(cursor, *sizeLine);
    if (onPieceCount)
        onPieceCount(problem.pieceCount);

    const std::optional<std::size_t> widthLine = cursor.findLine("width", *sizeLine + 1);
    if (!widthLine)
        cursor.failWholeFile("no line after the size line (line " + std::to_string(*sizeLine + 1)
                             + ") contains \"width\"");
    problem.stripWidth = readStripWidth(cursor, *widthLine);
    if (problem.usableWidth() < 1)
        cursor.fail(*widthLine, "the trims leave no width of the strip: it is " + std::to_string(problem.stripWidth)
                                    + " cells wide, its left and right trims are " + std::to_string(problem.margins.left)
                                    + " and " + std::to_string(problem.margins.right));

    std::vector<PieceRecord> records;
    std::int64_t expandedCount = 0;
    std::int64_t totalArea = 0;
    std::int64_t stacked = 0;
    const std::optional<std::size_t> quantityLine = cursor.findLine("quantity", *widthLine + 1);
    if (quantityLine) {
        cursor.moveTo(*quantityLine + 1);
        // The record part ends at the end of the file or at the first item that is not
        // a type number, so text may follow the last record.
        while (cursor.skipWhiteSpace()) {
            const std::size_t recordLine = cursor.currentLine();
            const std::optional<std::int32_t> type = cursor.readIntegerInLine();
            if (!type && beginsLikeANumber(cursor.lineText(recordLine), cursor.currentColumn()))
                cursor.fail(recordLine, "expected a piece type number, found "
                                            + quotedWordAt(cursor.lineText(recordLine), cursor.currentColumn()));
            if (!type)
                break;
            PieceRecord record = readRecord(cursor, *type, recordLine);
            keepTypeAttributes(cursor, record, problem);
            if (record.quantity > 0) {
                expandedCount += record.quantity;
                totalArea += record.piece.area * record.quantity;
                // NOTE: lengths along the strip are kept in 32 bits; no layout is longer
                // than its pieces stacked one above another, their longer sides along.
                stacked += (std::int64_t{std::max(record.piece.width, record.piece.height)} + problem.kerf)
                           * record.quantity;
                if (stacked > Int32Max - std::int64_t{problem.margins.start} - problem.margins.end)
                    cursor.fail(recordLine, "the pieces stacked one above another would be longer than "
                                                + std::to_string(Int32Max) + " cells");
            }
            records.push_back(std::move(record));
        }
    }

    // NOTE: after every record, since a type is fixed when any of its records says so.
    for (const PieceRecord& record : records)
        refuseUnfittable(cursor, record, problem);
    if (expandedCount != problem.pieceCount)
        cursor.fail(*sizeLine, "the size line gives " + std::to_string(problem.pieceCount)
                                   + " pieces but the records give " + std::to_string(expandedCount));

    problem.pieces.reserve(static_cast<std::size_t>(expandedCount));
    for (const PieceRecord& record : records) {
        for (std::int32_t copy = 0; copy < record.quantity; ++copy)
            problem.pieces.push_back(record.piece);
    }
    problem.totalArea = totalArea;
    return problem;
}

void checkProblemFile(const std::string& path)
{
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path))
        throw ProblemFileError(path + ": " + *refusal);
}

Problem loadProblem(const std::string& path)
{
    checkProblemFile(path);
    std::ifstream in(path);
    if (!in)
        throw ProblemFileError(path + ": cannot open the problem file");
    return readProblem(in, path);
}

}  // namespace parquo
