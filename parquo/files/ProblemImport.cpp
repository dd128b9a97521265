/*
 * Reads a cut list into ImportedPieces and writes imported pieces out as problem-file text.
 * importPieces reads the whole stream, refuses UTF-16, drops a leading byte order mark and splits
 * the text into numbered non-blank lines. It then hands them to importCsv (a header row naming the
 * columns) or to importPlainText (a count line, a strip-width line, one piece per line). Both feed
 * each row through a PieceList, which checks numbers and lengths, merges equal pieces into types
 * and bounds the piece count and stacked height. Lengths become cells through lengthCells in exact
 * decimal arithmetic. problemFileText writes the problem format and reads its own output back with
 * readProblem before returning it.
 */
#include "parquo/files/ProblemImport.h"

#include "parquo/files/CsvLine.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/files/TextNumbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <istream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

namespace parquo {

namespace {

// The upper bound for every count, quantity and length in cells the importer accepts; held as 64
// bits so comparisons with wider sums and parsed values cannot overflow.
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// UTF-8's byte order mark, which spreadsheets write before the first line.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A decimal from 0 read exactly: `digits` / 10^`decimals`, no trailing zeros after the point.
struct Decimal {
    // The digits with the point removed, leading zeros adding nothing: "2.50" gives digits 25 and
    // decimals 1.
    std::int64_t digits = 0;
    std::int32_t decimals = 0;
};

// The decimal `text` is: digits with at most one `point` among or before them. Nothing for
// anything else, or beyond 18 significant digits.
std::optional<Decimal> decimalOf(std::string_view text, char point)
{
    // Without a point, `whole` is the whole text and `fraction` is empty. With "12.5", `whole` is
    // "12" and `fraction` is "5"; ".5" and "5." are accepted as well. A second point leaves a
    // point in `fraction`, which then fails the digits test.
    const std::size_t at = text.find(point);
    const std::string_view whole = text.substr(0, at);
    std::string_view fraction = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    const auto digitsOnly = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Empty text, or a lone point, has no digits at all and is refused.
    if (whole.size() + fraction.size() == 0 || !digitsOnly(whole) || !digitsOnly(fraction))
        return std::nullopt;
    // Trailing zeros are dropped so that "1.50" and "1.5" give the same Decimal, and `decimals`
    // counts only the digits that matter.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    Decimal value;
    // The digits of both parts accumulate in order: "12.5" gives 1, 12, 125.
    for (const std::string_view part : {whole, fraction}) {
        for (const char c : part) {
            // Checking before each multiplication keeps the value below 10^18, so int64 never
            // overflows. Leading zeros leave the value 0 and so do not count; a 19th significant
            // digit is refused.
            if (value.digits > 99999999999999999)
                return std::nullopt;
            value.digits = value.digits * 10 + (c - '0');
        }
    }
    // A fraction such as 0.0000000000000000001 has few significant digits but 19 decimals.
    // Refusing it keeps powerOfTen's exponent bounded.
    value.decimals = static_cast<std::int32_t>(fraction.size());
    if (value.decimals > 18)
        return std::nullopt;
    return value;
}

// 10 to the power `exponent`, for exponents up to 36.
__int128 powerOfTen(std::int32_t exponent)
{
    // __int128 holds 10^36, since 2^127 is about 1.7·10^38.
    __int128 power = 1;
    for (std::int32_t k = 0; k < exponent; ++k)
        power *= 10;
    return power;
}

// The lines of a file, numbered from 1, blank ones left out; a CR before a line's end is
// dropped. Lines that end in a CR alone, as old spreadsheets on the Mac write them, are
// lines too.
struct NumberedLine {
    // The line's number in the file, blank lines counted, so messages point at the line a
    // spreadsheet shows.
    std::size_t number;
    std::string text;
};

std::vector<NumberedLine> linesOf(const std::string& content)
{
    // When the content holds no LF at all, lines are split at CR. Otherwise they are split at LF,
    // and a CR left before the line's end is removed below.
    const char end = content.find('\n') == std::string::npos ? '\r' : '\n';
    std::istringstream in(content);
    std::vector<NumberedLine> lines;
    std::size_t number = 0;
    for (std::string text; std::getline(in, text, end);) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // A line of spaces and tabs alone is left out but still advances the numbering.
        if (text.find_first_not_of(" \t") != std::string::npos)
            lines.push_back({number, std::move(text)});
    }
    return lines;
}

// The words of a line separated by blanks.
std::vector<std::string> wordsOf(const std::string& text)
{
    // Stream extraction splits at any whitespace, so runs of blanks and tabs separate words the
    // same way.
    std::istringstream words(text);
    std::vector<std::string> found;
    for (std::string word; words >> word;)
        found.push_back(word);
    return found;
}

// Tells a CSV header from a plain-text count line in importPieces. std::isalpha is asked about
// single bytes in the current C locale.
bool hasLetter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Whether `text` is UTF-8: every multi-byte sequence well formed, shortest, and no surrogate.
bool isUtf8(std::string_view text)
{
    // Walks one sequence at a time. The lead byte fixes the sequence's length, and each following
    // byte must be a continuation byte.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // Continuation bytes (0x80–0xBF), C0, C1 and F5 to FF as a lead leave `length` at 0, and
        // the text is refused.
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead < 0xE0)
            length = 2;
        else if (lead >= 0xE0 && lead < 0xF0)
            length = 3;
        else if (lead >= 0xF0 && lead < 0xF5)
            length = 4;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        // The smallest code point each length may encode. An overlong E0 80 80 decodes to 0, below
        // 0x800, and is refused, as are surrogates and anything above U+10FFFF.
        const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < shortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// `text` with its letters in lower case: ASCII, and the capitals of Latin-1 and Latin
// Extended-A in UTF-8 (Š, Č, Ž, Ć, Đ, Ä, Ö, Ü), so that headers match in any letter case.
std::string foldedCase(std::string_view text)
{
    std::string folded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // ASCII bytes are folded with std::tolower; every other byte goes through the two-byte
        // path below.
        if (c < 0x80) {
            folded += static_cast<char>(std::tolower(c));
            continue;
        }
        // Only two-byte sequences led by C3, C4 or C5 (U+00C0 to U+017F) are folded. Other bytes,
        // and a lead at the very end, are copied unchanged.
        if (i + 1 >= text.size() || (c != 0xC3 && c != 0xC4 && c != 0xC5)) {
            folded += text[i];
            continue;
        }
        // Decodes the two-byte sequence into its code point.
        std::uint32_t point = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
        // Latin-1 capitals sit 0x20 below their small letters (Ä U+00C4 becomes ä U+00E4). U+00D7,
        // the multiplication sign, is no letter and is excluded.
        const bool latin1Capital = point >= 0xC0 && point <= 0xDE && point != 0xD7;
        // In Latin Extended-A each capital is followed by its small letter. In these ranges the
        // capitals are even (Č U+010C becomes č U+010D); in the odd ranges they are odd (Ž U+017D
        // becomes ž U+017E).
        const bool evenCapital = (point >= 0x100 && point <= 0x137) || (point >= 0x14A && point <= 0x177);
        const bool oddCapital = (point >= 0x139 && point <= 0x148) || (point >= 0x179 && point <= 0x17E);
        if (latin1Capital)
            point += 0x20;
        else if ((evenCapital && point % 2 == 0) || (oddCapital && point % 2 == 1))
            point += 1;
        // Re-encodes the folded point as two bytes. The result stays below U+0180, so two bytes
        // always suffice.
        folded += static_cast<char>(0xC0 | point >> 6);
        folded += static_cast<char>(0x80 | (point & 0x3F));
        // Skips the second byte already consumed.
        ++i;
    }
    return folded;
}

// Collects pieces, grouping equal ones and keeping the totals a problem allows.
class PieceList {
public:
    // `file` names the source in messages; the file name and resolution are also copied into the
    // result.
    PieceList(const std::string& fileName, const std::optional<Problem::CellLength>& cellLength) : file(fileName)
    {
        pieces.fileName = fileName;
        pieces.cellLength = cellLength;
    }

    // Messages read "file:line: what", the line being the file's own line number.
    ImportError error(std::size_t line, const std::string& what) const
    {
        return ImportError(file + ":" + std::to_string(line) + ": " + what);
    }

    // The whole number `text` is, from `low` to Int32Max, naming the value in the message.
    std::int32_t number(std::size_t line, const std::string& text, const std::string& what, std::int64_t low) const
    {
        // Anything wholeNumber cannot read, or a value outside `low` to Int32Max, is refused with
        // the text as found.
        const std::optional<std::int64_t> value = wholeNumber(text);
        if (!value || *value < low || *value > Int32Max) {
            throw error(line, what + " must be a whole number from " + std::to_string(low) + " to "
                                  + std::to_string(Int32Max) + ", found \"" + text + "\"");
        }
        return static_cast<std::int32_t>(*value);
    }

    // The cells of the length `text` gives `what` (a decimal comma allowed when
    // `decimalComma`), at least one.
    std::int32_t cells(std::size_t line, const std::string& text, const std::string& what, bool decimalComma) const
    {
        // A whole count of at least one cell is returned. Every other outcome throws, with a
        // message that depends on whether a resolution is set.
        const LengthCells length = lengthCells(text, pieces.cellLength, decimalComma);
        if (length.status == LengthCells::Status::Cells && length.cells >= 1)
            return static_cast<std::int32_t>(length.cells);
        // Without a resolution a length must be whole units. "12.5" is NotWhole, and its error
        // carries resolutionFor's suggestion of "0.1".
        if (!pieces.cellLength) {
            const ImportError whole = error(line, what + " must be a whole number from 1 to " + std::to_string(Int32Max)
                                                      + ", found \"" + text + "\"");
            if (length.status == LengthCells::Status::NotWhole)
                throw ImportError(whole.what(), resolutionFor(text));
            throw whole;
        }
        // One cell shown in the unit, so the message says which step the length must be a multiple
        // of.
        const std::string resolution = lengthInUnit(1, *pieces.cellLength);
        if (length.status == LengthCells::Status::NotWhole)
            throw error(line, what + ' ' + text + " is not a whole number of cells of " + resolution);
        if (length.status == LengthCells::Status::TooLong)
            throw error(line, what + ' ' + text + " is more than " + std::to_string(Int32Max) + " cells of " + resolution);
        // What remains is text that is no length at all, or a length of zero cells.
        throw error(line, what + " must be a length above 0, found \"" + text + "\"");
    }

    // Adds the pieces of a row: `type` numbers them when the source gives type numbers,
    // else each distinct name, size and rotation is a type of its own.
    void add(std::size_t line, std::optional<std::int32_t> type, ImportedPieces::PieceType piece)
    {
        // Totals are updated and checked before anything is stored, so a row that breaks a limit
        // leaves no piece behind. Both sums are 64 bits, so a quantity up to Int32Max cannot
        // overflow them.
        pieceCount += piece.quantity;
        // The longer side times the quantity: three pieces of 40 by 100 add 300. Every piece
        // stacked end to end must fit in Int32Max cells.
        stacked += std::int64_t{std::max(piece.width, piece.height)} * piece.quantity;
        if (pieceCount > MaxPieceCount)
            throw error(line, "more than " + std::to_string(MaxPieceCount) + " pieces");
        if (stacked > Int32Max)
            throw error(line, "the pieces stacked one above another would be longer than " + std::to_string(Int32Max)
                                  + " cells");
        // With type numbers, the first row of each type is remembered. Later rows of that type may
        // give other sizes but must repeat its name and its turning.
        if (type) {
            // The stored index is the slot this row is about to take in pieces.types. As the first
            // of its type, it cannot meet an earlier (type, width, height) entry.
            const auto [first, added] = firstOfType.try_emplace(*type, pieces.types.size());
            if (!added) {
                const ImportedPieces::PieceType& earlier = pieces.types[first->second];
                const std::string typeName = "type " + std::to_string(*type);
                if (earlier.name != piece.name)
                    throw error(line, typeName + " is named \"" + earlier.name + "\" on line "
                                          + std::to_string(earlier.line) + " but \"" + piece.name + "\" here");
                if (earlier.turns != piece.turns)
                    throw error(line, typeName + " says " + turningWord(earlier.turns) + " to turning on line "
                                          + std::to_string(earlier.line) + " but " + turningWord(piece.turns)
                                          + " here; a type turns or not as a whole");
            }
            piece.type = *type;
        } else {
            // Without type numbers, each distinct name, size and turning is numbered from 1 in
            // order of first appearance; a repeat gets its earlier number.
            const auto next = static_cast<std::int32_t>(typeOf.size()) + 1;
            piece.type = typeOf.try_emplace(std::make_tuple(piece.name, piece.width, piece.height, piece.turns), next)
                             .first->second;
        }
        // Rows of the same type and size merge. The quantities add up, and the first row keeps its
        // line number. Two rows of A, 100 by 50, with quantities 2 and 3 give one entry of 5.
        const auto [known, added] =
            indexOf.try_emplace(std::make_tuple(piece.type, piece.width, piece.height), pieces.types.size());
        if (added) {
            piece.line = line;
            pieces.types.push_back(std::move(piece));
        } else {
            pieces.types[known->second].quantity += piece.quantity;
        }
    }

    // The result. add fills its types; the importers set the unit, strip width and best known
    // height directly.
    ImportedPieces pieces;

private:
    static std::string turningWord(const std::optional<bool>& turns)
    {
        // Words for the turning message: an empty rotation field says nothing.
        return !turns ? "nothing" : *turns ? "yes" : "no";
    }

    std::string file;
    std::int64_t pieceCount = 0;
    std::int64_t stacked = 0;
    // Maps (type, width, height) to the entry's index in pieces.types, where equal rows merge.
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::size_t> indexOf;
    // Maps a type number to the index of its first row, against which later rows' name and turning
    // are checked.
    std::map<std::int32_t, std::size_t> firstOfType;
    // Assigns type numbers when the source gives none, keyed by name, size and turning.
    std::map<std::tuple<std::string, std::int32_t, std::int32_t, std::optional<bool>>, std::int32_t> typeOf;
};

// The columns a cut list's header may name, each by any of its words (in lower case).
enum class Column { Name, Type, Width, Height, Quantity, Rotate };

// `what` names the column in messages, `shown` lists its header words when the column is missing,
// and `words` holds those words in folded lower case.
struct ColumnWords {
    Column column;
    const char* what;
    const char* shown;
    std::vector<std::string> words;
};

const std::array<ColumnWords, 6>& columnWords()
{
    // Built once. The order follows the Column enum, because wordsOfColumn indexes this array by
    // the enum's value.
    static const std::array<ColumnWords, 6> columns{{
        {Column::Name, "the name", "name, naziv, oznaka or Bezeichnung", {"name", "naziv", "oznaka", "bezeichnung"}},
        {Column::Type, "the type", "type or id", {"type", "id"}},
        {Column::Width, "the width", "width, širina, sirina or Breite", {"width", "širina", "sirina", "breite"}},
        {Column::Height, "the height", "height, length, visina, duljina, Höhe, Hoehe, Länge or Laenge",
         {"height", "length", "visina", "duljina", "höhe", "hoehe", "länge", "laenge"}},
        {Column::Quantity, "the quantity", "quantity, copies, count, količina, kolicina, komada, Anzahl or Menge",
         {"quantity", "copies", "count", "količina", "kolicina", "komada", "anzahl", "menge"}},
        {Column::Rotate, "the rotation", "rotate, rotation, rotacija, okretanje, Drehen or drehbar",
         {"rotate", "rotation", "rotacija", "okretanje", "drehen", "drehbar"}},
    }};
    return columns;
}

// The column a header field names, if it names one.
std::optional<Column> columnNamed(const std::string& field)
{
    // The whole field, folded, must equal one of the words; a field with anything more names no
    // column.
    const std::string folded = foldedCase(field);
    for (const ColumnWords& column : columnWords()) {
        if (std::find(column.words.begin(), column.words.end(), folded) != column.words.end())
            return column.column;
    }
    return std::nullopt;
}

const ColumnWords& wordsOfColumn(Column column)
{
    // Valid only while columnWords lists the columns in the enum's order.
    return columnWords()[static_cast<std::size_t>(column)];
}

// Whether the value of a rotate column lets the piece turn: nothing for an empty one.
// Throws the text to put in the message for anything but yes or no.
std::optional<bool> turningOf(const std::string& value, const PieceList& list, std::size_t line)
{
    // Folding lets "Yes", "JA" and "Nein" match. An empty field yields nothing, leaving the
    // turning to the settings in problemFileText.
    const std::string folded = foldedCase(value);
    if (folded.empty())
        return std::nullopt;
    for (const char* yes : {"yes", "1", "da", "ja"}) {
        if (folded == yes)
            return true;
    }
    for (const char* no : {"no", "0", "ne", "nein"}) {
        if (folded == no)
            return false;
    }
    throw list.error(line, "the rotation must be yes or no (1 or 0, da or ne, ja or nein), found \"" + value + "\"");
}

// A cut list's header: the line it stands on, its separator and its fields, and where each
// column stands in it.
struct Header {
    // `index` is the header's position in the vector of non-blank lines, not its line number in
    // the file; `at` maps each column found to its field position.
    std::size_t index = 0;
    char separator = ',';
    std::vector<std::string> fields;
    std::map<Column, std::size_t> at;
};

// The first line naming at least three columns, or nothing.
std::optional<Header> findHeader(const std::vector<NumberedLine>& lines)
{
    // Each line is tried with its own separator from separatorOf. Any three known columns qualify,
    // and importCsv then demands width, height and quantity.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = lines[i].text;
        // A byte order mark before the header is passed over here only for matching;
        // refuseByteOrderMark judges it.
        if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
            text.remove_prefix(ByteOrderMark.size());
        Header header;
        header.index = i;
        header.separator = separatorOf(text);
        header.fields = splitFields(text, header.separator).fields;
        const auto named = std::count_if(header.fields.begin(), header.fields.end(),
                                         [](const std::string& field) { return columnNamed(field).has_value(); });
        if (named >= 3)
            return header;
    }
    return std::nullopt;
}

// Refuses a byte order mark anywhere but at the start of the file or of the header: a list
// pasted together from files, which would otherwise hide a column.
void refuseByteOrderMark(const NumberedLine& line, bool header, const PieceList& list)
{
    // The only mark allowed is one at position 0 of the header line with no second mark after it.
    // Any other mark throws.
    const std::size_t at = line.text.find(ByteOrderMark);
    if (at == std::string::npos || (at == 0 && header && line.text.find(ByteOrderMark, 1) == std::string::npos))
        return;
    throw list.error(line.number, at == 0 ? "a byte order mark (BOM) before a line that is not the header"
                                          : "a byte order mark (BOM) within the line");
}

// Whether a field is digits alone, as both halves of a decimal comma are.
bool isDigits(const std::string& field)
{
    return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why a row of a comma-separated file has more fields than its header, when decimal commas
// explain it: joined at their commas, the sizes make a row as long as the header whose
// sizes and quantity are numbers. The first size so split, as written.
std::optional<std::string> decimalCommaSplit(std::vector<std::string> fields, const Header& header)
{
    // The size columns are taken in ascending position. Once an earlier split is rejoined, a later
    // column's parts sit at its header position again. Header "name,width,height,quantity" and row
    // "A,12,5,30,5,2" rejoin to "12,5" and "30,5" with quantity 2.
    std::vector<std::size_t> sizes{header.at.at(Column::Width), header.at.at(Column::Height)};
    std::sort(sizes.begin(), sizes.end());
    std::optional<std::string> first;
    for (const std::size_t at : sizes) {
        // Joining stops once the row is as long as the header, and only two runs of plain digits
        // are joined.
        if (fields.size() > header.fields.size() && at + 1 < fields.size() && isDigits(fields[at])
            && isDigits(fields[at + 1])) {
            fields[at] += ',' + fields[at + 1];
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            first = first.value_or(fields[at]);
        }
    }
    const auto isLength = [&](Column column) {
        return lengthCells(fields[header.at.at(column)], std::nullopt, true).status != LengthCells::Status::NoLength;
    };
    // The explanation holds only when the joined row matches the header, both sizes read as
    // decimal-comma lengths and the quantity is at least 1. Otherwise the caller reports the field
    // count.
    const bool sound = fields.size() == header.fields.size() && isLength(Column::Width) && isLength(Column::Height)
                       && wholeNumber(fields[header.at.at(Column::Quantity)]).value_or(0) >= 1;
    return sound ? first : std::nullopt;
}

std::string decimalCommaText(const std::string& number)
{
    std::string withPoint = number;
    std::replace(withPoint.begin(), withPoint.end(), ',', '.');
    // The hint shows the number as written and with a point: "12,5" suggests 12.5.
    return "a decimal comma in a comma-separated file, \"" + number + "\"; write " + withPoint
           + ", or separate the fields with semicolons";
}

// The strip width a line before the header gives after the word "width": the first number
// after it, in the list's unit.
std::optional<std::int32_t> stripWidthOf(const NumberedLine& line, const PieceList& list, bool decimalComma)
{
    // The first number after the word, anywhere in the line: "Strip width: 2440 mm" gives 2440.
    // One point (or comma, with decimal commas) followed by a digit takes the fraction in: "width
    // 1220,5" gives "1220,5".
    const std::string lowered = lowerCase(line.text);
    const std::size_t word = lowered.find("width");
    if (word == std::string::npos)
        return std::nullopt;
    const std::size_t start = lowered.find_first_of("0123456789", word);
    if (start == std::string::npos)
        return std::nullopt;
    std::size_t end = lowered.find_first_not_of("0123456789", start);
    const bool point = end < lowered.size() && (lowered[end] == '.' || (decimalComma && lowered[end] == ','));
    if (point && end + 1 < lowered.size() && std::isdigit(static_cast<unsigned char>(lowered[end + 1])))
        end = lowered.find_first_not_of("0123456789", end + 1);
    // A number found here must be a valid length, or the line throws rather than being ignored.
    return list.cells(line.number, lowered.substr(start, end - start), "the strip width", decimalComma);
}

ImportedPieces importCsv(const std::vector<NumberedLine>& lines, const std::string& fileName,
                         const std::optional<Problem::CellLength>& resolution)
{
    PieceList list(fileName, resolution);
    std::optional<Header> found = findHeader(lines);
    if (!found)
        throw ImportError(fileName + ": no header line names the columns width, height and quantity");
    Header& header = *found;
    const std::size_t headerLine = lines[header.index].number;
    // With a separator other than a comma, such as a semicolon, a comma inside a length is read as
    // a decimal comma.
    const bool decimalComma = header.separator != ',';

    // Lines before the header can set the unit (a line starting with "unit:") or the strip width
    // (a line with "width" and a number). A later line overrides an earlier one.
    for (std::size_t i = 0; i < header.index; ++i) {
        const NumberedLine& line = lines[i];
        refuseByteOrderMark(line, false, list);
        const std::string lowered = lowerCase(line.text);
        const std::size_t unitAt = lowered.find("unit:");
        if (unitAt != std::string::npos && lowered.find_first_not_of(" \t") == unitAt) {
            const std::vector<std::string> unit = wordsOf(line.text.substr(unitAt + 5));
            // The unit is exactly one word of at most 16 bytes; "unit: mm" passes, "unit: milli
            // metre" does not.
            if (unit.size() != 1 || unit[0].size() > 16)
                throw list.error(line.number, "the unit must be one word of 1 to 16 characters");
            list.pieces.unit = unit[0];
            continue;
        }
        if (const std::optional<std::int32_t> width = stripWidthOf(line, list, decimalComma))
            list.pieces.stripWidth = width;
    }
    // Unlike the lines before it, the header may begin with one byte order mark.
    refuseByteOrderMark(lines[header.index], true, list);
    // Only the header and the rows after it must be UTF-8; lines before the header are not
    // checked.
    if (!isUtf8(lines[header.index].text))
        throw list.error(headerLine, "the header is not UTF-8 text; save the cut list as UTF-8");

    // NOTE: a type or id column gives type numbers when its first row holds one, and names
    // otherwise, so that a column of labels is kept, not dropped.
    const std::optional<std::vector<std::string>> firstRow =
        header.index + 1 < lines.size()
            ? std::optional(splitFields(lines[header.index + 1].text, header.separator).fields)
            : std::nullopt;
    // Header fields that name no column are ignored, and their values in each row go unused.
    for (std::size_t f = 0; f < header.fields.size(); ++f) {
        std::optional<Column> column = columnNamed(header.fields[f]);
        if (!column)
            continue;
        // When the first row's value here is no whole number, the column is read as names. If the
        // header also has a name column, the two then collide below.
        if (*column == Column::Type && firstRow && f < firstRow->size() && !wholeNumber((*firstRow)[f]))
            column = Column::Name;
        // A column named twice, under the same word or two different words, is refused rather than
        // one silently winning.
        const auto [earlier, added] = header.at.emplace(*column, f);
        if (!added)
            throw list.error(headerLine, "two columns give " + std::string(wordsOfColumn(*column).what) + ", \""
                                             + header.fields[earlier->second] + "\" and \"" + header.fields[f]
                                             + "\"; keep one");
    }
    // Width, height and quantity are required; name, type and rotation are optional.
    for (const Column needed : {Column::Width, Column::Height, Column::Quantity}) {
        if (header.at.count(needed) == 0) {
            const ColumnWords& words = wordsOfColumn(needed);
            throw list.error(headerLine, std::string("no column for ") + words.what + "; name one " + words.shown);
        }
    }
    // Gives null for a column the header lacks. The row's length is checked against the header
    // before any use, so the index is in range.
    const auto fieldAt = [&header](Column column, const std::vector<std::string>& fields) -> const std::string* {
        const auto at = header.at.find(column);
        return at == header.at.end() ? nullptr : &fields[at->second];
    };

    for (std::size_t i = header.index + 1; i < lines.size(); ++i) {
        const std::size_t line = lines[i].number;
        refuseByteOrderMark(lines[i], false, list);
        if (!isUtf8(lines[i].text))
            throw list.error(line, "the line is not UTF-8 text; save the cut list as UTF-8");
        // A fault from splitFields, such as a broken quoted field, is reported with the row's line
        // number.
        const SplitLine split = splitFields(lines[i].text, header.separator);
        if (split.fault)
            throw list.error(line, *split.fault);
        const std::vector<std::string>& fields = split.fields;
        if (fields.size() != header.fields.size()) {
            // Only a comma-separated row with too many fields can be explained by decimal commas.
            const std::optional<std::string> splitNumber =
                header.separator == ',' && fields.size() > header.fields.size()
                    ? decimalCommaSplit(fields, header)
                    : std::nullopt;
            if (splitNumber)
                throw list.error(line, decimalCommaText(*splitNumber));
            throw list.error(line, "expected " + std::to_string(header.fields.size())
                                       + " fields as the header has, found " + std::to_string(fields.size()));
        }
        ImportedPieces::PieceType piece;
        const auto size = [&](Column column) {
            const std::string& text = *fieldAt(column, fields);
            // In a comma-separated file a quoted size such as "12,5" would fail as a whole number
            // anyway. This catches it first and gives the decimal-comma hint instead.
            if (header.separator == ',' && text.find(',') != std::string::npos
                && lengthCells(text, std::nullopt, true).status != LengthCells::Status::NoLength)
                throw list.error(line, decimalCommaText(text));
            return list.cells(line, text, wordsOfColumn(column).what, decimalComma);
        };
        piece.width = size(Column::Width);
        piece.height = size(Column::Height);
        // The quantity is a plain count from 1 to Int32Max, never a length.
        piece.quantity = list.number(line, *fieldAt(Column::Quantity, fields), "the quantity", 1);
        std::optional<std::int32_t> type;
        if (const std::string* number = fieldAt(Column::Type, fields))
            type = list.number(line, *number, "the " + foldedCase(header.fields[header.at.at(Column::Type)]), 1);
        if (const std::string* name = fieldAt(Column::Name, fields)) {
            piece.name = *name;
            // The name's limit is in bytes, not characters. Bytes below a space and DEL are
            // refused; bytes from 0x80 up pass, since the line was checked as UTF-8.
            if (piece.name.size() > MaxNameLength)
                throw list.error(line, "the name must be at most " + std::to_string(MaxNameLength)
                                           + " bytes long, found " + std::to_string(piece.name.size()));
            if (std::any_of(piece.name.begin(), piece.name.end(),
                            [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7f; }))
                throw list.error(line, "the name holds a control character");
        }
        if (const std::string* turns = fieldAt(Column::Rotate, fields))
            piece.turns = turningOf(*turns, list, line);
        // add applies the limits on count and stacked height, assigns the type and merges equal
        // rows.
        list.add(line, type, std::move(piece));
    }
    return std::move(list.pieces);
}

ImportedPieces importPlainText(const std::vector<NumberedLine>& lines, const std::string& fileName,
                               const std::optional<Problem::CellLength>& resolution)
{
    PieceList list(fileName, resolution);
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
    // Plain text has no decimal commas, so a comma in a length fails like any other non-number.
    list.pieces.stripWidth = list.cells(lines[1].number, stripLine[0], "the strip width", false);
    if (stripLine.size() == 2)
        list.pieces.bestKnownHeight = list.number(lines[1].number, stripLine[1], "the best known height", 1);

    // Every line after the two header lines is a piece line, and their count must equal the stated
    // number exactly: "3" with four piece lines is refused.
    const std::size_t given = lines.size() - 2;
    if (given != static_cast<std::size_t>(count)) {
        throw list.error(lines[0].number, "the file names " + std::to_string(count) + " pieces but gives "
                                              + std::to_string(given) + " piece lines");
    }
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t line = lines[i].number;
        const std::vector<std::string> words = wordsOf(lines[i].text);
        if (words.size() != 2 && words.size() != 3)
            throw list.error(line, "expected \"width height\" or \"id width height\", found \"" + lines[i].text + "\"");
        // With three words the first, an id, is skipped. Pieces get types from their sizes alone,
        // each line adding one piece.
        const std::size_t first = words.size() - 2;
        ImportedPieces::PieceType piece;
        piece.width = list.cells(line, words[first], "the width", false);
        piece.height = list.cells(line, words[first + 1], "the height", false);
        piece.quantity = 1;
        list.add(line, std::nullopt, std::move(piece));
    }
    return std::move(list.pieces);
}

// The text of a name in a problem file's record: in double quotes, each one in it doubled.
std::string quotedName(const std::string& name)
{
    // Door "A" is written "Door ""A""".
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

}  // namespace

LengthCells lengthCells(std::string_view text, const std::optional<Problem::CellLength>& resolution, bool decimalComma)
{
    std::string written(text);
    // Commas become points only when the text has no point. "1.234,5" keeps its comma, and
    // decimalOf refuses it.
    if (decimalComma && written.find('.') == std::string::npos)
        std::replace(written.begin(), written.end(), ',', '.');
    const std::optional<Decimal> length = decimalOf(written, '.');
    // Text that is no decimal yields the default LengthCells.
    if (!length)
        return {};
    const Problem::CellLength cell = resolution.value_or(Problem::CellLength{});
    // NOTE: in 128 bits: 18 digits times 10^6 and 12 digits times 10^18 both fit.
    const __int128 numerator = static_cast<__int128>(length->digits) * powerOfTen(cell.decimals);
    const __int128 denominator = static_cast<__int128>(cell.digits) * powerOfTen(length->decimals);
    if (numerator % denominator != 0)
        return {LengthCells::Status::NotWhole, 0};
    const __int128 cells = numerator / denominator;
    // Both factors are non-negative, so only the upper bound needs checking.
    if (cells > Int32Max)
        return {LengthCells::Status::TooLong, 0};
    return {LengthCells::Status::Cells, static_cast<std::int64_t>(cells)};
}

std::string resolutionFor(std::string_view text)
{
    // Suggests the coarsest resolution the written decimals need: "12.25" gives "0.01", "12,5"
    // gives "0.1". Trailing zeros do not count, so "12.50" gives "0.1", and a whole number gives
    // "1".
    std::string written(text);
    std::replace(written.begin(), written.end(), ',', '.');
    const std::optional<Decimal> length = decimalOf(written, '.');
    if (!length || length->decimals == 0)
        return "1";
    return "0." + std::string(static_cast<std::size_t>(length->decimals - 1), '0') + "1";
}

ImportedPieces importPieces(std::istream& in, const std::string& fileName,
                            const std::optional<Problem::CellLength>& resolution)
{
    // The whole stream is read into memory first, so UTF-16 and the byte order mark can be judged
    // before lines are split.
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (looksLikeUtf16(content))
        throw ImportError(fileName + ": the file is UTF-16 text; save the list as UTF-8 (CSV UTF-8)");
    if (content.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0)
        content.erase(0, ByteOrderMark.size());
    const std::vector<NumberedLine> lines = linesOf(content);
    if (lines.empty())
        throw ImportError(fileName + ": the file holds no pieces");
    const std::string& first = lines[0].text;
    // A first line with a letter, a comma or semicolon, or a byte order mark is taken as CSV.
    // Digits and blanks alone mean the plain format.
    if (hasLetter(first) || first.find_first_of(",;") != std::string::npos
        || first.find(ByteOrderMark) != std::string::npos)
        return importCsv(lines, fileName, resolution);
    return importPlainText(lines, fileName, resolution);
}

std::string problemFileText(const ImportedPieces& pieces, std::int32_t stripWidth, const std::string& origin,
                            const CuttingSettings& cutting)
{
    // The turning the rows ask for: a row that says yes lets its type turn even when
    // turning is not allowed, so the problem allows it and fixes every other type.
    const bool anyTurns = std::any_of(pieces.types.begin(), pieces.types.end(),
                                      [](const ImportedPieces::PieceType& type) { return type.turns == true; });
    // Turning is on in the problem when the settings allow it or any row says yes.
    const bool turning = cutting.turning || anyTurns;
    const auto fixed = [&](const ImportedPieces::PieceType& type) {
        // A type is fixed only when turning is on and either its row says no, or the settings
        // forbid turning and the row does not say yes. With settings off, row A saying yes and row
        // B empty, A turns and B is fixed.
        return turning && (type.turns == false || (!cutting.turning && type.turns != true));
    };

    // Pieces entered by hand come from no file: the origin names them.
    const std::string source = pieces.fileName.empty() ? origin : pieces.fileName;
    Problem shown;
    shown.unit = pieces.unit;
    shown.cellLength = pieces.cellLength.value_or(Problem::CellLength{});
    // 64 bits, so subtracting both trims from a large strip width cannot overflow.
    const std::int64_t usable = std::int64_t{stripWidth} - cutting.margins.left - cutting.margins.right;
    if (usable < 1)
        throw ImportError(source + ": the left and right trims, " + lengthText(cutting.margins.left, shown)
                          + " and " + lengthText(cutting.margins.right, shown) + ", leave nothing of the strip's "
                          + lengthText(stripWidth, shown));
    // Each type must fit the usable width as given, or turned when it may turn. The first that
    // fits neither way throws, naming its line when it has one.
    for (const ImportedPieces::PieceType& type : pieces.types) {
        const bool mayTurn = turning && !fixed(type);
        if (type.width <= usable || (mayTurn && type.height <= usable))
            continue;
        const std::string part = type.name.empty() ? "the part of type " + std::to_string(type.type)
                                                   : "the part " + quotedName(type.name);
        const std::string line = type.line > 0 ? ":" + std::to_string(type.line) : std::string();
        throw ImportError(source + line + ": " + part + " is "
                          + lengthInUnit(type.width, shown.cellLength) + " x " + lengthText(type.height, shown)
                          + ", wider than the usable width of " + lengthText(usable, shown)
                          + (mayTurn ? ", even turned" : turning ? ", and it may not turn" : ""));
    }

    // The total of all quantities, written on the size line.
    std::int64_t count = 0;
    for (const ImportedPieces::PieceType& type : pieces.types)
        count += type.quantity;
    // NOTE: the reader takes the first line holding "size" for the size line, so the
    // origin must hold none of the three header words; capitals keep it readable.
    std::string firstLine = origin;
    for (const auto& [word, capital] : {std::pair<std::string, std::string>{"size", "Size"}, {"width", "Width"},
                                        {"quantity", "Quantity"}}) {
        // After a replacement the search resumes at the same place. The capital no longer matches,
        // so the loop moves on.
        for (std::size_t at = firstLine.find(word); at != std::string::npos; at = firstLine.find(word, at))
            firstLine.replace(at, word.size(), capital);
    }
    // Control characters, newlines among them, become '?' so the origin stays on the first line.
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
    if (pieces.cellLength)
        text << "\nresolution: " << lengthInUnit(1, *pieces.cellLength);
    if (cutting.kerf > 0)
        text << "\nkerf: " << cutting.kerf;
    const Problem::Margins& trim = cutting.margins;
    if (trim.left > 0 || trim.right > 0 || trim.start > 0 || trim.end > 0)
        text << "\ntrim: " << trim.left << ' ' << trim.right << ' ' << trim.start << ' ' << trim.end;
    if (turning)
        text << "\nrotation: allowed";
    // The size line, the strip width and the column header are followed by one record per type.
    text << "\nsize: " << count << "\nstrip width: W: " << stripWidth << "\ntype quantity x y\n";
    for (const ImportedPieces::PieceType& type : pieces.types) {
        text << type.type << ' ' << type.quantity;
        if (fixed(type))
            text << " fixed";
        if (!type.name.empty())
            text << ' ' << quotedName(type.name);
        // The x and y lines give the piece's four corners in cells, counterclockwise from the
        // origin: width 3 and height 2 give "x 0 2 2 0" and "y 0 0 1 1".
        text << "\nx 0 " << type.width - 1 << ' ' << type.width - 1 << " 0\ny 0 0 " << type.height - 1 << ' '
             << type.height - 1 << '\n';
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
