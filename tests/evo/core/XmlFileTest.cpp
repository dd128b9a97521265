#include "evo/core/XmlFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace evo {
namespace {

namespace fs = std::filesystem;

// Text beside the root is no part of a document; a parser that drops it silently would
// take a damaged file for a whole one.
TEST(XmlFile, FindsWhatStandsOutsideTheRootElement)
{
    const struct {
        const char* text;
        const char* what;
        std::ptrdiff_t offset;
    } cases[] = {
        {"<EVO/>junk", "Text outside the root element", 6},
        {"junk <EVO/>", "Text outside the root element", 0},
        {"<EVO/>\n<EVO/>", "A second root element", 8},
        {"<EVO/>&amp;", "Text outside the root element", 6},
        {"<EVO/><![CDATA[x]]>", "Text outside the root element", 15},
        {"<?xml version=\"1.0\"?>\n<!-- note --><EVO>text</EVO>\n<?pi x?>\n\t\n", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<OutsideContent> outside = contentOutsideRoot(c.text);
        if (c.what[0] == '\0') {
            EXPECT_FALSE(outside);
            continue;
        }
        ASSERT_TRUE(outside);
        EXPECT_EQ(outside->what, c.what);
        EXPECT_NEAR(static_cast<double>(outside->offset), static_cast<double>(c.offset), 1.0);
        pugi::xml_document document;
        EXPECT_EQ(parseXml(document, c.text).rfind(c.what, 0), 0u);
    }
}

// Renaming a new file over a device would replace the device; it is written as it stands,
// and a failed write is reported.
TEST(XmlFile, WritesADeviceAsItStandsAndReportsAFailedWrite)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    const test::TemporaryFolder folder;
    // NOTE: through a link in the test's own folder, so that a regression replaces the link,
    // never the device.
    const fs::path full = folder.path / "full";
    fs::create_symlink("/dev/full", full);
    pugi::xml_document document;
    document.append_child("EVO");

    EXPECT_FALSE(saveXml(document, full.string()));
    EXPECT_TRUE(fs::is_symlink(full));
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_FALSE(fs::exists(full.string() + ".tmp"));

    EXPECT_FALSE(saveXml(document, folder.path.string())) << "a folder is no file to write";
    EXPECT_TRUE(fs::is_directory(folder.path));
    EXPECT_TRUE(saveXml(document, (folder.path / "plain.txt").string()));
    EXPECT_EQ(test::contentsOf(folder.path / "plain.txt"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<EVO />\n");
}

// The runs of a batch save one milestone file from several threads at once: each save
// succeeds, the file is always one whole document, and no temporary file is left.
TEST(XmlFile, SavesOneFileFromSeveralWritersAtOnce)
{
    const test::TemporaryFolder folder;
    const std::string path = (folder.path / "m.txt").string();
    std::vector<int> failures(4, 0);
    std::vector<std::thread> writers;
    for (std::size_t writer = 0; writer < failures.size(); ++writer) {
        writers.emplace_back([&, writer] {
            pugi::xml_document document;
            document.append_child("EVO").append_attribute("writer") = static_cast<unsigned>(writer);
            for (int save = 0; save < 200; ++save)
                failures[writer] += saveXml(document, path) ? 0 : 1;
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    EXPECT_EQ(failures, std::vector<int>(failures.size(), 0));
    pugi::xml_document saved;
    EXPECT_EQ(parseXml(saved, test::contentsOf(path)), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1) << "nothing left beside";
}

}  // namespace
}  // namespace evo
