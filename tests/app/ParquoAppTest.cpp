/*
 * Drives the Parquo main window through Qt Test slots and checks what the user sees and what lands
 * on disk. Most tests build a fresh WorkingFolder, write the sample parameter and problem files,
 * construct an AnsweringWindow, and act on child widgets found by object name through part. They
 * then compare the status bar text, the window title, the held layouts, the browse buttons and the
 * parameter and result files. Each data-driven test pairs a _data function that adds columns and
 * rows with a test that fetches them by QFETCH in the same column order. Batches are started
 * through startRuns or runBatch, and tests that need a batch's outcome wait for its end with
 * waitForBatchEnd or runBatch before reading any files. Every Croatian status text is compared
 * literally, so rewording any message in the window means changing the expected strings here.
 */
#include "ParquoAppTest.h"

#include "WindowUnderTest.h"
#include "app/ParameterFile.h"
#include "app/ParquoApp.h"
#include "parquo/files/PieceColours.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/files/ResultFileWriter.h"
#include "parquo/layout/BottomLeftFill.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

using namespace window_test;

// Checks the start-up state built from the sample setting: the title comes from the problem file's
// name, both browse buttons are off because one layout is held, and that layout has four pieces in
// three rows with the fitness label matching fitnessTextOf of it.
void ParquoAppTest::startsWithTheConfiguredProblemLaidOut()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
    QCOMPARE(statusText(window), QStringLiteral("Algoritam je inicijaliziran."));
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
    QCOMPARE(window.layoutCount(), 1);
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessTextOf(window.layoutAt(0)));
    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{4});
    QCOMPARE(window.layoutAt(0)->height, 3);

    // The identity order fills the frame's bottom: piece 0 (type 1) at the left, piece 3
    // (type 3) at the right of the lowest row, piece 1 (type 2) above piece 0.
    window.show();
    // Pixel checks need a painted view, so the window is shown and exposed first; cellColour takes
    // a column and a row, with row 0 being the lowest row, so (3,0) and (8,0) lie in the bottom
    // row and (2,1) in the row above.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(cellColour(window, 3, 0), QString::fromStdString(parquo::pieceColour(1)));
    QCOMPARE(cellColour(window, 8, 0), QString::fromStdString(parquo::pieceColour(3)));
    QCOMPARE(cellColour(window, 2, 1), QString::fromStdString(parquo::pieceColour(2)));
    // The strip's bottom lies near the frame's bottom, the whole layout within the frame.
    auto* frame = part<QGraphicsView>(window, "graphicsView");
    // The strip is 10 cells wide and 3 high, the height checked above; its rectangle must fit
    // inside the view, and its bottom edge must come within 16 pixels of the view's bottom.
    const QRect strip = layoutView(window)->cellRect(0, 0, 10, 3);
    QVERIFY(frame->rect().contains(strip));
    QVERIFY(frame->height() - strip.bottom() < 16);
}

// A parameter file naming a problem that does not exist still yields a window: the error goes to
// the status bar, the title still takes the named file's name, and no layout is held.
void ParquoAppTest::startsWithoutLayoutWhenTheProblemIsMissing()
{
    WorkingFolder folder;
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/missing.txt"));
    AnsweringWindow window;

    QCOMPARE(statusText(window), QStringLiteral("Došlo je do pogreške pri inicijalizaciji algoritma. "
                                                "Error: can't open input file ./input/missing.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - missing.txt"));
    QVERIFY(window.layoutCount() == 0);
}

void ParquoAppTest::refusesToStartWithoutAParameterFile()
{
    WorkingFolder folder;
    // With no parameter file in the working folder the constructor itself throws, so the temporary
    // AnsweringWindow is never completed.
    QVERIFY_EXCEPTION_THROWN(AnsweringWindow(), parquo::ParameterFileError);
}

// Each row pairs a line edit's object name with the text it must show after start-up; the 16
// operator rows come from the table, whose first column serves as both the row name and the edit's
// object name.
void ParquoAppTest::controlsShowTheParameterFile_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");

    QTest::newRow("population size") << "populationSize" << "30";
    // The Iterations edit shows 1 although, as the row name says, the runs count has no entry in
    // the sample file.
    QTest::newRow("runs, not in the file") << "Iterations" << "1";
    const char* const operators[][2] = {
        {"COSA", "0.01"}, {"DPX", "0.02"},     {"OBX", "0.03"},     {"OPX", "0.04"},    {"OX", "0.05"},
        {"OX2", "0.06"},  {"PBX", "0.07"},     {"PMX", "0.08"},     {"SPX", "0.09"},    {"ULX", "0.1"},
        {"UPMX", "0.11"}, {"cyclic", "0.12"},  {"cyclic2", "0.22"}, {"m_ins", "0.2"},  {"m_inv", "0.3"},
        {"m_toggle", "0.5"},
    };
    for (const auto& row : operators)
        QTest::newRow(row[0]) << row[0] << row[1];
}

void ParquoAppTest::controlsShowTheParameterFile()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    // toLatin1 turns the fetched name into the char pointer that part takes; every name in the
    // rows is plain ASCII, so nothing is lost.
    QCOMPARE(part<QLineEdit>(window, edit.toLatin1().constData())->text(), text);
}

// Each row gives the exact file fragment before and after, bounded by the quoted key and the > and
// < around the value, so the replace cannot hit a longer value or another key.
void ParquoAppTest::openingAProblemWritesOnlyTheMirroredEntries_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("entryBefore");
    QTest::addColumn<QByteArray>("entryAfter");

    QTest::newRow("population size") << "populationSize" << "45" << QByteArray("\"population.size\">30<")
                                     << QByteArray("\"population.size\">45<");
    QTest::newRow("crossover") << "PMX" << "0.5" << QByteArray("\"crx.PMX\">0.08<") << QByteArray("\"crx.PMX\">0.5<");
    QTest::newRow("mutation") << "m_toggle" << "0.75" << QByteArray("\"mut.toggle\">0.5<")
                              << QByteArray("\"mut.toggle\">0.75<");
    // The blanks are kept as typed: the file gets " 45 " between the tags rather than a trimmed
    // number, and the value check lets it through.
    QTest::newRow("text as typed, blanks included")
        << "populationSize" << " 45 " << QByteArray("\"population.size\">30<") << QByteArray("\"population.size\"> 45 <");
}

void ParquoAppTest::openingAProblemWritesOnlyTheMirroredEntries()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QByteArray, entryBefore);
    QFETCH(QByteArray, entryAfter);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    // Typing alone writes nothing; the edit reaches the file only when opening a problem writes
    // the parameter file, so the expected text is the sample with just that one fragment changed.
    part<QLineEdit>(window, edit.toLatin1().constData())->setText(typed);
    openProblem(window, QStringLiteral("./input/example.txt"));

    QByteArray expected = parameterFileText("./input/example.txt");
    expected.replace(entryBefore, entryAfter);
    QCOMPARE(WorkingFolder::read(ParameterFilePath), expected);
}

void ParquoAppTest::anEntryTheFileLacksIsNeitherShownNorCreated()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/example.txt"), exampleProblem());
    // The second argument leaves the file without an OBX crossover entry, as the empty OBX edit
    // confirms; after typing 0.3 and opening a problem, the file must stay byte for byte as
    // written while the open still succeeds.
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt", "crx.OBX"));
    AnsweringWindow window;
    QCOMPARE(part<QLineEdit>(window, "OBX")->text(), QString());

    part<QLineEdit>(window, "OBX")->setText(QStringLiteral("0.3"));
    openProblem(window, QStringLiteral("./input/example.txt"));

    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt", "crx.OBX"));
    QCOMPARE(statusText(window), QStringLiteral("Ulazna datoteka je uspješno učitana."));
}

void ParquoAppTest::aValueTheEngineWouldRefuseIsNamedAndNotWritten_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("status");

    // The population message states the range 1 to 4294967295, and the probability message is
    // built from each operator's caption. Every row appends the typed text between „ and “ and a
    // full stop, so an empty entry ends in „“.
    const QString population = QStringLiteral("Veličina populacije mora biti cijeli broj od 1 do 4294967295, upisano je ");
    const auto probability = [](const char* caption) {
        return QStringLiteral("Vjerojatnost operatora ") + QLatin1String(caption)
               + QStringLiteral(" mora biti broj s decimalnom točkom (na primjer 0.25), upisano je ");
    };
    QTest::newRow("population that is a word") << "populationSize" << "abc" << population + "„abc“.";
    QTest::newRow("population of none") << "populationSize" << "0" << population + "„0“.";
    QTest::newRow("negative population") << "populationSize" << "-1" << population + "„-1“.";
    // The exponent form is refused even though its value, 1000, lies inside the range.
    QTest::newRow("population in exponent form") << "populationSize" << "1e3" << population + "„1e3“.";
    // For m_inv the message names the operator by the caption "invert", not by the edit's object
    // name.
    QTest::newRow("empty mutation") << "m_inv" << "" << probability("invert") + "„“.";
    // A decimal comma is refused even though the window's locale, checked in
    // formIsCroatianAndSized, is Croatian.
    QTest::newRow("decimal comma") << "PMX" << "0,25" << probability("PMX") + "„0,25“.";
    QTest::newRow("not a number") << "OBX" << "nan" << probability("OBX") + "„nan“.";
}

// Checked before the parameter file is written, whichever action writes it; the reason
// used to reach only the terminal, after the file had taken the value.
void ParquoAppTest::aValueTheEngineWouldRefuseIsNamedAndNotWritten()
{
    // Both paths that write the file are tried in turn: opening a twenty-piece problem, then
    // starting one run. Each must show the refusal, start no thread and keep execute enabled. The
    // parameter file, the prefilled result file and the four-piece start-up layout stay untouched,
    // and the title stays example.txt because the open never took effect.
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, status);
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(QStringLiteral("input/twenty.txt"), problemOfSize(20));
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    AnsweringWindow window;
    part<QLineEdit>(window, edit.toLatin1().constData())->setText(typed);

    openProblem(window, QStringLiteral("./input/twenty.txt"));
    QCOMPARE(statusText(window), status);
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));

    startRuns(window, QStringLiteral("1"));
    QCOMPARE(statusText(window), status);
    QVERIFY(window.batchThread.isNull());
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());

    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt"));
    QCOMPARE(WorkingFolder::read(ResultFilePath), ThreeOrders);
    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{4});
}

void ParquoAppTest::openingAProblemTakesItsSizeBeforeLayingItOut()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(QStringLiteral("input/twenty.txt"), problemOfSize(20));
    AnsweringWindow window;

    // Checks the open dialog's question (caption, start folder, filter), then reads the written
    // file back through ParameterFile: the Permutation size entry must be 20 and the Registry
    // tsp.infile entry the chosen path, and the layout built from it holds 20 pieces.
    openProblem(window, QStringLiteral("./input/twenty.txt"));

    QCOMPARE(window.question, QStringList({OpenInputCaption, QStringLiteral("./input/"), OpenInputFilter}));
    const parquo::ParameterFile written(ParameterFilePath.toStdString());
    QCOMPARE(written.entry(parquo::ParameterFile::Section::Permutation, "size"), std::string("20"));
    QCOMPARE(written.entry(parquo::ParameterFile::Section::Registry, "tsp.infile"),
             std::string("./input/twenty.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - twenty.txt"));
    QCOMPARE(statusText(window), QStringLiteral("Ulazna datoteka je uspješno učitana."));
    QCOMPARE(window.layoutCount(), 1);
    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{20});
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
}

void ParquoAppTest::anUnreadableProblemFileChangesNothing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("status");

    const QString unreadable = QStringLiteral("Došlo je do pogreške pri čitanju ulazne datoteke. ");
    // An empty chosen path stands for a cancelled dialog, which leaves the start-up status. A row
    // with empty content writes no file, so missing.txt stays absent and ./input names the folder
    // holding the sample problem.
    QTest::newRow("cancelled dialog, which says nothing") << QString() << QByteArray()
                                                          << QStringLiteral("Algoritam je inicijaliziran.");
    QTest::newRow("missing file") << "./input/missing.txt" << QByteArray()
                                  << unreadable + "./input/missing.txt: cannot open the problem file";
    QTest::newRow("a folder") << "./input" << QByteArray() << unreadable + "./input: not a regular file";
    QTest::newRow("size read by its leading digits")
        << "./input/bad.txt" << QByteArray("size: 20abc\nwidth: W: 10\nquantity\n1 20\nx 0 1 1 0\ny 0 0 0 0\n")
        << unreadable + "./input/bad.txt:1: expected the piece count after ':' on the size line, found \"20abc\"";
}

// Nothing is written before the problem file is read whole: a cancelled dialog once wrote an
// empty problem into the parameter file, which broke the next start.
void ParquoAppTest::anUnreadableProblemFileChangesNothing()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, content);
    QFETCH(QString, status);
    WorkingFolder folder;
    writeSampleSetting();
    // Only rows that carry content create the chosen file.
    if (!content.isEmpty())
        WorkingFolder::write(chosen, content);
    AnsweringWindow window;

    openProblem(window, chosen);

    QCOMPARE(statusText(window), status);
    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{4});
    // The next batch still writes the problem's result file.
    QVERIFY(runBatch(window, QStringLiteral("1")));
    QVERIFY(!QFile::exists(QStringLiteral("output/.out")));
    QCOMPARE(placementsOfResultLines(QStringLiteral("input/example.txt")).size(), 1);
}

void ParquoAppTest::aFailedWriteKeepsTheFileAndTheLayout()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(QStringLiteral("input/twenty.txt"), problemOfSize(20));
    AnsweringWindow window;
    // A folder where the new file would be written first makes the write fail, even for
    // a user whom file permissions do not stop.
    QVERIFY(QDir().mkpath(ParameterFilePath + QStringLiteral(".tmp/blocker")));

    // The failed write must leave everything as it was before the open: the file text, the title,
    // the four-piece layout, and both the open action and the execute button enabled again.
    openProblem(window, QStringLiteral("./input/twenty.txt"));

    QCOMPARE(statusText(window), QStringLiteral("Datoteku s parametrima nije moguće zapisati."));
    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{4});
    QVERIFY(part<QAction>(window, "actionLoad")->isEnabled());
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());
}

void ParquoAppTest::statusTexts_data()
{
    QTest::addColumn<double>("fitness");
    QTest::addColumn<QString>("fitnessText");

    // Fitness is shown with six significant digits: 87.1234567 rounds to 87.1235, 1234567 needs
    // seven digits and so turns into 1.23457e+06, and a whole 87.0 prints without a decimal point.
    QTest::newRow("whole percentage") << 87.0 << "Fitness: 87%";
    QTest::newRow("six significant digits") << 87.1234567 << "Fitness: 87.1235%";
    QTest::newRow("large values in exponent form") << 1234567.0 << "Fitness: 1.23457e+06%";
}

void ParquoAppTest::statusTexts()
{
    QFETCH(double, fitness);
    QFETCH(QString, fitnessText);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    // Despite its name, setStatusMessageFromFitness is checked through the fitness label, not the
    // status bar.
    window.setStatusMessageFromFitness(fitness);

    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessText);
}

void ParquoAppTest::formCaptions_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");

    QTest::newRow("population label") << "label_2" << QStringLiteral("Veličina populacije:");
    QTest::newRow("runs label") << "label_3" << QStringLiteral("Broj iteracija:");
    QTest::newRow("crossover heading") << "crossoverGroup" << QStringLiteral("Operatori križanja");
    QTest::newRow("mutation heading") << "mutationGroup" << QStringLiteral("Operatori mutacije");
    QTest::newRow("result file label") << "label_4" << QStringLiteral("Izlazna datoteka");
    QTest::newRow("result file button") << "loadOutputButton" << QStringLiteral("Učitaj");
    QTest::newRow("execute button") << "executeButton" << QStringLiteral("Izvrši algoritam");
    QTest::newRow("previous button") << "prevButton" << QStringLiteral("◄");
    QTest::newRow("next button") << "nextButton" << QStringLiteral("►");
    QTest::newRow("stop button") << "stopButton" << QStringLiteral("Zaustavi");
    QTest::newRow("open action") << "actionLoad" << QStringLiteral("Otvori ulaznu datoteku…");
    QTest::newRow("exit action") << "actionE_xit" << "&Izlaz";
    QTest::newRow("about action") << "actionAbout" << "O programu";
    QTest::newRow("file menu") << "menu_File" << "&Datoteka";
    QTest::newRow("help menu") << "menuHelp" << QStringLiteral("&Pomoć");
}

void ParquoAppTest::formCaptions()
{
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    // findChild looks up the object by name. Menus and group boxes hold their caption in the title
    // property, while labels, buttons and actions hold it in text, so the property is chosen from
    // the object's class.
    QObject* object = window.findChild<QObject*>(objectName);
    QVERIFY(object);
    const char* property = object->inherits("QMenu") || object->inherits("QGroupBox") ? "title" : "text";
    QCOMPARE(object->property(property).toString(), caption);
}

void ParquoAppTest::tabOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    const QStringList order = {"OPX",    "OX",    "OX2",   "PBX",      "PMX",
                               "SPX",    "ULX",   "UPMX",  "cyclic",   "cyclic2",
                               "m_ins",  "m_inv", "m_toggle", "loadOutputButton", "executeButton",
                               "stopButton", "prevButton", "nextButton"};
    // The loop pairs each name with the next one, so 18 names give 17 rows, from "OPX to OX"
    // through "prevButton to nextButton".
    for (int i = 0; i + 1 < order.size(); ++i)
        QTest::newRow(qPrintable(order[i] + " to " + order[i + 1])) << order[i] << order[i + 1];
}

void ParquoAppTest::tabOrder()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    // Tab skips the widgets that take no focus from it, the labels.
    QWidget* next = window.findChild<QWidget*>(from)->nextInFocusChain();
    // The mask keeps only widgets whose focus policy includes the TabFocus bit: StrongFocus
    // qualifies, while NoFocus and ClickFocus are passed over.
    while ((next->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        next = next->nextInFocusChain();
    QCOMPARE(next->objectName(), to);
}

void ParquoAppTest::formIsCroatianAndSized()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    // Pins the window's object name, its Croatian locale, its 1100 by 760 size and the execute
    // button's minimum height of 50.
    QCOMPARE(window.objectName(), QStringLiteral("ParquoAppClass"));
    QCOMPARE(window.locale(), QLocale(QLocale::Croatian, QLocale::Croatia));
    QCOMPARE(window.size(), QSize(1100, 760));
    QCOMPARE(part<QPushButton>(window, "executeButton")->minimumHeight(), 50);
}

void ParquoAppTest::exitClosesTheWindow()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Triggering the exit action must hide the shown window.
    part<QAction>(window, "actionE_xit")->trigger();

    QVERIFY(!window.isVisible());
}

void ParquoAppTest::parameterFileErrorBoxIsModalAndOnTop()
{
    const parquo::ParameterFileError error("XML Parsing error inside file 'p'.\nNo document element found\n"
                                           "At line 1, column 1.\nFirst Tag should be 'EVO'.\n");
    QString title;
    QString text;
    bool onTop = false;
    bool modal = false;
    // The test relies on showParameterFileError blocking in a modal loop, so the timer is set
    // before that call. The zero-delay shot fires inside the loop, copies the box's title, text,
    // on-top flag and modality, then closes the box so the call returns. If no modal widget is
    // active, the captured fields stay empty and false, and the checks below fail.
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(shown)) {
            title = box->windowTitle();
            text = box->text();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            modal = box->isModal();
        }
        if (shown)
            shown->close();
    });

    // With nullptr as parent the box stands without a parent window.
    parquo::ParquoApp::showParameterFileError(error, nullptr);

    QCOMPARE(title, QStringLiteral("Pogreška u datoteci s parametrima"));
    // The box shows the error's what() text unchanged, line breaks included.
    QCOMPARE(text, QString::fromStdString(error.what()));
    QVERIFY(onTop);
    QVERIFY(modal);
}

void ParquoAppTest::aBatchOfThreeRunsCanBeBrowsed()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    auto* execute = part<QPushButton>(window, "executeButton");
    auto* previous = part<QPushButton>(window, "prevButton");
    auto* next = part<QPushButton>(window, "nextButton");
    auto* fitness = part<QLabel>(window, "fitnessLabel");

    // startRuns returns while the batch is still running, as the disabled execute button shows;
    // waitForBatchEnd then waits for the end before the held layouts are compared with the lines
    // of the result file.
    startRuns(window, QStringLiteral("3"));
    QVERIFY(!execute->isEnabled());
    QVERIFY(waitForBatchEnd(window));

    QVERIFY(window.batchWorker.isNull());
    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
    QVERIFY(execute->isEnabled());
    QCOMPARE(window.layoutCount(), 3);
    QCOMPARE(placementsHeld(window), placementsOfResultLines(QStringLiteral("input/example.txt")));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    QCOMPARE(fitness->text(), fitnessTextOf(window.layoutAt(0)));

    // From index 0, two Next clicks reach index 2, where Next turns off; two Previous clicks then
    // return to 0, where Previous turns off.
    clickNext(window);
    QVERIFY(previous->isEnabled());
    QVERIFY(next->isEnabled());
    QCOMPARE(fitness->text(), fitnessTextOf(window.layoutAt(1)));
    clickNext(window);
    QVERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());
    QCOMPARE(fitness->text(), fitnessTextOf(window.layoutAt(2)));
    clickPrevious(window);
    QVERIFY(previous->isEnabled());
    QVERIFY(next->isEnabled());
    clickPrevious(window);
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    QCOMPARE(fitness->text(), fitnessTextOf(window.layoutAt(0)));
}

void ParquoAppTest::browseButtonsAfterABatch_data()
{
    QTest::addColumn<QString>("runs");
    QTest::addColumn<int>("layouts");
    QTest::addColumn<bool>("nextEnabled");

    // Next is enabled only when more than one layout exists. " 2 " shows that blanks around the
    // count are accepted, and "0" gives no layouts and leaves the fitness label empty.
    QTest::newRow("three runs") << "3" << 3 << true;
    QTest::newRow("two runs") << "2" << 2 << true;
    QTest::newRow("one run") << "1" << 1 << false;
    QTest::newRow("no runs") << "0" << 0 << false;
    QTest::newRow("blanks around the count") << " 2 " << 2 << true;
}

void ParquoAppTest::browseButtonsAfterABatch()
{
    QFETCH(QString, runs);
    QFETCH(int, layouts);
    QFETCH(bool, nextEnabled);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    QVERIFY(runBatch(window, runs));

    QCOMPARE(window.layoutCount(), layouts);
    QCOMPARE(placementsOfResultLines(QStringLiteral("input/example.txt")).size(), layouts);
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QCOMPARE(part<QPushButton>(window, "nextButton")->isEnabled(), nextEnabled);
    // The fitness label is empty exactly when no layout is held.
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text().isEmpty(), layouts == 0);
    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());
}

void ParquoAppTest::aBatchWithoutRunsShowsNoLayout()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(lowerLeftColour(window), QString::fromStdString(parquo::pieceColour(1)));
    // The lower-left point is taken while the start-up layout is shown; after the zero-run batch
    // the same pixel must no longer carry piece type 1's colour.
    const QPoint lowerLeft = layoutView(window)->cellRect(0, 0, 1, 1).center();
    // A fitness shown before, which a batch without layouts must take away.
    window.setStatusMessageFromFitness(87);

    QVERIFY(runBatch(window, QStringLiteral("0")));

    QVERIFY(window.layoutCount() == 0);
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), QString());
    QVERIFY(colourAt(part<QGraphicsView>(window, "graphicsView")->grab().toImage(), lowerLeft.x(), lowerLeft.y())
            != QString::fromStdString(parquo::pieceColour(1)));
}

// The status bar once said only "Trenutna generacija: N", of one run, or still the last
// batch's "Algoritam se izvršio." for its first second.
void ParquoAppTest::theStatusBarFollowsEveryGeneration()
{
    WorkingFolder folder;
    writeSampleSetting();
    QByteArray settings = parameterFileText("./input/example.txt");
    // Lowering term.maxgen from 10 to 2 keeps each run to two generations. The first one-run
    // batch's statuses are then discarded by clearing statusAfterGeneration, so only the two-run
    // batch is checked.
    settings.replace("\"term.maxgen\">10<", "\"term.maxgen\">2<");
    WorkingFolder::write(ParameterFilePath, settings);
    AnsweringWindow window;
    QVERIFY(runBatch(window, QStringLiteral("1")));
    window.statusAfterGeneration.clear();

    startRuns(window, QStringLiteral("2"));
    // At once, not after the first generation: the last batch's word and layout are gone.
    QVERIFY(statusText(window).startsWith(QStringLiteral("Algoritam se izvršava")));
    QVERIFY(!window.shownLayout());
    QVERIFY(waitForBatchEnd(window));

    QVERIFY(!window.statusAfterGeneration.isEmpty());
    // Every recorded status must name the progress " od 2 iteracija gotovo." and carry a
    // "(generacija " part, except the final one, which begins with the "2 od 2" count.
    for (const QString& status : window.statusAfterGeneration) {
        QVERIFY2(status.startsWith(QStringLiteral("Algoritam se izvršava: ")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral(" od 2 iteracija gotovo.")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("(generacija ")) || status.startsWith(QStringLiteral(
                     "Algoritam se izvršava: 2 od 2")),
                 qPrintable(status));
    }
    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
}

void ParquoAppTest::aSecondBatchReplacesTheResultFile()
{
    WorkingFolder folder;
    writeSampleSetting();
    // The result file starts with four lines. After a two-run batch it must hold exactly the
    // window's two layouts, and after a one-run batch exactly one, so each batch replaces the file
    // instead of appending to it.
    WorkingFolder::write(ResultFilePath, "3\t2\t1\t0\t\n3\t2\t1\t0\t\n3\t2\t1\t0\t\n3\t2\t1\t0\t\n");
    AnsweringWindow window;

    QVERIFY(runBatch(window, QStringLiteral("2")));
    QCOMPARE(placementsOfResultLines(QStringLiteral("input/example.txt")), placementsHeld(window));
    QVERIFY(runBatch(window, QStringLiteral("1")));
    QCOMPARE(placementsOfResultLines(QStringLiteral("input/example.txt")), placementsHeld(window));
    QCOMPARE(window.layoutCount(), 1);
}

void ParquoAppTest::aFailedBatchEndsWithTheButtonEnabled_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("status");

    QTest::newRow("result file cannot be opened") << "result file is a folder"
                                                  << QStringLiteral("Izlaznu datoteku nije moguće otvoriti.");
    QTest::newRow("engine cannot be initialised")
        << "problem file removed" << QStringLiteral("Došlo je do pogreške pri inicijalizaciji algoritma. "
                                                    "Error: can't open input file ./input/example.txt");
}

void ParquoAppTest::aFailedBatchEndsWithTheButtonEnabled()
{
    QFETCH(QString, fault);
    QFETCH(QString, status);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    // The fault is set up after the window is built, so start-up succeeds: either a folder sits at
    // the result file's path or the problem file is removed.
    if (fault == "result file is a folder")
        QVERIFY(QDir().mkpath(ResultFilePath));
    else
        QVERIFY(QFile::remove(QStringLiteral("input/example.txt")));

    // runBatch returns true here even though the batch fails; the checks that follow need the
    // batch to have ended, not to have succeeded.
    QVERIFY(runBatch(window, QStringLiteral("3")));

    QVERIFY(window.batchWorker.isNull());
    QCOMPARE(statusText(window), status);
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());
    QVERIFY(window.layoutCount() == 0);
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
}

void ParquoAppTest::aParameterFileThatCannotBeWrittenStartsNoBatch()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    // The same blocker as in aFailedWriteKeepsTheFileAndTheLayout, here in the way of the write
    // that comes before a batch: no thread starts, no result file is created, and the start-up
    // layout stays.
    QVERIFY(QDir().mkpath(ParameterFilePath + QStringLiteral(".tmp/blocker")));

    startRuns(window, QStringLiteral("1"));

    QVERIFY(window.batchThread.isNull());
    QCOMPARE(statusText(window), QStringLiteral("Datoteku s parametrima nije moguće zapisati."));
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());
    QVERIFY(!QFile::exists(ResultFilePath));
    QCOMPARE(window.layoutCount(), 1);
}

void ParquoAppTest::aBatchRunsOnTheSettingsShown()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    // Without any other action, the edited population size must reach the file when the batch
    // writes it.
    part<QLineEdit>(window, "populationSize")->setText(QStringLiteral("12"));

    QVERIFY(runBatch(window, QStringLiteral("1")));

    QByteArray expected = parameterFileText("./input/example.txt");
    expected.replace("\"population.size\">30<", "\"population.size\">12<");
    QCOMPARE(WorkingFolder::read(ParameterFilePath), expected);
    QCOMPARE(window.layoutCount(), 1);
}

namespace {

// The sample parameter file asking the engine for a batch of its own of `repeats` runs.
QByteArray withOwnBatch(const QByteArray& repeats)
{
    QByteArray text = parameterFileText("./input/example.txt");
    // Inserts a batch.repeats entry just before the log.level entry. The match includes two tabs
    // of indentation, so the entry is added only where the sample text has log.level at that
    // depth.
    text.replace("\t\t<Entry key=\"log.level\">", "\t\t<Entry key=\"batch.repeats\">" + repeats + "</Entry>\n\t\t<Entry key=\"log.level\">");
    return text;
}

}  // namespace

void ParquoAppTest::theRunsCountIsTheEnginesOwnBatchOfTheFile_data()
{
    QTest::addColumn<QByteArray>("repeats");
    QTest::addColumn<QString>("shown");

    // A file batch of 3 wins over the 2 kept in QSettings. A batch of 1 or 0 means a single run,
    // and 100001 exceeds the runs the window accepts, so in those rows the remembered 2 is shown.
    QTest::newRow("a batch of 3 over the 2 remembered") << QByteArray("3") << "3";
    QTest::newRow("a batch of 1 is a single run: the 2 remembered") << QByteArray("1") << "2";
    QTest::newRow("a batch of 0 is a single run: the 2 remembered") << QByteArray("0") << "2";
    QTest::newRow("a batch of more runs than a window makes: the 2 remembered") << QByteArray("100001") << "2";
}

// The engine makes as many runs as the file's batch of its own asks for, so the window shows
// that many; the problem is laid out at the start as for any file.
void ParquoAppTest::theRunsCountIsTheEnginesOwnBatchOfTheFile()
{
    QFETCH(QByteArray, repeats);
    QFETCH(QString, shown);
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/example.txt"), exampleProblem());
    WorkingFolder::write(ParameterFilePath, withOwnBatch(repeats));
    // The remembered runs count is stored under batch/runs before the window is built, so the
    // constructor can read it.
    QSettings().setValue(QStringLiteral("batch/runs"), 2);
    AnsweringWindow window;

    QCOMPARE(part<QLineEdit>(window, "Iterations")->text(), shown);
    QCOMPARE(statusText(window), QStringLiteral("Algoritam je inicijaliziran."));
    QCOMPARE(window.layoutCount(), 1);
}

void ParquoAppTest::aChangedRunsCountIsWrittenIntoTheEnginesOwnBatch_data()
{
    QTest::addColumn<QByteArray>("repeats");
    QTest::addColumn<QByteArray>("written");

    // A file batch of 3 is rewritten to the 2 typed. A file batch of 1 stays 1, while the window
    // itself makes the two runs.
    QTest::newRow("a batch of 3 becomes one of 2") << QByteArray("3") << QByteArray("2");
    QTest::newRow("a single run stays one: the window makes the 2") << QByteArray("1") << QByteArray("1");
}

// A runs count changed in the window once left the file's batch of its own as it was, and
// the engine made the file's number of runs. A file that asks for no batch of its own keeps
// its entry, or every later batch of the window would be the engine's, one run at a time.
void ParquoAppTest::aChangedRunsCountIsWrittenIntoTheEnginesOwnBatch()
{
    QFETCH(QByteArray, repeats);
    QFETCH(QByteArray, written);
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/example.txt"), exampleProblem());
    WorkingFolder::write(ParameterFilePath, withOwnBatch(repeats));
    AnsweringWindow window;

    QVERIFY(runBatch(window, QStringLiteral("2")));

    QCOMPARE(WorkingFolder::read(ParameterFilePath), withOwnBatch(written));
    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
    QCOMPARE(window.layoutCount(), 2);
    QCOMPARE(placementsHeld(window), placementsOfResultLines(QStringLiteral("input/example.txt")));
}

void ParquoAppTest::readingAResultFile_data()
{
    QTest::addColumn<QByteArray>("content");

    // The other rows spell out the orders 0 1 2 3, 3 0 1 2 and 1 0 2 3 with different tabs,
    // blanks, CR LF ends, a missing last line end or blank lines, and the reader must get the same
    // placements from every one.
    QTest::newRow("lines ending in TAB") << ThreeOrders;
    QTest::newRow("lines without TAB at the end") << QByteArray("0\t1\t2\t3\n3\t0\t1\t2\n1\t0\t2\t3\n");
    QTest::newRow("blanks between numbers") << QByteArray("0 1 2 3\n3  0 1\t2\n 1 0 2 3 \n");
    QTest::newRow("CR LF line ends") << QByteArray("0\t1\t2\t3\t\r\n3\t0\t1\t2\t\r\n1\t0\t2\t3\t\r\n");
    QTest::newRow("no line end after the last") << QByteArray("0\t1\t2\t3\t\n3\t0\t1\t2\t\n1\t0\t2\t3\t");
    QTest::newRow("blank lines") << QByteArray("\n0\t1\t2\t3\t\n\n3\t0\t1\t2\t\n1\t0\t2\t3\t\n\n");
}

void ParquoAppTest::readingAResultFile()
{
    QFETCH(QByteArray, content);
    WorkingFolder folder;
    writeSampleSetting();
    // ResultFilePath is filled with ThreeOrders for the comparison below, while read.out is the
    // file actually opened.
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    WorkingFolder::write(QStringLiteral("output/read.out"), content);
    AnsweringWindow window;

    openResults(window, QStringLiteral("output/read.out"));

    // The result dialog is asked with its own caption, ./output/ as the start folder and the *.out
    // filter.
    QCOMPARE(window.question, QStringList({QStringLiteral("Otvori izlaznu datoteku"), QStringLiteral("./output/"),
                                           QStringLiteral("Izlazne datoteke (*.out)")}));
    QCOMPARE(statusText(window), QStringLiteral("Izlazna datoteka je uspješno učitana."));
    QCOMPARE(placementsHeld(window), placementsOfResultLines(QStringLiteral("input/example.txt")));
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(part<QPushButton>(window, "nextButton")->isEnabled());
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessTextOf(window.layoutAt(0)));
}

void ParquoAppTest::browsingStepsThroughTheLayouts_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("previousEnabled");
    QTest::addColumn<bool>("nextEnabled");

    QTest::newRow("first, after reading") << "" << 0 << false << true;
    QTest::newRow("one forward") << ">" << 1 << true << true;
    QTest::newRow("to the end") << ">>" << 2 << true << false;
    QTest::newRow("to the end and one back") << ">><" << 1 << true << true;
    QTest::newRow("to the end and back to the start") << ">><<" << 0 << false << true;
    QTest::newRow("forth and back twice") << "><><>" << 1 << true << true;
}

void ParquoAppTest::browsingStepsThroughTheLayouts()
{
    QFETCH(QString, steps);
    QFETCH(int, shown);
    QFETCH(bool, previousEnabled);
    QFETCH(bool, nextEnabled);
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    openResults(window, ResultFilePath);

    // Each '>' clicks Next and any other character clicks Previous. For example, ">><" steps 0, 1,
    // 2, 1, and "><><>" steps 0, 1, 0, 1, 0, 1, ending on 1 as the row expects.
    for (const QChar step : steps) {
        if (step == QLatin1Char('>'))
            clickNext(window);
        else
            clickPrevious(window);
    }

    // The lower-left cell holds the first piece of the shown order; orders starting with pieces 0,
    // 3 and 1 put the colours of types 1, 3 and 2 there, indexed by the shown layout.
    const std::string lowerLeftTypes[] = {parquo::pieceColour(1), parquo::pieceColour(3), parquo::pieceColour(2)};
    QCOMPARE(lowerLeftColour(window), QString::fromStdString(lowerLeftTypes[shown]));
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessTextOf(window.layoutAt(shown)));
    QCOMPARE(part<QPushButton>(window, "prevButton")->isEnabled(), previousEnabled);
    QCOMPARE(part<QPushButton>(window, "nextButton")->isEnabled(), nextEnabled);
}

void ParquoAppTest::aOneLineResultFileAfterABatchLeavesNothingToBrowse()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    QVERIFY(runBatch(window, QStringLiteral("3")));
    // Moving to the second layout first proves that reading a file resets the position to its
    // single layout rather than keeping index 1.
    clickNext(window);
    WorkingFolder::write(QStringLiteral("output/one.out"), "3\t0\t1\t2\t\n");

    openResults(window, QStringLiteral("output/one.out"));

    QCOMPARE(window.layoutCount(), 1);
    // The one line starts with piece 3, so the first placement must be piece 3 at 0,0.
    QCOMPARE(placements(window.layoutAt(0)).front(), QStringLiteral("3@0,0"));
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessTextOf(window.layoutAt(0)));
}

void ParquoAppTest::anEmptyResultFileShowsNoLayout()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    // "\n\n" holds only blank lines, which the reader skips, so it yields zero orders and still
    // counts as a successful read.
    WorkingFolder::write(QStringLiteral("output/empty.out"), "\n\n");
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    openResults(window, ResultFilePath);
    // The cell point is measured while the first layout of ThreeOrders is shown, before the empty
    // file replaces it.
    const QPoint lowerLeft = layoutView(window)->cellRect(0, 0, 1, 1).center();

    openResults(window, QStringLiteral("output/empty.out"));

    QCOMPARE(statusText(window), QStringLiteral("Izlazna datoteka je uspješno učitana."));
    QVERIFY(window.layoutCount() == 0);
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), QString());
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
    QVERIFY(colourAt(part<QGraphicsView>(window, "graphicsView")->grab().toImage(), lowerLeft.x(), lowerLeft.y())
            != QString::fromStdString(parquo::pieceColour(1)));
}

void ParquoAppTest::anUnreadableResultFileKeepsTheLayouts_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // The rows cover a missing file, a folder, a piece outside 0 to 3 for the four-piece problem,
    // a negative number, a word, a short line and a repeated piece. Messages number lines from 1,
    // as ":2:" for the second line shows.
    QTest::newRow("missing file") << "output/missing.out" << QByteArray()
                                  << "output/missing.out: cannot open the result file";
    QTest::newRow("a folder") << "output" << QByteArray() << "output: not a regular file";
    QTest::newRow("piece the problem lacks") << "output/bad.out" << QByteArray("0\t1\t2\t3\t\n0\t1\t2\t4\t\n")
                                             << "output/bad.out:2: piece 4 does not exist; the problem has 4 pieces";
    QTest::newRow("negative piece number") << "output/bad.out" << QByteArray("0\t1\t-2\t3\t\n")
                                           << "output/bad.out:1: piece -2 does not exist; the problem has 4 pieces";
    QTest::newRow("word that is no number") << "output/bad.out" << QByteArray("0\t1\tx\t3\t\n")
                                            << "output/bad.out:1: expected a piece number, found \"x\"";
    QTest::newRow("pieces missing") << "output/bad.out" << QByteArray("0\t1\t2\t3\t\n3\t1\t\n")
                                    << "output/bad.out:2: the line holds 2 of the 4 pieces; an order names each piece once";
    QTest::newRow("a piece twice") << "output/bad.out" << QByteArray("0\t1\t1\t3\t\n")
                                   << "output/bad.out:1: piece 1 appears twice; an order names each of the 4 pieces once";
}

// The file, the line and the reason are shown, as the command line shows them.
void ParquoAppTest::anUnreadableResultFileKeepsTheLayouts()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    if (!content.isEmpty())
        WorkingFolder::write(chosen, content);
    AnsweringWindow window;
    openResults(window, ResultFilePath);
    // The position is moved to the second layout before the failing read, so layout 1's fitness
    // and both enabled buttons afterwards show that the index survived as well as the layouts.
    clickNext(window);
    const QList<QStringList> before = placementsHeld(window);

    openResults(window, chosen);

    QCOMPARE(statusText(window), QStringLiteral("Došlo je do pogreške pri čitanju izlazne datoteke. ") + reason);
    QCOMPARE(placementsHeld(window), before);
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessTextOf(window.layoutAt(1)));
    QVERIFY(part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(part<QPushButton>(window, "nextButton")->isEnabled());
}

void ParquoAppTest::aResultFileIsReadAgainstTheProblemConfiguredNow()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(QStringLiteral("input/twenty.txt"), problemOfSize(20));
    // The order names 20 pieces, which only the twenty-piece problem opened just before can place;
    // the width of 10 comes from that problem.
    WorkingFolder::write(QStringLiteral("output/twenty.out"),
                         "19\t0\t18\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t\n");
    AnsweringWindow window;
    openProblem(window, QStringLiteral("./input/twenty.txt"));

    openResults(window, QStringLiteral("output/twenty.out"));

    QCOMPARE(statusText(window), QStringLiteral("Izlazna datoteka je uspješno učitana."));
    QCOMPARE(window.layoutCount(), 1);
    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{20});
    QCOMPARE(window.layoutAt(0)->width, 10);
}

void ParquoAppTest::aResultFileWithoutALoadableProblemKeepsTheLayouts()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    AnsweringWindow window;
    // The problem is removed after start-up, so the start-up layout exists. Reading results must
    // load the problem again, fails with the initialisation message, and keeps that layout.
    QVERIFY(QFile::remove(QStringLiteral("input/example.txt")));

    openResults(window, ResultFilePath);

    QCOMPARE(statusText(window), QStringLiteral("Došlo je do pogreške pri inicijalizaciji algoritma. "
                                                "Error: can't open input file ./input/example.txt"));
    QCOMPARE(window.layoutCount(), 1);
    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{4});
}

void ParquoAppTest::theFitnessLabelShowsItsWholeText_data()
{
    QTest::addColumn<double>("fitness");

    QTest::newRow("two digits") << 87.0;
    QTest::newRow("full strip, three digits") << 100.0;
}

void ParquoAppTest::theFitnessLabelShowsItsWholeText()
{
    QFETCH(double, fitness);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.setStatusMessageFromFitness(fitness);
    // processEvents lets the label resize to its new text before the widths are compared.
    QApplication::processEvents();

    // A clipped "Fitness: 100%" would read as a fitness of 10.
    auto* label = part<QLabel>(window, "fitnessLabel");
    // The label's content width must reach the advance of its whole text in its own font.
    QVERIFY(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

void ParquoAppTest::cancellingAResultFileDialogChangesNothing()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    AnsweringWindow window;
    openResults(window, ResultFilePath);
    clickNext(window);

    // An empty path stands for a cancelled dialog: the last status, the three layouts and the
    // current index 1 all stay.
    openResults(window, QString());

    QCOMPARE(statusText(window), QStringLiteral("Izlazna datoteka je uspješno učitana."));
    QCOMPARE(window.layoutCount(), 3);
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessTextOf(window.layoutAt(1)));
}

// The figure beside the view is that of the layout in it: a new problem's start-up layout
// once stood beside the last batch's fitness.
void ParquoAppTest::aNewlyOpenedProblemShowsItsOwnFitness()
{
    WorkingFolder folder;
    writeSampleSetting();
    // Three pieces 4 x 1 on a strip 10 wide: two fill the lowest row but 2 cells, the third
    // stands alone on the next, so the identity order covers 12 of 20 cells.
    WorkingFolder::write(QStringLiteral("input/three.txt"), "size: 3\nwidth: W: 10\nquantity\n1 3\nx 0 3 3 0\ny 0 0 0 0\n");
    AnsweringWindow window;
    QVERIFY(runBatch(window, QStringLiteral("1")));
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), QStringLiteral("Fitness: 100%"));

    openProblem(window, QStringLiteral("./input/three.txt"));

    QCOMPARE(window.layoutAt(0)->polygons.size(), std::size_t{3});
    // The figure must be the new three-piece layout's own 60%, not the 100% left by the batch.
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), QStringLiteral("Fitness: 60%"));
}

// A problem opened during a batch once sent the later runs' lines into the first problem's
// result file: "Open input" waits for the batch to end.
void ParquoAppTest::openInputWaitsWhileABatchRuns()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    auto* openInput = part<QAction>(window, "actionLoad");

    startRuns(window, QStringLiteral("2"));
    QVERIFY(!openInput->isEnabled());
    QVERIFY(waitForBatchEnd(window));

    // openInputEnabledDuringBatch records the action's state while the batch runs; it must hold at
    // least one sample and no true, and the action must come back once the batch ends.
    QVERIFY(!window.openInputEnabledDuringBatch.isEmpty());
    QVERIFY(!window.openInputEnabledDuringBatch.contains(true));
    QVERIFY(openInput->isEnabled());
}

void ParquoAppTest::aRunsCountThatIsNotAWholeNumberStartsNothing_data()
{
    QTest::addColumn<QString>("runs");

    QTest::newRow("a word") << "tri";
    QTest::newRow("negative") << "-1";
    QTest::newRow("a fraction") << "2.5";
    QTest::newRow("empty") << "";
    // The accepted range is 0 to 100000, so 100001 is refused just like a word, a negative, a
    // fraction and an empty text.
    QTest::newRow("beyond the most runs") << "100001";
}

// Such a count once emptied the result file and reported a finished batch.
void ParquoAppTest::aRunsCountThatIsNotAWholeNumberStartsNothing()
{
    QFETCH(QString, runs);
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(ResultFilePath, ThreeOrders);
    AnsweringWindow window;
    // The population is edited to 12 so that an unchanged parameter file proves the runs count is
    // checked before any write.
    part<QLineEdit>(window, "populationSize")->setText(QStringLiteral("12"));

    startRuns(window, runs);

    QCOMPARE(statusText(window), QStringLiteral("Broj iteracija mora biti cijeli broj od 0 do 100000, upisano je „")
                                     + runs + QStringLiteral("“."));
    QVERIFY(window.batchThread.isNull());
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());
    QCOMPARE(WorkingFolder::read(ResultFilePath), ThreeOrders);
    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt"));
    QCOMPARE(window.layoutCount(), 1);
}

// The engine's warnings once reached only the terminal.
void ParquoAppTest::theEnginesWarningsOfABatchAreShown()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    // With m_toggle at 0.5 from the sample file, 0.4 + 0.5 + 0.5 = 1.4, the sum the warning
    // quotes; the warning is appended to the finished status, and the batch still makes its two
    // runs.
    part<QLineEdit>(window, "m_ins")->setText(QStringLiteral("0.4"));
    part<QLineEdit>(window, "m_inv")->setText(QStringLiteral("0.5"));

    QVERIFY(runBatch(window, QStringLiteral("2")));

    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio. Warning: Permutation mutation operators: "
                                                "cumulative probability not equal to 1 (sum = 1.4)"));
    QCOMPARE(window.layoutCount(), 2);
}

// The orders of a result file are kept as numbers and laid out when shown: a layout takes
// many times the memory of its order, and a long file's layouts once filled gigabytes.
void ParquoAppTest::aLongResultFileTakesTheMemoryOfItsNumbers()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(QStringLiteral("input/many.txt"), problemOfSize(200));
    QByteArray lines;
    QByteArray order;
    // Each line orders the 200 pieces from 199 down to 0 with a tab after each. That is 10
    // one-digit, 90 two-digit and 100 three-digit numbers, or 490 digits plus 200 tabs plus a
    // newline, 691 bytes. 3000 lines therefore make 2,073,000 bytes.
    for (int piece = 199; piece >= 0; --piece)
        order += QByteArray::number(piece) + '\t';
    for (int line = 0; line < 3000; ++line)
        lines += order + '\n';
    WorkingFolder::write(QStringLiteral("output/many.out"), lines);
    AnsweringWindow window;
    openProblem(window, QStringLiteral("./input/many.txt"));
    // Reads the Linux /proc/self/statm file, whose second field counts resident pages, and
    // multiplies that count by 4096 bytes per page.
    const auto residentBytes = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        return statm.readAll().split(' ').value(1).toLongLong() * 4096;
    };
    const qint64 before = residentBytes();

    openResults(window, QStringLiteral("output/many.out"));

    QCOMPARE(window.layoutCount(), 3000);
    QCOMPARE(window.layoutAt(2999)->polygons.size(), std::size_t{200});
    // The growth must stay below 16 bytes per file byte, about 33 million bytes for the
    // 2,073,000-byte file, while all 3000 layouts still answer, the last one with 200 pieces.
    QVERIFY2(residentBytes() - before < 16 * lines.size(),
             qPrintable(QStringLiteral("%1 bytes more for a file of %2").arg(residentBytes() - before).arg(lines.size())));
}

// Closing once ended a batch without a word, after its start had emptied the result file.
void ParquoAppTest::closingDuringABatchAsksFirst()
{
    WorkingFolder folder;
    writeSampleSetting();
    QByteArray settings = parameterFileText("./input/example.txt");
    // A billion generations keep the batch running while the close is tried.
    settings.replace("\"term.maxgen\">10<", "\"term.maxgen\">1000000000<");
    WorkingFolder::write(ParameterFilePath, settings);
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    startRuns(window, QStringLiteral("3"));
    // QPointer becomes null if the thread object is deleted, so the later check accepts either a
    // finished thread or a deleted one.
    QPointer<QThread> batch = window.batchThread;
    QVERIFY(!batch.isNull());

    // closeAnswer scripts the window's question. False refuses the close, leaving the window and
    // the batch running; true lets the second attempt close it, with each attempt counted in
    // closeQuestions.
    window.closeAnswer = false;
    QVERIFY(!window.close());
    QCOMPARE(window.closeQuestions, 1);
    QVERIFY(window.isVisible());
    QVERIFY(batch && !batch->isFinished());

    window.closeAnswer = true;
    QVERIFY(window.close());
    QCOMPARE(window.closeQuestions, 2);
    QVERIFY(!window.isVisible());
    // The batch stopped after its generation; every run under way wrote its best order so far.
    QVERIFY(!batch || batch->isFinished());
    // The file must hold between one and three lines, at most one per run, and each line must be a
    // full order of four pieces.
    const QList<QStringList> lines = placementsOfResultLines(QStringLiteral("input/example.txt"));
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.size() <= 3);
    for (const QStringList& layout : lines)
        QCOMPARE(layout.size(), 4);
}

void ParquoAppTest::closingWithoutABatchAsksNothing()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(runBatch(window, QStringLiteral("1")));

    // After a finished batch, closing asks no question.
    QVERIFY(window.close());
    QCOMPARE(window.closeQuestions, 0);
}

void ParquoAppTest::theCloseQuestionIsAModalBoxThatKeepsTheWindowByDefault()
{
    WorkingFolder folder;
    writeSampleSetting();
    QByteArray settings = parameterFileText("./input/example.txt");
    settings.replace("\"term.maxgen\">10<", "\"term.maxgen\">1000000000<");
    WorkingFolder::write(ParameterFilePath, settings);
    // A plain ParquoApp is used here, not AnsweringWindow, so the real question box appears.
    parquo::ParquoApp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    part<QLineEdit>(window, "Iterations")->setText(QStringLiteral("1"));
    part<QPushButton>(window, "executeButton")->click();
    QString text;
    QStringList buttons;
    bool modal = false;
    // Posted before close() so it fires inside the box's modal loop. Escape then answers the box,
    // and close() must return false with the window still shown, so the Escape choice keeps the
    // window.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            modal = box->isModal();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });

    QVERIFY(!window.close());

    QVERIFY(modal);
    // Sorted so the comparison does not depend on the order of the box's buttons.
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Da"), QStringLiteral("Ne")}));
    QCOMPARE(text, QStringLiteral("Algoritam se još izvršava. Zatvoriti prozor i prekinuti izvršavanje? Retci završenih "
                                  "iteracija i najbolji dosad nađeni rasporedi iteracija u tijeku ostaju u izlaznoj "
                                  "datoteci."));
    QVERIFY(window.isVisible());
}

// Two batches writing one result file would interleave and cut each other's lines.
void ParquoAppTest::aBatchOnAResultFileInUseIsRefused()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    {
        // The writer held in this scope keeps the result file in use. The window's batch is
        // refused, the file keeps the writer's single line, and no layouts are held. Leaving the
        // scope releases the file, and the next batch runs normally.
        parquo::ResultFileWriter commandLineBatch(ResultFilePath.toStdString());
        commandLineBatch.append("3\t2\t1\t0\t\n");

        QVERIFY(runBatch(window, QStringLiteral("2")));

        QCOMPARE(statusText(window), QStringLiteral("Izlazna datoteka je u uporabi, algoritam se ne izvršava: "
                                                    "output/example.txt.out: the result file is in use by another batch"));
        QCOMPARE(WorkingFolder::read(ResultFilePath), QByteArray("3\t2\t1\t0\t\n"));
        QCOMPARE(window.layoutCount(), 0);
    }
    QVERIFY(runBatch(window, QStringLiteral("2")));
    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
}
