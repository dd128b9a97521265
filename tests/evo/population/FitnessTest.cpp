/*
 * Checks the maximizing fitness. It outranks another only with a strictly greater value, writes
 * its value with six significant digits, and reads the first attribute of any element whatever its
 * name. Cloning keeps both the value and the stale flag.
 */
#include "evo/population/FitnessMax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace evo {
namespace {

FitnessP fitnessOf(double value)
{
    auto fitness = std::make_shared<FitnessMax>();
    fitness->assign(value);
    return fitness;
}

TEST(FitnessMax, OutranksOnlyAStrictlyLowerValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double left;
        double right;
        bool outranks;
    } cases[] = {
        {57.0, 57.0, false}, {57.5, 57.0, true}, {57.0, 57.5, false},
        {nan, 57.0, false},  {57.0, nan, false}, {0.0, -1.0, true},
    };
    // Equal values, and any comparison involving NaN on either side, yield false.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " vs " + std::to_string(c.right));
        EXPECT_EQ(fitnessOf(c.left)->outranks(*fitnessOf(c.right)), c.outranks);
    }
}

TEST(FitnessMax, WritesItsValueWithSixSignificantDigits)
{
    // Large values switch to exponent form: 1234567 becomes 1.23457e+06, and 0.1234567 rounds to
    // 0.123457.
    const std::pair<double, const char*> cases[] = {
        {93.0, "93"}, {0.1234567, "0.123457"}, {1234567.0, "1.23457e+06"}, {-0.5, "-0.5"}};
    for (const auto& [value, text] : cases) {
        pugi::xml_document document;
        const pugi::xml_node element = document.append_child(pugi::node_element);
        fitnessOf(value)->toXml(element);
        EXPECT_STREQ(element.name(), "FitnessMax");
        EXPECT_STREQ(element.attribute("value").value(), text);
    }
    EXPECT_EQ(fitnessOf(93.0)->toText(), "<FitnessMax value=\"93\" />\n");
}

TEST(Fitness, ReadsTheFirstAttributeWhateverItsName)
{
    pugi::xml_document document;
    // From "  7.5kg" only the leading number is taken, and "many" yields 0. The Other element
    // gives 12.5 from score, its first attribute, not 1 from value.
    document.load_string("<a><FitnessMax value=\"93\"/><Other score=\"12.5\" value=\"1\"/>"
                         "<FitnessMax value=\"  7.5kg\"/><FitnessMax value=\"many\"/><Fitness/></a>");
    const pugi::xml_node root = document.child("a");
    const struct {
        const char* name;
        pugi::xml_node element;
        double value;
        bool current;
    } cases[] = {
        {"its own element", root.child("FitnessMax"), 93.0, true},
        {"another attribute name", root.child("Other"), 12.5, true},
        {"the longest numeric prefix", root.child("FitnessMax").next_sibling().next_sibling(), 7.5, true},
        {"no number", root.child("FitnessMax").next_sibling().next_sibling().next_sibling(), 0.0, true},
        {"no attribute keeps the value", root.child("Fitness"), 41.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FitnessP fitness = fitnessOf(41.0);
        // Marking stale first shows whether reading sets the flag: any attribute makes the fitness
        // current, while an element without one keeps both 41 and the stale flag.
        fitness->markStale();
        fitness->fromXml(c.element);
        EXPECT_EQ(fitness->value(), c.value);
        EXPECT_EQ(fitness->isCurrent(), c.current);
    }
}

TEST(Fitness, CloneKeepsValueAndFlagAndIsIndependent)
{
    const FitnessP source = fitnessOf(57.0);
    source->markStale();
    const FitnessP copy = source->clone();

    EXPECT_NE(dynamic_cast<FitnessMax*>(copy.get()), nullptr);
    EXPECT_EQ(copy->value(), 57.0);
    EXPECT_FALSE(copy->isCurrent());
    copy->assign(12.0);
    EXPECT_EQ(source->value(), 57.0);
}

}  // namespace
}  // namespace evo
