/*
 * Tests ParameterFile, which parses the XML parameter file on construction and throws
 * ParameterFileError when it cannot. Each test sets up a WorkingFolder, writes the file at one
 * fixed relative path, builds a ParameterFile on it, and checks either what the lookups return or
 * the exact bytes that write() leaves on disk. The edit calls setEntry, addEntry, removeEntry and
 * setAlgorithm change only the parsed copy, and the disk changes only when write() runs. The
 * expected bytes require write to keep every part it did not change exactly as it was, including
 * the declaration, comments, processing instructions and bytes outside ASCII.
 */
#include "ParameterFileTest.h"

#include "WorkingFolder.h"
#include "app/ParameterFile.h"

#include <QTest>

#include <string>

using parquo::ParameterFile;

// Registers the Section enum so it can be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(ParameterFile::Section)

namespace {

// This relative path is used both to write the file through WorkingFolder and to open it with
// ParameterFile, and it appears verbatim in the expected error messages.
const char* const Path = "config/parameters.txt";

// Returns the message of the ParameterFileError thrown while parsing content. When parsing
// succeeds it returns "no error", so the comparison with any expected message fails. Any other
// exception type is not caught here and reaches QTest.
QByteArray errorText(const QByteArray& content)
{
    WorkingFolder::write(QString::fromLatin1(Path), content);
    try {
        // The object is built only to trigger parsing and is discarded at once.
        ParameterFile file(Path);
    } catch (const parquo::ParameterFileError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace

// Each row pairs malformed content with the full expected message: the quoted path, the parser's
// reason, then the line and column. When the root is missing or wrong, a final line names the
// required root, EVO.
void ParameterFileTest::unreadableFileIsReportedWithPlace_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("tags do not match")
        << QByteArray("<EVO>\n<Registry>\n</EVO>\n")
        << QByteArray("XML Parsing error inside file 'config/parameters.txt'.\nStart-end tags mismatch\n"
                      "At line 3, column 3.\n");
    QTest::newRow("no element at all")
        << QByteArray("<!-- nothing -->\n")
        << QByteArray("XML Parsing error inside file 'config/parameters.txt'.\nNo document element found\n"
                      "At line 2, column 1.\nFirst Tag should be 'EVO'.\n");
    // A well-formed file is still rejected when its root is not EVO, and the place given is on the
    // line of that root.
    QTest::newRow("another root")
        << QByteArray("<?xml version=\"1.0\"?>\n  <Config/>\n")
        << QByteArray("XML Parsing error inside file 'config/parameters.txt'.\nFirst element is 'Config'\n"
                      "At line 2, column 4.\nFirst Tag should be 'EVO'.\n");
}

void ParameterFileTest::unreadableFileIsReportedWithPlace()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    // errorText writes and parses inside this folder, so the folder must exist first.
    WorkingFolder folder;

    QCOMPARE(errorText(content), message);
}

// The rows fix the lookup rules. Root, Entry and key attribute names match in any letter case,
// while section names and key values must match exactly. The first of two entries with the same
// key wins, blanks around the text are trimmed, and elements other than Entry are skipped even
// when their key matches. An empty expected text means the key is not found.
void ParameterFileTest::entriesAreFoundAsTheEngineFindsThem_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ParameterFile::Section>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");

    const auto registry = ParameterFile::Section::Registry;
    const auto permutation = ParameterFile::Section::Permutation;
    QTest::newRow("registry entry")
        << QByteArray("<EVO><Registry><Entry key=\"population.size\">30</Entry></Registry></EVO>") << registry
        << QByteArray("population.size") << QByteArray("30");
    QTest::newRow("permutation entry")
        << QByteArray("<EVO><Genotype><Permutation><Entry key=\"crx.PMX\">0.5</Entry></Permutation></Genotype></EVO>")
        << permutation << QByteArray("crx.PMX") << QByteArray("0.5");
    QTest::newRow("root, entry and key in any letter case")
        << QByteArray("<evo><Registry><ENTRY KEY=\"population.size\">30</ENTRY></Registry></evo>") << registry
        << QByteArray("population.size") << QByteArray("30");
    QTest::newRow("first of two entries")
        << QByteArray("<EVO><Registry><Entry key=\"a\">1</Entry><Entry key=\"a\">2</Entry></Registry></EVO>")
        << registry << QByteArray("a") << QByteArray("1");
    QTest::newRow("blanks around the text dropped")
        << QByteArray("<EVO><Registry><Entry key=\"a\">\n\t 7 \r\n</Entry></Registry></EVO>") << registry
        << QByteArray("a") << QByteArray("7");
    // The lookup is for "a" but the file only has "A", so nothing is found.
    QTest::newRow("keys compared in their letter case")
        << QByteArray("<EVO><Registry><Entry key=\"A\">1</Entry></Registry></EVO>") << registry << QByteArray("a")
        << QByteArray();
    QTest::newRow("entry in the other section")
        << QByteArray("<EVO><Registry><Entry key=\"size\">4</Entry></Registry></EVO>") << permutation
        << QByteArray("size") << QByteArray();
    QTest::newRow("section names in their letter case only")
        << QByteArray("<EVO><registry><Entry key=\"a\">1</Entry></registry></EVO>") << registry << QByteArray("a")
        << QByteArray();
    QTest::newRow("other elements skipped")
        << QByteArray("<EVO><Registry><Note key=\"a\">0</Note><Entry key=\"a\">1</Entry></Registry></EVO>")
        << registry << QByteArray("a") << QByteArray("1");
    // Bytes outside ASCII come back exactly as stored, with no conversion of encoding.
    QTest::newRow("bytes as they are")
        << QByteArray("<EVO><Registry><Entry key=\"tsp.infile\">input/\xe9t\xe9.txt</Entry></Registry></EVO>")
        << registry << QByteArray("tsp.infile") << QByteArray("input/\xe9t\xe9.txt");
}

void ParameterFileTest::entriesAreFoundAsTheEngineFindsThem()
{
    QFETCH(QByteArray, content);
    QFETCH(ParameterFile::Section, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    WorkingFolder folder;
    WorkingFolder::write(QString::fromLatin1(Path), content);

    const ParameterFile file(Path);

    // Converting both sides to QByteArray compares raw bytes, and a key that is not found gives an
    // empty string, which equals the empty expected text.
    QCOMPARE(QByteArray::fromStdString(file.entry(section, key.toStdString())), text);
}

void ParameterFileTest::writingCarriesTheRestOverByteForByte()
{
    WorkingFolder folder;
    // Besides the entry being changed, the file carries an encoding declaration, a DOCTYPE, a root
    // attribute, a comment and a processing instruction, an element the reader ignores, and an
    // escaped attribute value. All of these must survive unchanged.
    const QByteArray before = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                              "<!DOCTYPE EVO>\n"
                              "<EVO version=\"1.4.1\">\n"
                              "\t<!-- caf\xe9 -->\n"
                              "\t<?note keep?>\n"
                              "\t<Milestone>kept</Milestone>\n"
                              "\t<Registry>\n"
                              "\t\t<Entry key=\"log.filename\" desc=\"a &amp; b\">log \xe9.txt</Entry>\n"
                              "\t\t<Entry key=\"population.size\">30</Entry>\n"
                              "\t</Registry>\n"
                              "</EVO>\n";
    WorkingFolder::write(QString::fromLatin1(Path), before);

    ParameterFile file(Path);
    // The new text has blanks at both ends and bytes outside ASCII, and it must be written
    // verbatim even though reading trims the blanks.
    file.setEntry(ParameterFile::Section::Registry, "population.size", " 4\xc5\xbe ");
    file.write();

    QByteArray after = before;
    // Only that entry's text may differ; even the escaped &amp; must stay as it was.
    after.replace(">30<", "> 4\xc5\xbe <");
    QCOMPARE(WorkingFolder::read(QString::fromLatin1(Path)), after);
}

// setEntry only changes entries that already exist. A missing key in an existing section, and any
// key in the absent Permutation section, both leave the file byte for byte unchanged.
void ParameterFileTest::writingNeverCreatesAnEntry()
{
    WorkingFolder folder;
    const QByteArray before = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                              "<EVO>\n"
                              "\t<Registry>\n"
                              "\t\t<Entry key=\"population.size\">30</Entry>\n"
                              "\t</Registry>\n"
                              "</EVO>\n";
    WorkingFolder::write(QString::fromLatin1(Path), before);

    ParameterFile file(Path);
    file.setEntry(ParameterFile::Section::Registry, "tsp.infile", "input/p.txt");
    file.setEntry(ParameterFile::Section::Permutation, "size", "20");
    file.write();

    QCOMPARE(WorkingFolder::read(QString::fromLatin1(Path)), before);
}

// An entry the window adds goes at the end of its section, or of a section made for it.
void ParameterFileTest::addingAnEntryMakesItWhereItIsMissing()
{
    WorkingFolder folder;
    const QByteArray before = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                              "<EVO>\n"
                              "\t<Registry>\n"
                              "\t\t<Entry key=\"population.size\">30</Entry>\n"
                              "\t</Registry>\n"
                              "</EVO>\n";
    WorkingFolder::write(QString::fromLatin1(Path), before);

    ParameterFile file(Path);
    // Checks that the key is absent before addEntry is called.
    QVERIFY(!file.hasEntry(ParameterFile::Section::Registry, "term.seconds"));
    file.addEntry(ParameterFile::Section::Registry, "term.seconds", "2.5");
    // When the key already exists, addEntry replaces its text in place instead of adding a second
    // entry.
    file.addEntry(ParameterFile::Section::Registry, "population.size", "40");
    // With no Permutation section, addEntry creates a Genotype element with a Permutation inside
    // it at the end of the root, indented one tab per level.
    file.addEntry(ParameterFile::Section::Permutation, "crx.PMX", "1");
    file.write();

    QCOMPARE(WorkingFolder::read(QString::fromLatin1(Path)),
             QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                        "<EVO>\n"
                        "\t<Registry>\n"
                        "\t\t<Entry key=\"population.size\">40</Entry>\n"
                        "\t\t<Entry key=\"term.seconds\">2.5</Entry>\n"
                        "\t</Registry>\n"
                        "\t<Genotype>\n"
                        "\t\t<Permutation>\n"
                        "\t\t\t<Entry key=\"crx.PMX\">1</Entry>\n"
                        "\t\t</Permutation>\n"
                        "\t</Genotype>\n"
                        "</EVO>\n"));
    // A fresh read after write must find the added key.
    QVERIFY(ParameterFile(Path).hasEntry(ParameterFile::Section::Registry, "term.seconds"));
}

// A setting the window turns off goes out of the file, and nothing else does.
void ParameterFileTest::removingAnEntryTakesOutOnlyIt()
{
    WorkingFolder folder;
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                            "<EVO>\n"
                            "\t<Registry>\n"
                            "\t\t<Entry key=\"population.size\">30</Entry>\n";
    const QByteArray tail = "\t\t<Entry key=\"term.maxgen\">5</Entry>\n"
                            "\t</Registry>\n"
                            "</EVO>\n";
    WorkingFolder::write(QString::fromLatin1(Path), head + "\t\t<Entry key=\"term.seconds\">10</Entry>\n" + tail);

    ParameterFile file(Path);
    // The whole line goes, including its indentation and newline, because the expected file is
    // exactly head followed by tail.
    file.removeEntry(ParameterFile::Section::Registry, "term.seconds");
    // Removing a key that is not there, or a key from a section that does not exist, does nothing
    // and raises no error.
    file.removeEntry(ParameterFile::Section::Registry, "randomizer.seed");
    file.removeEntry(ParameterFile::Section::Permutation, "population.size");
    file.write();

    QCOMPARE(WorkingFolder::read(QString::fromLatin1(Path)), head + tail);
}

// Choosing a different algorithm drops the old element and its entries and leaves an empty
// self-closing element. Choosing the same algorithm keeps the element and its entries. A file
// without an Algorithm element gets one placed at the start of the root, before Registry.
void ParameterFileTest::choosingAnAlgorithmReplacesItsElement_data()
{
    QTest::addColumn<QByteArray>("algorithm");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("after");

    const QByteArray beam = "\t<Algorithm>\n\t\t<BeamSearch>\n\t\t\t<Entry key=\"share\">0.5</Entry>\n"
                            "\t\t</BeamSearch>\n\t</Algorithm>\n";
    QTest::newRow("another algorithm starts from its defaults")
        << beam << QByteArray("LocalSearch") << QByteArray("\t<Algorithm>\n\t\t<LocalSearch />\n\t</Algorithm>\n");
    QTest::newRow("the same algorithm keeps its entries") << beam << QByteArray("BeamSearch") << beam;
    QTest::newRow("a file without an algorithm gets one")
        << QByteArray() << QByteArray("RandomSearch") << QByteArray("\t<Algorithm>\n\t\t<RandomSearch />\n\t</Algorithm>\n");
}

void ParameterFileTest::choosingAnAlgorithmReplacesItsElement()
{
    QFETCH(QByteArray, algorithm);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, after);
    WorkingFolder folder;
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<EVO>\n";
    const QByteArray tail = "\t<Registry>\n\t\t<Entry key=\"population.size\">30</Entry>\n\t</Registry>\n</EVO>\n";
    WorkingFolder::write(QString::fromLatin1(Path), head + algorithm + tail);
    ParameterFile file(Path);
    // algorithm() names the element inside Algorithm and is empty when the file has none.
    QCOMPARE(file.algorithm(), algorithm.isEmpty() ? std::string() : std::string("BeamSearch"));

    file.setAlgorithm(chosen.toStdString());
    file.write();

    QCOMPARE(WorkingFolder::read(QString::fromLatin1(Path)), head + after + tail);
    // Reading the file again must report the algorithm that was chosen.
    QCOMPARE(ParameterFile(Path).algorithm(), chosen.toStdString());
}
