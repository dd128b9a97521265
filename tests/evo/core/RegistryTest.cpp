/*
 * Checks Registry: typed parameters under keys that may carry a numeric index in front, reads and
 * modifies checked against the declared kind, restoring of declared values, reading of Entry
 * elements from XML, and dumping back to XML. The helpers parse text into a pugixml document and
 * print an element unformatted. They also run readEntries with std::cerr captured and a Logger of
 * its own, so a test sees the result, the printed messages and the recorded notices together. Each
 * test builds its own Registry.
 */
#include "evo/core/Registry.h"

#include "evo/core/Logger.h"
#include "tests/support/CapturedStream.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

namespace evo {
namespace {

// A parsed XML text; element() is its top element. Parsed with the reader's default
// options, so texts keep their blanks.
class Xml {
public:
    // A text that fails to parse only records a test failure, and element() then yields pugixml's
    // empty node.
    explicit Xml(const char* text)
    {
        const pugi::xml_parse_result result = document.load_string(text);
        EXPECT_TRUE(result) << result.description();
    }
    pugi::xml_node element() const { return document.document_element(); }

private:
    pugi::xml_document document;
};

// format_raw prints with no indentation or line breaks, so whole expected documents can be written
// as one joined string.
std::string compact(pugi::xml_node element)
{
    std::ostringstream text;
    element.print(text, "", pugi::format_raw);
    return text.str();
}

struct ReadOutcome {
    bool result;
    std::string errors;
    std::vector<Logger::Notice> notices;
};

// Prefix and index go to Registry::readEntries unchanged, and the defaults read top-level keys
// with no index. The captured text and the notices are copied out before the stream and the Logger
// end with the call.
ReadOutcome readEntries(Registry& registry, const char* xml, const std::string& prefix = "",
                        std::uint32_t index = 0)
{
    const Xml source(xml);
    const test::CapturedStream err(std::cerr);
    Logger reporter;
    const bool result = registry.readEntries(source.element(), prefix, index, reporter);
    return {result, err.text(), reporter.notices()};
}

// A second declare of a key returns false and changes nothing. The kind stays UnsignedInt, the
// modified value 7 stays, and so does the overridden mark, although the refused declaration asked
// for Text.
TEST(Registry, KeepsTheFirstDeclaration)
{
    Registry registry;
    EXPECT_TRUE(registry.declare("population.size", std::uint32_t{100}, ParamKind::UnsignedInt, "individuals"));
    ASSERT_TRUE(registry.modify("population.size", std::uint32_t{7}));

    EXPECT_FALSE(registry.declare("population.size", std::string("x"), ParamKind::Text, "again"));

    EXPECT_EQ(registry.kindOf("population.size"), ParamKind::UnsignedInt);
    EXPECT_EQ(registry.read<std::uint32_t>("population.size"), 7u);
    EXPECT_TRUE(registry.isOverridden("population.size"));
    pugi::xml_document document;
    registry.dumpAll(document.append_child("Work"));
    EXPECT_EQ(compact(document.first_child()),
              "<Registry><Entry key=\"population.size\" desc=\"individuals\">7</Entry></Registry>");
}

// Index 1 stores "1Permutation.size", index 12 stores "12Permutation.size", and index 0 adds
// nothing, so these are three separate entries. Each is reached by the bare key with its index or
// by the prefixed key with index 0. Modifying the index-1 entry leaves the unindexed one unmarked.
TEST(Registry, PutsANonZeroIndexInFrontOfTheKey)
{
    Registry registry;
    ASSERT_TRUE(registry.declare("Permutation.size", std::uint32_t{10}, ParamKind::UnsignedInt, "", 1));
    ASSERT_TRUE(registry.declare("Permutation.size", std::uint32_t{20}, ParamKind::UnsignedInt, "", 12));
    ASSERT_TRUE(registry.declare("Permutation.size", std::uint32_t{30}, ParamKind::UnsignedInt, "", 0));

    EXPECT_TRUE(registry.isDeclared("1Permutation.size"));
    EXPECT_TRUE(registry.isDeclared("12Permutation.size"));
    EXPECT_EQ(registry.kindOf("1Permutation.size"), ParamKind::UnsignedInt);
    EXPECT_EQ(registry.read<std::uint32_t>("Permutation.size", 1), 10u);
    EXPECT_EQ(registry.read<std::uint32_t>("Permutation.size", 12), 20u);
    EXPECT_EQ(registry.read<std::uint32_t>("Permutation.size"), 30u);

    ASSERT_TRUE(registry.modify("Permutation.size", std::uint32_t{11}, 1));
    EXPECT_TRUE(registry.isOverridden("Permutation.size", 1));
    EXPECT_TRUE(registry.isOverridden("1Permutation.size"));
    EXPECT_FALSE(registry.isOverridden("Permutation.size"));
    EXPECT_EQ(std::get<std::uint32_t>(*registry.get("1Permutation.size")), 11u);
}

// The key is declared only under index 1, so the bare key names nothing: get gives null, kindOf
// gives None, and modify returns false without creating it.
TEST(Registry, KnowsNothingOfAnUndeclaredKey)
{
    Registry registry;
    registry.declare("Permutation.size", std::uint32_t{10}, ParamKind::UnsignedInt, "", 1);

    EXPECT_EQ(registry.get("Permutation.size"), nullptr);
    EXPECT_EQ(registry.kindOf("Permutation.size"), ParamKind::None);
    EXPECT_FALSE(registry.isDeclared("Permutation.size"));
    EXPECT_FALSE(registry.isOverridden("Permutation.size"));
    EXPECT_FALSE(registry.modify("Permutation.size", std::uint32_t{3}));
    EXPECT_FALSE(registry.isDeclared("Permutation.size")) << "modify must not declare";
}

// modify puts a new value object in place rather than writing into the held one. A ParamValueP
// taken before still shows the empty string, so a pointer kept across a modify reads the old
// value.
TEST(Registry, ModifyInstallsANewValueAndLeavesHeldValuesAlone)
{
    Registry registry;
    registry.declare("log.filename", std::string(), ParamKind::Text, "");
    const ParamValueP before = registry.get("log.filename");
    EXPECT_FALSE(registry.isOverridden("log.filename"));

    ASSERT_TRUE(registry.modify("log.filename", std::string("run.log")));

    EXPECT_EQ(std::get<std::string>(*before), "");
    EXPECT_EQ(registry.read<std::string>("log.filename"), "run.log");
    EXPECT_TRUE(registry.isOverridden("log.filename"));
}

// A command line drops a limit the parameter file sets by restoring it: the value read is
// the declared one again, and features that switch on when the key is set switch off.
TEST(Registry, RestoresTheDeclaredValueAsIfNothingHadSetIt)
{
    Registry registry;
    registry.declare("term.seconds", 0.0, ParamKind::Double, "");
    ASSERT_TRUE(registry.modify("term.seconds", 10.0));

    // restore also clears the overridden mark. For an undeclared key it returns false and declares
    // nothing.
    EXPECT_TRUE(registry.restore("term.seconds"));

    EXPECT_EQ(registry.read<double>("term.seconds"), 0.0);
    EXPECT_FALSE(registry.isOverridden("term.seconds"));
    EXPECT_FALSE(registry.restore("term.eval"));
    EXPECT_FALSE(registry.isDeclared("term.eval")) << "restore must not declare";
}

TEST(Registry, RejectsValuesOfAnotherKind)
{
    Registry registry;
    registry.declare("log.level", std::uint32_t{3}, ParamKind::UnsignedInt, "");

    // A bare 0 or 4 is an int, which is the signed kind. declare therefore throws before storing
    // anything, and modify throws leaving value 3 and the unmodified mark in place.
    EXPECT_THROW(registry.declare("term.maxgen", 0, ParamKind::UnsignedInt, ""), std::invalid_argument);
    EXPECT_FALSE(registry.isDeclared("term.maxgen"));

    EXPECT_THROW(registry.modify("log.level", 4), std::invalid_argument);
    EXPECT_EQ(registry.read<std::uint32_t>("log.level"), 3u);
    EXPECT_FALSE(registry.isOverridden("log.level"));

    try {
        registry.read<std::int32_t>("log.level");
        ADD_FAILURE() << "reading an unsigned parameter as signed must throw";
    } catch (const std::invalid_argument& error) {
        // The held kind is named first and the requested one second, both by number.
        EXPECT_EQ(std::string(error.what()), "parameter 'log.level' is of kind 1, read as kind 0");
    }
    try {
        registry.read<std::uint32_t>("level", 2);
        ADD_FAILURE() << "reading an undeclared parameter must throw";
    } catch (const std::invalid_argument& error) {
        // An undeclared read names the key with its index in front: index 2 and "level" give
        // '2level'.
        EXPECT_EQ(std::string(error.what()), "parameter '2level' is not declared");
    }
}

TEST(Registry, ConvertsEntryTextsByTheDeclaredKind)
{
    struct Case {
        ParamValue initial;
        const char* text;
        ParamValue expected;
    };
    // Numbers and texts lose surrounding blanks, and signed values accept a leading plus. "-0" is
    // taken as unsigned 0. The signed minimum is written as -2147483647 - 1 because 2147483648
    // does not fit an int literal. A Character keeps the first letter of "abc", and an empty Entry
    // sets a Text parameter to the empty string. Reals accept a leading dot, a trailing dot and an
    // upper-case exponent.
    const std::vector<Case> cases{
        {std::uint32_t{5}, "  42  ", std::uint32_t{42}},
        {std::uint32_t{5}, "4294967295", std::uint32_t{4294967295u}},
        {std::uint32_t{5}, "-0", std::uint32_t{0}},
        {std::int32_t{5}, "-1", std::int32_t{-1}},
        {std::int32_t{5}, "\t+17 ", std::int32_t{17}},
        {std::int32_t{5}, "-2147483648", std::int32_t{-2147483647 - 1}},
        {std::uint64_t{5}, "18446744073709551615", std::uint64_t{18446744073709551615u}},
        {'z', "abc", 'a'},
        {std::string(), "  two words ", std::string("two words")},
        {std::string("default"), "", std::string()},
        {1.5f, "0.1", 0.1f},
        {1.5, "-1e-3", -0.001},
        {1.5, ".5", 0.5},
        {1.5, "+2.", 2.0},
        {1.5, "1E+2", 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Registry registry;
        registry.declare("k", c.initial, valueKind(c.initial), "");
        const std::string xml = std::string("<Registry><Entry key=\"k\">") + c.text + "</Entry></Registry>";

        const ReadOutcome outcome = readEntries(registry, xml.c_str());

        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.errors, "");
        // ParamValue is a std::variant, so this compares kind and value together: the right number
        // stored as the wrong kind fails.
        EXPECT_EQ(*registry.get("k"), c.expected);
        EXPECT_TRUE(registry.isOverridden("k"));
    }
}

// A number must fill its text and fit its kind; a real one must be finite.
TEST(Registry, StopsAtAnEntryThatIsNoValueOfItsKind)
{
    struct Case {
        ParamValue initial;
        const char* text;
        const char* accepted;
    };
    const char* const Unsigned = "a whole number from 0 to 4294967295";
    const char* const Signed = "a whole number from -2147483648 to 2147483647";
    const char* const Real = "a finite decimal number";
    // Whole-number kinds refuse trailing letters, two numbers, exponents, fractions, hex, a sign
    // alone, any negative but "-0", and values past the kind's bound. Reals refuse nan,
    // infinities, hex floats, a lone dot, a bare exponent, and magnitudes past the kind: 1e400 for
    // double, 1e39 for float.
    const std::vector<Case> cases{
        {std::uint32_t{5}, "x", Unsigned},
        {std::uint32_t{5}, "12abc", Unsigned},
        {std::uint32_t{5}, "10 20", Unsigned},
        {std::uint32_t{5}, "1e1", Unsigned},
        {std::uint32_t{5}, "3.7", Unsigned},
        {std::uint32_t{5}, "0x10", Unsigned},
        {std::uint32_t{5}, "-1", Unsigned},
        {std::uint32_t{5}, "-4294967295", Unsigned},
        {std::uint32_t{5}, "4294967296", Unsigned},
        {std::uint32_t{5}, "1e308", Unsigned},
        {std::uint32_t{5}, "+", Unsigned},
        {std::int32_t{5}, "2147483648", Signed},
        {std::int32_t{5}, "-2147483649", Signed},
        {std::uint64_t{5}, "18446744073709551616", "a whole number from 0 to 18446744073709551615"},
        {1.5, "abc", Real},
        {1.5, "2.5kg", Real},
        {1.5, "nan", Real},
        {1.5, "-inf", Real},
        {1.5, "1e400", Real},
        {1.5, "0x1p3", Real},
        {1.5, ".", Real},
        {1.5, "1e", Real},
        {1.5f, "1e39", Real},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Registry registry;
        registry.declare("k", c.initial, valueKind(c.initial), "");
        const std::string xml = std::string("<Registry><Entry key=\"k\">") + c.text + "</Entry></Registry>";

        const ReadOutcome outcome = readEntries(registry, xml.c_str());

        EXPECT_FALSE(outcome.result);
        // The same text goes to std::cerr with a newline and into one Error notice, and it quotes
        // the Entry text exactly as written.
        const std::string message = std::string("Error: 'k' must be ") + c.accepted + ", found \"" + c.text + "\"";
        EXPECT_EQ(outcome.errors, message + "\n");
        ASSERT_EQ(outcome.notices.size(), 1u);
        EXPECT_EQ(outcome.notices[0].kind, Logger::Notice::Kind::Error);
        EXPECT_EQ(outcome.notices[0].text, message);
        // A refused entry leaves the declared value and the unmodified mark as they were.
        EXPECT_EQ(*registry.get("k"), c.initial);
        EXPECT_FALSE(registry.isOverridden("k"));
    }
}

// Any applied entry marks its key overridden, even one equal to the declared default, so a dump of
// modified parameters lists it.
TEST(Registry, MarksAnEntryThatRepeatsTheDefault)
{
    Registry registry;
    registry.declare("population.size", std::uint32_t{100}, ParamKind::UnsignedInt, "");
    readEntries(registry, "<Registry><Entry key=\"population.size\">100</Entry></Registry>");
    EXPECT_TRUE(registry.isOverridden("population.size"));
}

// With prefix "Permutation" and index 1, the Entry key "size" becomes "1Permutation.size". The
// unindexed "Permutation.size" and the bare "size" keep their unmodified marks. The second read
// uses the default index 0 and lands on "Permutation.size".
TEST(Registry, ReadsAnElementUnderItsPrefixAndIndex)
{
    Registry registry;
    registry.declare("Permutation.size", std::uint32_t{0}, ParamKind::UnsignedInt, "");
    registry.declare("Permutation.size", std::uint32_t{0}, ParamKind::UnsignedInt, "", 1);
    registry.declare("size", std::uint32_t{0}, ParamKind::UnsignedInt, "");

    const ReadOutcome outcome =
        readEntries(registry, "<Permutation><Entry key=\"size\">30</Entry></Permutation>", "Permutation", 1);

    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(registry.read<std::uint32_t>("1Permutation.size"), 30u);
    EXPECT_FALSE(registry.isOverridden("Permutation.size"));
    EXPECT_FALSE(registry.isOverridden("size"));

    readEntries(registry, "<Permutation><Entry key=\"size\">40</Entry></Permutation>", "Permutation");
    EXPECT_EQ(registry.read<std::uint32_t>("Permutation.size"), 40u);
}

// The element name Entry and the attribute name key match in any letter case. Elements of other
// names, comments and loose text are passed over, so b takes 3 from the lower-case entry and not 2
// from Other.
TEST(Registry, MatchesEntryAndKeyInAnyLetterCaseAndSkipsOtherChildren)
{
    Registry registry;
    registry.declare("a", std::int32_t{0}, ParamKind::SignedInt, "");
    registry.declare("b", std::int32_t{0}, ParamKind::SignedInt, "");

    const ReadOutcome outcome = readEntries(registry, "<Registry><ENTRY KEY=\"a\">1</ENTRY><Other key=\"b\">2</Other>"
                                                     "<!-- note -->loose text<entry Key=\"b\">3</entry></Registry>");

    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(registry.read<std::int32_t>("a"), 1);
    EXPECT_EQ(registry.read<std::int32_t>("b"), 3);
}

// Entries apply in document order, so a repeated key ends with its last value.
TEST(Registry, TakesTheLaterOfTwoEntriesForOneKey)
{
    Registry registry;
    registry.declare("a", std::int32_t{0}, ParamKind::SignedInt, "");
    readEntries(registry, "<Registry><Entry key=\"a\">1</Entry><Entry key=\"a\">2</Entry></Registry>");
    EXPECT_EQ(registry.read<std::int32_t>("a"), 2);
}

// An Entry without a key attribute, or with no text or only white space, stops reading with false.
// Entries before it stay applied and later ones are never read. The no-text message names the key
// with its prefix but without its index. An undeclared key with no text gets this error, not the
// unregistered-key warning.
TEST(Registry, StopsAtAnEntryWithoutKeyOrText)
{
    struct Case {
        const char* name;
        const char* xml;
        const char* prefix;
        std::uint32_t index;
        const char* message;
    };
    const std::vector<Case> cases{
        {"no key", "<Registry><Entry key=\"a\">1</Entry><Entry>2</Entry><Entry key=\"b\">3</Entry></Registry>", "", 0,
         "Error: no attribute 'key' in current entry! (node 'Registry')\n"},
        {"no text, named by its prefixed key without index",
         "<Permutation><Entry key=\"a\">1</Entry><Entry key=\"size\"/><Entry key=\"b\">3</Entry></Permutation>",
         "Permutation", 1, "Error: no text in Entry node! (key: Permutation.size)\n"},
        {"only white space is no text",
         "<Registry><Entry key=\"a\">1</Entry><Entry key=\"size\"> \n\t </Entry><Entry key=\"b\">3</Entry></Registry>",
         "", 0, "Error: no text in Entry node! (key: size)\n"},
        {"no text for an undeclared key",
         "<Registry><Entry key=\"a\">1</Entry><Entry key=\"colour\"/><Entry key=\"b\">3</Entry></Registry>", "", 0,
         "Error: no text in Entry node! (key: colour)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registry registry;
        // Keys are declared under the same prefix and index the reader builds, so the XML's a, b
        // and size reach these entries.
        const std::string prefix = c.prefix[0] == '\0' ? "" : std::string(c.prefix) + ".";
        for (const char* key : {"a", "b", "size"})
            registry.declare(prefix + key, std::int32_t{0}, ParamKind::SignedInt, "", c.index);

        const ReadOutcome outcome = readEntries(registry, c.xml, c.prefix, c.index);

        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.errors, c.message);
        EXPECT_EQ(registry.read<std::int32_t>(prefix + "a", c.index), 1) << "entries before the error stay applied";
        EXPECT_FALSE(registry.isOverridden(prefix + "b", c.index)) << "entries after the error are not read";
    }
}

// An undeclared key gives one Warning notice naming the full key with its index prefix. That Entry
// is skipped and reading goes on, so size is set and the result stays true.
TEST(Registry, WarnsOnceForAnUndeclaredKeyAndReadsOn)
{
    Registry registry;
    registry.declare("Permutation.size", std::uint32_t{0}, ParamKind::UnsignedInt, "", 1);

    const ReadOutcome outcome = readEntries(
        registry, "<Permutation><Entry key=\"colour\">red</Entry><Entry key=\"size\">9</Entry></Permutation>",
        "Permutation", 1);

    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.errors, "Warning: key 1Permutation.colour not registered.\n");
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].kind, Logger::Notice::Kind::Warning);
    EXPECT_EQ(registry.read<std::uint32_t>("Permutation.size", 1), 9u);
}

// One parameter of each kind. Keys start with both upper and lower case so dumps show the
// ordering, and s.text holds an ampersand so they show escaping.
Registry registryOfEveryKind()
{
    Registry registry;
    registry.declare("population.size", std::uint32_t{100}, ParamKind::UnsignedInt, "number of individuals");
    registry.declare("batch.repeats", std::uint32_t{0}, ParamKind::UnsignedInt, "");
    registry.declare("SteadyStateTournament.tsize", std::uint32_t{3}, ParamKind::UnsignedInt, "tournament size");
    registry.declare("Permutation.size", std::uint32_t{0}, ParamKind::UnsignedInt, "length");
    registry.declare("f.real", 0.1f, ParamKind::Float, "a float");
    registry.declare("d.big", 1234567.0, ParamKind::Double, "a double");
    registry.declare("c.letter", 'q', ParamKind::Character, "a letter");
    registry.declare("s.text", std::string("a & b"), ParamKind::Text, "a text");
    registry.declare("i.signed", std::int32_t{-5}, ParamKind::SignedInt, "a signed");
    return registry;
}

// dumpAll turns the given node itself into the Registry element, so the name Work, the stale
// attribute and the stale child are gone. Keys sort by byte value, so "Permutation" and
// "SteadyStateTournament" come before "batch". Reals print in six significant digits, the
// ampersand is escaped, and an empty description still gets a desc attribute.
TEST(Registry, DumpsEveryParameterInByteOrderOfTheKeys)
{
    const Registry registry = registryOfEveryKind();
    pugi::xml_document document;
    pugi::xml_node work = document.append_child("Work");
    work.append_attribute("stale") = "yes";
    work.append_child("Stale");

    registry.dumpAll(work);

    EXPECT_EQ(compact(work),
              "<Registry>"
              "<Entry key=\"Permutation.size\" desc=\"length\">0</Entry>"
              "<Entry key=\"SteadyStateTournament.tsize\" desc=\"tournament size\">3</Entry>"
              "<Entry key=\"batch.repeats\" desc=\"\">0</Entry>"
              "<Entry key=\"c.letter\" desc=\"a letter\">q</Entry>"
              "<Entry key=\"d.big\" desc=\"a double\">1.23457e+06</Entry>"
              "<Entry key=\"f.real\" desc=\"a float\">0.1</Entry>"
              "<Entry key=\"i.signed\" desc=\"a signed\">-5</Entry>"
              "<Entry key=\"population.size\" desc=\"number of individuals\">100</Entry>"
              "<Entry key=\"s.text\" desc=\"a text\">a &amp; b</Entry>"
              "</Registry>");
}

// Only keys marked overridden appear, without desc attributes and in the same byte order.
// population.size is listed because modify marked it, even though it set the default 100.
TEST(Registry, DumpsOnlyModifiedParametersWithoutDescriptions)
{
    Registry registry = registryOfEveryKind();
    registry.modify("population.size", std::uint32_t{100});
    registry.modify("d.big", 0.5);
    pugi::xml_document document;
    pugi::xml_node work = document.append_child("Work");

    registry.dumpModified(work);

    EXPECT_EQ(compact(work), "<Registry>"
                             "<Entry key=\"d.big\">0.5</Entry>"
                             "<Entry key=\"population.size\">100</Entry>"
                             "</Registry>");
}

// The node dumpModified rewrote is read back directly, with no prefix or index. Each dumped text
// parses to an equal value, including a float, a character, a text with a space and a negative
// number, with nothing written to std::cerr. Keys left out of the dump stay unmodified.
TEST(Registry, ReadsBackWhatItDumped)
{
    Registry source = registryOfEveryKind();
    source.modify("f.real", 2.75f);
    source.modify("c.letter", 'x');
    source.modify("s.text", std::string("two words"));
    source.modify("i.signed", std::int32_t{-12});
    pugi::xml_document document;
    pugi::xml_node work = document.append_child("Work");
    source.dumpModified(work);

    Registry target = registryOfEveryKind();
    const test::CapturedStream err(std::cerr);
    Logger reporter;
    EXPECT_TRUE(target.readEntries(work, "", 0, reporter));

    EXPECT_EQ(err.text(), "");
    for (const char* key : {"f.real", "c.letter", "s.text", "i.signed"}) {
        EXPECT_EQ(*target.get(key), *source.get(key)) << key;
        EXPECT_TRUE(target.isOverridden(key)) << key;
    }
    EXPECT_FALSE(target.isOverridden("population.size"));
}

}  // namespace
}  // namespace evo
