/*
 * Checks the settings form against a parameter file in a fresh working folder, byte by byte. Each
 * test writes a file, builds the form on bare widgets named as the form expects, calls read() to
 * fill them, changes one control through set(), then calls write() and inspects the file on disk.
 * FormUnderTest owns the host widget, the Controls struct it fills and the form built from both,
 * so each test gets its own set. A refused value is checked two ways: write() returns the refusal
 * text, and the file stays exactly as it was. The runs count is checked apart from the file,
 * through runsAsked(), runsRefusal() and rememberRuns(), and across two forms built one after the
 * other.
 */
#include "SettingsFormTest.h"

#include "TestFiles.h"
#include "WorkingFolder.h"
#include "app/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// A relative path, so it resolves against the current folder; it only points into a test's files
// while a WorkingFolder is alive, because WorkingFolder is what makes its temporary folder
// current.
const QString ParameterFilePath = QStringLiteral("config/parameters.txt");

// The widgets of the settings, named as in the window, in a plain widget, and the form on
// them for the parameter file in the working folder.
class FormUnderTest {
public:
    // Every widget is a child of host, so destroying host deletes them all. Their object names are
    // how set() finds them with findChild. The form is created last, once every field of controls
    // points at a named widget.
    FormUnderTest()
    {
        // The object names match what the window uses, such as "Iterations" for the runs and
        // "algorithmBox" for the algorithm; the tests' set() calls and data rows refer to the
        // controls by these names.
        controls.algorithm = named(new QComboBox(&host), "algorithmBox");
        controls.populationSize = named(new QLineEdit(&host), "populationSize");
        controls.runs = named(new QLineEdit(&host), "Iterations");
        controls.timeLimit = named(new QLineEdit(&host), "timeLimit");
        controls.seed = named(new QLineEdit(&host), "seed");
        controls.stopAtBound = named(new QCheckBox(&host), "stopAtBound");
        controls.crossovers = named(new QGroupBox(&host), "crossoverGroup");
        controls.mutations = named(new QGroupBox(&host), "mutationGroup");
        controls.crossoverSum = named(new QLabel(&host), "crossoverSum");
        controls.mutationSum = named(new QLabel(&host), "mutationSum");
        // There are thirteen crossover line edits, one for each crx.* entry of the sample file.
        // They are children of the group box, not of host, but set() still reaches them because
        // findChild searches recursively by default.
        for (const char* name : {"COSA", "DPX", "OBX", "OPX", "OX", "OX2", "PBX", "PMX", "SPX", "ULX", "UPMX", "cyclic",
                                 "cyclic2"})
            named(new QLineEdit(controls.crossovers), name);
        // The three mutation edits match the file's mut.* keys; the test rows pair m_ins with
        // mut.ins.
        for (const char* name : {"m_ins", "m_inv", "m_toggle"})
            named(new QLineEdit(controls.mutations), name);
        // The form gets the parameter path as a std::string. The file does not need to exist yet
        // here, because the tests call read() only after they have written it.
        form = std::make_unique<parquo::SettingsForm>(controls, ParameterFilePath.toStdString());
    }

    // Gives the control `name` the value `value`: the text of a line edit, the item of the
    // algorithm's box, "checked" or not for the check box.
    void set(const QString& name, const QString& value)
    {
        // findChild returns null when no widget has that name. QVERIFY2 then fails with the name
        // as its message, but it returns only from set(), so the calling test keeps running and
        // fails later on its own comparisons.
        QWidget* control = host.findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        // The control is chosen by type. A line edit takes the text as typed, blanks included. The
        // combo box selects the item with that text. Anything else is treated as the check box,
        // and any value other than "checked" clears it.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(value);
        else if (auto* box = qobject_cast<QComboBox*>(control))
            box->setCurrentText(value);
        else
            qobject_cast<QCheckBox*>(control)->setChecked(value == QLatin1String("checked"));
    }

    // Declared first, so it is destroyed last: the form, and then the controls struct, go before
    // the widgets they point at.
    QWidget host;
    // Filled by the constructor before the form is made from it; the runs test reads controls.runs
    // directly to see what the form put there.
    parquo::SettingsForm::Controls controls;
    // Held by pointer because the form can only be built in the constructor body, after controls
    // has been filled.
    std::unique_ptr<parquo::SettingsForm> form;

private:
    // Names the widget and returns the same pointer with its own type, so the constructor can
    // create, name and store a control in one expression.
    template <typename Widget>
    static Widget* named(Widget* widget, const char* name)
    {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
};

// The sample parameter file with the time limit, the seed and the stop at the bound given.
QByteArray withRunLimits()
{
    // Starts from the sample file, which has one Registry opening line; that is the only place the
    // replace below can match.
    QByteArray text = parameterFileText("./input/example.txt");
    // Adds three entries right after the Registry tag: a time limit of 30, a seed of 7 and the
    // stop at the bound set to 1. The rows that remove or change these entries need them to be
    // present first.
    text.replace("\t<Registry>\n", "\t<Registry>\n\t\t<Entry key=\"term.seconds\">30</Entry>\n"
                                   "\t\t<Entry key=\"randomizer.seed\">7</Entry>\n"
                                   "\t\t<Entry key=\"term.bound\">1</Entry>\n");
    return text;
}

}  // namespace

void SettingsFormTest::readingAndWritingBackChangesNoByte_data()
{
    // Each row holds a whole parameter file. It must come back unchanged after one read() and one
    // write() with the same problem path and size.
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("every mirrored entry") << parameterFileText("./input/example.txt");
    QTest::newRow("time limit, seed and bound given") << withRunLimits();
    QByteArray unknown = parameterFileText("./input/example.txt");
    // Replaces the algorithm name in both its opening and closing tags, so the file stays well
    // formed but names an algorithm the combo box does not list.
    unknown.replace("SteadyStateTournament", "NoSuchAlgorithm");
    QTest::newRow("an algorithm the window does not know") << unknown;
    QByteArray none = parameterFileText("./input/example.txt");
    // The text must match the sample's tabs and line ends exactly. If it does not match,
    // QByteArray::replace changes nothing, and this row silently becomes a copy of the first.
    none.replace("\t<Algorithm>\n\t\t<SteadyStateTournament>\n\t\t\t<Entry key=\"tsize\">3</Entry>\n"
                 "\t\t</SteadyStateTournament>\n\t</Algorithm>\n",
                 "");
    QTest::newRow("no algorithm named") << none;
}

// What the user did not change, the window must not change: not an entry, not a comment.
void SettingsFormTest::readingAndWritingBackChangesNoByte()
{
    QFETCH(QByteArray, file);
    WorkingFolder folder;
    WorkingFolder::write(ParameterFilePath, file);
    FormUnderTest settings;

    // read() returns the problem path and the piece count that the file gives. The sample names
    // ./input/example.txt with a size of 4.
    const parquo::SettingsForm::ProblemEntries problem = settings.form->read();
    QCOMPARE(problem.problemFile, std::string("./input/example.txt"));
    QCOMPARE(problem.size, 4);

    // An empty optional means the write was accepted. The same path and size are written back, so
    // nothing the user could change has changed.
    QCOMPARE(settings.form->write(problem.problemFile, problem.size), std::optional<QString>());
    // Comparing the bytes covers the comment line, the entry order, the tabs and the XML
    // declaration, not only the entry values.
    QCOMPARE(WorkingFolder::read(ParameterFilePath), file);
}

void SettingsFormTest::writesWhatTheControlsHold_data()
{
    // before must be missing from the written file and after must be present. An empty QByteArray
    // skips that check; it is used where the file had no such entry, or where the entry should
    // disappear.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray sample = parameterFileText("./input/example.txt");
    // 30 is the sample's population size, so the old value must be gone and 45 must be there.
    QTest::newRow("population size") << sample << "populationSize" << "45" << QByteArray("\"population.size\">30<")
                                     << QByteArray("\"population.size\">45<");
    // The probability is written with its leading blank, exactly as typed. The seed row below
    // shows that the seed has its blanks trimmed instead.
    QTest::newRow("a probability as typed") << sample << "PMX" << " 0.5" << QByteArray("\"crx.PMX\">0.08<")
                                            << QByteArray("\"crx.PMX\"> 0.5<");
    QTest::newRow("a mutation") << sample << "m_ins" << "0.25" << QByteArray("\"mut.ins\">0.2<")
                                << QByteArray("\"mut.ins\">0.25<");
    // The sample has no term.seconds entry, so setting a time limit adds the entry rather than
    // replacing one.
    QTest::newRow("a time limit the file lacks") << sample << "timeLimit" << "2.5" << QByteArray()
                                                 << QByteArray("<Entry key=\"term.seconds\">2.5</Entry>");
    // A time limit of 0 removes the entry instead of writing 0.
    QTest::newRow("a time limit of none takes the entry out")
        << withRunLimits() << "timeLimit" << "0" << QByteArray("\"term.seconds\"") << QByteArray();
    QTest::newRow("a seed without the blanks typed") << withRunLimits() << "seed" << " 9 "
                                                     << QByteArray("\"randomizer.seed\">7<")
                                                     << QByteArray("\"randomizer.seed\">9<");
    QTest::newRow("the stop at the bound") << sample << "stopAtBound" << "checked" << QByteArray()
                                           << QByteArray("<Entry key=\"term.bound\">1</Entry>");
    // Clearing the box writes 0 for term.bound rather than removing it, unlike a time limit of 0.
    QTest::newRow("the stop at the bound taken back") << withRunLimits() << "stopAtBound" << "unchecked"
                                                      << QByteArray("\"term.bound\">1<")
                                                      << QByteArray("\"term.bound\">0<");
    // Choosing another algorithm replaces the SteadyStateTournament block and its tsize entry with
    // a RouletteWheel block.
    QTest::newRow("another algorithm, from its defaults") << sample << "algorithmBox" << "RouletteWheel"
                                                          << QByteArray("\"tsize\"") << QByteArray("<RouletteWheel");
}

void SettingsFormTest::writesWhatTheControlsHold()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    WorkingFolder folder;
    WorkingFolder::write(ParameterFilePath, file);
    FormUnderTest settings;
    // read() comes first so that every other control holds the file's values; set() then changes
    // just the one under test.
    settings.form->read();
    settings.set(control, value);

    // The write uses a different problem path and size from the file's. The two checks at the end
    // show these land whatever control the row changed.
    QCOMPARE(settings.form->write("./input/twenty.txt", 20), std::optional<QString>());

    const QByteArray written = WorkingFolder::read(ParameterFilePath);
    if (!before.isEmpty())
        QVERIFY2(!written.contains(before), written.constData());
    if (!after.isEmpty())
        QVERIFY2(written.contains(after), written.constData());
    QVERIFY(written.contains("<Entry key=\"tsp.infile\">./input/twenty.txt</Entry>"));
    QVERIFY(written.contains("<Entry key=\"size\">20</Entry>"));
}

// An algorithm chosen away and chosen again comes back with its own settings, not from its
// defaults, and each algorithm the file names starts from its own.
void SettingsFormTest::anAlgorithmChosenAgainKeepsItsSettings()
{
    WorkingFolder folder;
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt"));
    FormUnderTest settings;
    settings.form->read();
    // A precondition: the sample does hold tsize before any switch, so the later checks for its
    // absence and return are meaningful.
    QVERIFY(WorkingFolder::read(ParameterFilePath).contains("\"tsize\""));

    settings.set(QStringLiteral("algorithmBox"), QStringLiteral("BeamSearch"));
    QCOMPARE(settings.form->write("./input/example.txt", 4), std::optional<QString>());
    // After switching to BeamSearch and writing, the file has lost the tournament's tsize.
    QVERIFY(!WorkingFolder::read(ParameterFilePath).contains("\"tsize\""));
    settings.set(QStringLiteral("algorithmBox"), QStringLiteral("SteadyStateTournament"));
    // Switches back to the algorithm the file was read with, with no read() in between, so only
    // settings kept in memory can restore tsize.
    QCOMPARE(settings.form->write("./input/example.txt", 4), std::optional<QString>());

    const QByteArray written = WorkingFolder::read(ParameterFilePath);
    QVERIFY2(written.contains("\"tsize\""), written.constData());
    // The BeamSearch block written a moment ago is replaced, not kept next to the returned
    // algorithm.
    QVERIFY2(!written.contains("<BeamSearch"), written.constData());
}

void SettingsFormTest::aValueTheEngineWouldRefuseIsNamedAndNothingWritten_data()
{
    // Each row names a control, the text typed into it and the full refusal text that write() must
    // return.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");

    // The shared opening of the time-limit refusal. Each row appends the typed text in quotes, and
    // the whole string is compared exactly, so any change to the wording has to be made here as
    // well.
    const QString time = QStringLiteral("Vremensko ograničenje mora biti broj sekundi od 0 naviše s decimalnom točkom "
                                        "(0: bez ograničenja), upisano je ");
    // The seed range stops at 4294967295, the largest 32-bit unsigned value, and the time limit
    // allows 0.
    const QString seed = QStringLiteral("Sjeme mora biti cijeli broj od 0 do 4294967295 (0: novo sjeme za svaku "
                                        "iteraciju), upisano je ");
    QTest::newRow("negative time limit") << "timeLimit" << "-1" << time + "„-1“.";
    // A decimal comma is refused even though it is a number in some locales; only a decimal point
    // is accepted.
    QTest::newRow("time limit with a decimal comma") << "timeLimit" << "1,5" << time + "„1,5“.";
    QTest::newRow("negative seed") << "seed" << "-3" << seed + "„-3“.";
    QTest::newRow("seed with decimals") << "seed" << "2.5" << seed + "„2.5“.";
    // A population of 0 is refused; the population range starts at 1, unlike the seed and the time
    // limit, which accept 0.
    QTest::newRow("population of none") << "populationSize" << "0"
                                         << "Veličina populacije mora biti cijeli broj od 1 do 4294967295, upisano je "
                                            "„0“.";
    // The refusal names this operator by the word "toggle", not by its control name m_toggle.
    QTest::newRow("a mutation named by its caption")
        << "m_toggle" << "x"
        << "Vjerojatnost operatora toggle mora biti broj s decimalnom točkom (na primjer 0.25), upisano je „x“.";
}

void SettingsFormTest::aValueTheEngineWouldRefuseIsNamedAndNothingWritten()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    WorkingFolder folder;
    const QByteArray file = parameterFileText("./input/example.txt");
    WorkingFolder::write(ParameterFilePath, file);
    FormUnderTest settings;
    settings.form->read();
    settings.set(control, typed);

    // The problem path and size passed to write() differ from the file's, and yet the next check
    // finds the file unchanged: a refusal stops the write before anything at all is written.
    QCOMPARE(settings.form->write("./input/twenty.txt", 20), std::optional<QString>(refusal));
    QCOMPARE(WorkingFolder::read(ParameterFilePath), file);
}

void SettingsFormTest::theRunsAreAWholeNumberUpToTheMostAndRemembered_data()
{
    QTest::addColumn<QString>("typed");
    // A runs value of -1 marks a row that must be refused; any other value is the count
    // runsAsked() should return and that a later form should show.
    QTest::addColumn<int>("runs");

    QTest::newRow("none") << "0" << 0;
    // Blanks around the number are accepted, and the next form shows "3" without them.
    QTest::newRow("blanks around the number") << " 3 " << 3;
    QTest::newRow("the most") << "100000" << 100000;
    // 100000 is the highest accepted count; one more is refused.
    QTest::newRow("one more than the most") << "100001" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("a fraction") << "1.5" << -1;
    // An empty field is refused rather than read as 0.
    QTest::newRow("nothing typed") << "" << -1;
}

void SettingsFormTest::theRunsAreAWholeNumberUpToTheMostAndRemembered()
{
    QFETCH(QString, typed);
    QFETCH(int, runs);
    WorkingFolder folder;
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt"));
    {
        // The first form lives in its own block, so it is destroyed before the second one is
        // built; anything remembered has to outlast it.
        FormUnderTest first;
        first.form->read();
        // With nothing remembered, the runs field shows 1 after read(), even though the file's
        // term.maxgen is 10.
        QCOMPARE(first.controls.runs->text(), QStringLiteral("1"));
        first.set(QStringLiteral("Iterations"), typed);

        // Returns an empty optional when the text is refused; runsRefusal() then holds the message
        // quoting what was typed.
        const std::optional<std::int32_t> asked = first.form->runsAsked();
        if (runs < 0) {
            QVERIFY(!asked);
            QCOMPARE(first.form->runsRefusal(),
                     QStringLiteral("Broj iteracija mora biti cijeli broj od 0 do 100000, upisano je „%1“.")
                         .arg(typed));
            // Refused rows end here without calling rememberRuns(), so no remembered value is left
            // for a later form to check.
            return;
        }
        QCOMPARE(asked, std::optional<std::int32_t>(runs));
        // rememberRuns() is only called with a count that runsAsked() accepted.
        first.form->rememberRuns(*asked);
    }
    // A new form over the same working folder: after its read(), the runs field shows the
    // remembered count, written as a plain number.
    FormUnderTest next;
    next.form->read();
    QCOMPARE(next.controls.runs->text(), QString::number(runs));
}
