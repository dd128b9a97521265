#include "parquo/files/ProblemImport.h"

#include "parquo/files/CsvLine.h"
#include "parquo/files/ProblemReader.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

namespace parquo {

namespace {

constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// The lines of a file, numbered from 1, blank ones left out; a CR before a line's end is
// dropped.
struct NumberedLine {
    std::size_t number;
    std::string text;
};

std::vector<NumberedLine> linesOf(std::istream& in)
{
    std::vector<NumberedLine> lines;
    std::size_t number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.find_first_not_of(" \t") != std::string::npos)
            lines.push_back({number, std::move(text)});
    }
    return lines;
}

// The words of a line separated by blanks.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::istringstream words(text);
    std::vector<std::string> found;
    for (std::string word; words >> word;)
        found.push_back(word);
    return found;
}

bool hasLetter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Collects pieces, grouping equal ones and keeping the totals a problem allows.
class PieceList {
public:
    PieceList(const std::string& fileName) : file(fileName) {}

    ImportError error(std::size_t line, const std::string& what) const
    {
        return ImportError(file + ":" + std::to_string(line) + ": " + what);
    }

    // The whole number `text` is, from `low` to Int32Max, naming the value in the message.
    std::int32_t number(std::size_t line, const std::string& text, const char* what, std::int64_t low) const
    {
        const std::optional<std::int64_t> value = wholeNumber(text);
        if (!value || *value < low || *value > Int32Max) {
            throw error(line, std::string(what) + " must be a whole number from " + std::to_string(low) + " to "
                                  + std::to_string(Int32Max) + ", found \"" + text + "\"");
        }
        return static_cast<std::int32_t>(*value);
    }

    void add(std::size_t line, std::int32_t type, std::int32_t width, std::int32_t height, std::int32_t quantity)
    {
        pieceCount += quantity;
        area += std::int64_t{width} * height * quantity;
        if (pieceCount > MaxPieceCount)
            throw error(line, "more than " + std::to_string(MaxPieceCount) + " pieces");
        if (area > Int32Max)
            throw error(line, "the pieces' total area passes " + std::to_string(Int32Max) + " cells");
        const auto [known, added] = indexOf.try_emplace(std::make_tuple(type, width, height), pieces.types.size());
        if (added)
            pieces.types.push_back({type, width, height, 0});
        pieces.types[known->second].quantity += quantity;
    }

    ImportedPieces pieces;

private:
    std::string file;
    std::int64_t pieceCount = 0;
    std::int64_t area = 0;
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::size_t> indexOf;
};

// The index of the header field named by one of `names`, if any.
std::optional<std::size_t> columnOf(const std::vector<std::string>& header, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        for (std::size_t f = 0; f < header.size(); ++f) {
            if (lowerCase(header[f]) == name)
                return f;
        }
    }
    return std::nullopt;
}

ImportedPieces importCsv(const std::vector<NumberedLine>& lines, const std::string& fileName)
{
    PieceList list(fileName);
    std::size_t headerAt = 0;
    std::optional<std::size_t> widthAt;
    std::optional<std::size_t> heightAt;
    std::optional<std::size_t> quantityAt;
    std::vector<std::string> header;
    for (; headerAt < lines.size(); ++headerAt) {
        header = csvFields(lines[headerAt].text);
        widthAt = columnOf(header, {"width"});
        heightAt = columnOf(header, {"height"});
        quantityAt = columnOf(header, {"quantity", "copies"});
        if (widthAt && heightAt && quantityAt)
            break;
        // A line before the header naming the width gives the strip's: the first number
        // after the word; one beginning "unit:" gives the unit.
        const std::string lowered = lowerCase(lines[headerAt].text);
        const std::size_t unitAt = lowered.find("unit:");
        if (unitAt != std::string::npos && lowered.find_first_not_of(" \t") == unitAt) {
            const std::vector<std::string> unit = wordsOf(lines[headerAt].text.substr(unitAt + 5));
            if (unit.size() != 1 || unit[0].size() > 16)
                throw list.error(lines[headerAt].number, "the unit must be one word of 1 to 16 characters");
            list.pieces.unit = unit[0];
            continue;
        }
        const std::size_t word = lowered.find("width");
        if (word != std::string::npos) {
            std::string digits = lowered.substr(word);
            for (char& c : digits)
                c = std::isdigit(static_cast<unsigned char>(c)) ? c : ' ';
            const std::vector<std::string> numbers = wordsOf(digits);
            if (!numbers.empty())
                list.pieces.stripWidth = list.number(lines[headerAt].number, numbers.front(), "the strip width", 1);
        }
    }
    if (headerAt == lines.size())
        throw ImportError(fileName + ": no header line names the columns width, height and quantity");

    const std::optional<std::size_t> typeAt = columnOf(header, {"type", "id"});
    bool typesGiven = typeAt.has_value();
    for (std::size_t i = headerAt + 1; typesGiven && i < lines.size(); ++i) {
        const std::vector<std::string> fields = csvFields(lines[i].text);
        const std::optional<std::int64_t> type = *typeAt < fields.size() ? wholeNumber(fields[*typeAt]) : std::nullopt;
        typesGiven = type && *type >= 1 && *type <= Int32Max;
    }

    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> typeOfSize;
    for (std::size_t i = headerAt + 1; i < lines.size(); ++i) {
        const std::size_t line = lines[i].number;
        const std::vector<std::string> fields = csvFields(lines[i].text);
        if (fields.size() != header.size()) {
            throw list.error(line, "expected " + std::to_string(header.size()) + " fields as the header has, found "
                                       + std::to_string(fields.size()));
        }
        const std::int32_t width = list.number(line, fields[*widthAt], "the width", 1);
        const std::int32_t height = list.number(line, fields[*heightAt], "the height", 1);
        const std::int32_t quantity = list.number(line, fields[*quantityAt], "the quantity", 1);
        const auto next = static_cast<std::int32_t>(typeOfSize.size()) + 1;
        const std::int32_t type = typesGiven ? list.number(line, fields[*typeAt], "the type", 1)
                                             : typeOfSize.try_emplace({width, height}, next).first->second;
        list.add(line, type, width, height, quantity);
    }
    return std::move(list.pieces);
}

ImportedPieces importPlainText(const std::vector<NumberedLine>& lines, const std::string& fileName)
{
    PieceList list(fileName);
    const std::vector<std::string> countLine = wordsOf(lines[0].text);
    if (countLine.size() != 1)
        throw list.error(lines[0].number, "expected the number of pieces alone, found \"" + lines[0].text + "\"");
    const std::int32_t count = list.number(lines[0].number, countLine[0], "the number of pieces", 1);
    if (lines.size() < 2)
        throw ImportError(fileName + ": the line with the strip width is missing");
    const std::vector<std::string> stripLine = wordsOf(lines[1].text);
    if (stripLine.empty() || stripLine.size() > 2) {
        throw list.error(lines[1].number,
                         "expected the strip width and, optionally, the best known height, found \"" + lines[1].text
                             + "\"");
    }
    list.pieces.stripWidth = list.number(lines[1].number, stripLine[0], "the strip width", 1);
    if (stripLine.size() == 2)
        list.pieces.bestKnownHeight = list.number(lines[1].number, stripLine[1], "the best known height", 1);

    const std::size_t given = lines.size() - 2;
    if (given != static_cast<std::size_t>(count)) {
        throw list.error(lines[0].number, "the file names " + std::to_string(count) + " pieces but gives "
                                              + std::to_string(given) + " piece lines");
    }
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> typeOfSize;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t line = lines[i].number;
        const std::vector<std::string> words = wordsOf(lines[i].text);
        if (words.size() != 2 && words.size() != 3)
            throw list.error(line, "expected \"width height\" or \"id width height\", found \"" + lines[i].text + "\"");
        const std::size_t first = words.size() - 2;
        const std::int32_t width = list.number(line, words[first], "the width", 1);
        const std::int32_t height = list.number(line, words[first + 1], "the height", 1);
        const auto next = static_cast<std::int32_t>(typeOfSize.size()) + 1;
        list.add(line, typeOfSize.try_emplace({width, height}, next).first->second, width, height, 1);
    }
    return std::move(list.pieces);
}

}  // namespace

ImportedPieces importPieces(std::istream& in, const std::string& fileName)
{
    const std::vector<NumberedLine> lines = linesOf(in);
    if (lines.empty())
        throw ImportError(fileName + ": the file holds no pieces");
    if (hasLetter(lines[0].text) || lines[0].text.find(',') != std::string::npos
        || lines[0].text.find(';') != std::string::npos)
        return importCsv(lines, fileName);
    return importPlainText(lines, fileName);
}

std::string problemFileText(const ImportedPieces& pieces, std::int32_t stripWidth, const std::string& origin)
{
    std::int64_t count = 0;
    for (const ImportedPieces::PieceType& type : pieces.types)
        count += type.quantity;
    // NOTE: the reader takes the first line holding "size" for the size line, so the
    // origin must hold none of the three header words; capitals keep it readable.
    std::string firstLine = origin;
    for (const auto& [word, shown] : {std::pair<std::string, std::string>{"size", "Size"}, {"width", "Width"},
                                       {"quantity", "Quantity"}}) {
        for (std::size_t at = firstLine.find(word); at != std::string::npos; at = firstLine.find(word, at))
            firstLine.replace(at, word.size(), shown);
    }
    for (char& c : firstLine) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    }
    std::ostringstream text;
    text << firstLine;
    if (pieces.bestKnownHeight)
        text << "; best known height " << *pieces.bestKnownHeight;
    if (!pieces.unit.empty())
        text << "\nunit: " << pieces.unit;
    text << "\nsize: " << count << "\nstrip width: W: " << stripWidth << "\ntype quantity x y\n";
    for (const ImportedPieces::PieceType& type : pieces.types) {
        text << type.type << ' ' << type.quantity << "\nx 0 " << type.width - 1 << ' ' << type.width - 1 << " 0\ny 0 0 "
             << type.height - 1 << ' ' << type.height - 1 << '\n';
    }
    // NOTE: the text is read back, so that nothing is written that the programs refuse.
    std::istringstream check(text.str());
    try {
        readProblem(check, origin);
    } catch (const ProblemFileError& error) {
        throw ImportError(error.what());
    }
    return text.str();
}

}  // namespace parquo
