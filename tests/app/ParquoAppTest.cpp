#include "ParquoAppTest.h"

#include "TestFiles.h"
#include "WorkingFolder.h"
#include "app/ParameterFile.h"
#include "app/ParquoApp.h"
#include "parquo/PieceColours.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

const QString ParameterFilePath = QStringLiteral("config/parameters.txt");

// The window with its file dialog answered by the test: it keeps what it was asked and
// answers with `answer`.
class AnsweringWindow : public parquo::ParquoApp {
public:
    QString answer;
    QStringList question;

protected:
    QString askOpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        question = QStringList{caption, directory, filter};
        return answer;
    }
};

QString statusText(const parquo::ParquoApp& window)
{
    return window.statusBar()->findChild<QLabel*>()->text();
}

template <typename Widget>
Widget* part(const parquo::ParquoApp& window, const char* objectName)
{
    Widget* found = window.findChild<Widget*>(QString::fromLatin1(objectName));
    if (!found)
        qFatal("the window has no %s", objectName);
    return found;
}

// Chooses `path` in the open-file dialog of "Open input".
void openProblem(AnsweringWindow& window, const QString& path)
{
    window.answer = path;
    part<QAction>(window, "actionLoad")->trigger();
}

// Writes the sample problem and a parameter file naming it.
void writeSampleSetting()
{
    WorkingFolder::write(QStringLiteral("input/example.txt"), exampleProblem());
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt"));
}

QString colourAt(const QImage& image, double x, double y)
{
    return QColor(image.pixel(static_cast<int>(x), static_cast<int>(y))).name();
}

}  // namespace

void ParquoAppTest::startsWithTheConfiguredProblemLaidOut()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
    QCOMPARE(statusText(window), QStringLiteral("Algoritam je inicijaliziran."));
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), QString());
    QCOMPARE(window.layouts().size(), 1);
    QCOMPARE(window.layouts().front()->polygons.size(), std::size_t{4});
    QCOMPARE(window.layouts().front()->height, 3);

    // The identity order fills the frame's bottom: piece 0 (type 1) at the left, piece 3
    // (type 3) at the right of the lowest row.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* frame = part<QGraphicsView>(window, "graphicsView");
    const QImage image = frame->grab().toImage();
    const double scale = std::min(frame->width() / 10.0, frame->height() / 3.0);
    const double lowestRow = frame->height() - scale / 2;
    QCOMPARE(colourAt(image, 3 * scale, lowestRow), QString::fromLatin1(parquo::pieceColour(1)));
    QCOMPARE(colourAt(image, 8 * scale, lowestRow), QString::fromLatin1(parquo::pieceColour(3)));
    QCOMPARE(colourAt(image, 2.5 * scale, lowestRow - scale), QString::fromLatin1(parquo::pieceColour(2)));
}

void ParquoAppTest::startsWithoutLayoutWhenTheProblemIsMissing()
{
    WorkingFolder folder;
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/missing.txt"));
    AnsweringWindow window;

    QCOMPARE(statusText(window), QStringLiteral("Došlo je do pogreške pri inicijalizaciji algoritma."));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - missing.txt"));
    QVERIFY(window.layouts().isEmpty());
}

void ParquoAppTest::refusesToStartWithoutAParameterFile()
{
    WorkingFolder folder;
    QVERIFY_EXCEPTION_THROWN(AnsweringWindow(), parquo::ParameterFileError);
}

void ParquoAppTest::controlsShowTheParameterFile_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");

    QTest::newRow("population size") << "populationSize" << "30";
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

    QCOMPARE(part<QLineEdit>(window, edit.toLatin1().constData())->text(), text);
}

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
    QTest::newRow("text as typed, blanks and UTF-8 included")
        << "populationSize" << " 4ž " << QByteArray("\"population.size\">30<")
        << QByteArray("\"population.size\"> 4\xc5\xbe <");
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
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt", "crx.OBX"));
    AnsweringWindow window;
    QCOMPARE(part<QLineEdit>(window, "OBX")->text(), QString());

    part<QLineEdit>(window, "OBX")->setText(QStringLiteral("0.3"));
    openProblem(window, QStringLiteral("./input/example.txt"));

    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt", "crx.OBX"));
    QCOMPARE(statusText(window), QStringLiteral("Ulazna datoteka je uspješno učitana."));
}

void ParquoAppTest::anEmptyOperatorIsWrittenEmptyAndTheEngineRefusesIt()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    part<QLineEdit>(window, "m_inv")->clear();
    openProblem(window, QStringLiteral("./input/example.txt"));

    QVERIFY(WorkingFolder::read(ParameterFilePath).contains("<Entry key=\"mut.inv\"></Entry>"));
    QCOMPARE(statusText(window), QStringLiteral("Došlo je do pogreške pri inicijalizaciji algoritma."));
    QCOMPARE(window.layouts().front()->polygons.size(), std::size_t{4});
}

void ParquoAppTest::openingAProblemTakesItsSizeBeforeLayingItOut()
{
    WorkingFolder folder;
    writeSampleSetting();
    WorkingFolder::write(QStringLiteral("input/twenty.txt"), problemOfSize(20));
    AnsweringWindow window;

    openProblem(window, QStringLiteral("./input/twenty.txt"));

    QCOMPARE(window.question, QStringList({QStringLiteral("Open input file"), QStringLiteral("./input/"),
                                           QStringLiteral("Input files (*.tsp *.txt)")}));
    const parquo::ParameterFile written(ParameterFilePath.toStdString());
    QCOMPARE(written.entry(parquo::ParameterFile::Section::Permutation, "size"), std::string("20"));
    QCOMPARE(written.entry(parquo::ParameterFile::Section::Registry, "tsp.infile"),
             std::string("./input/twenty.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - twenty.txt"));
    QCOMPARE(statusText(window), QStringLiteral("Ulazna datoteka je uspješno učitana."));
    QCOMPARE(window.layouts().size(), 1);
    QCOMPARE(window.layouts().front()->polygons.size(), std::size_t{20});
    QVERIFY(!part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
}

void ParquoAppTest::anUnreadableProblemFileChangesNothing_data()
{
    QTest::addColumn<QString>("chosen");

    QTest::newRow("cancelled dialog") << QString();
    QTest::newRow("missing file") << "./input/missing.txt";
}

void ParquoAppTest::anUnreadableProblemFileChangesNothing()
{
    QFETCH(QString, chosen);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    openProblem(window, chosen);

    QCOMPARE(statusText(window), QStringLiteral("Došlo je do pogreške pri čitanju ulazne datoteke."));
    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
    QCOMPARE(window.layouts().front()->polygons.size(), std::size_t{4});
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

    openProblem(window, QStringLiteral("./input/twenty.txt"));

    QCOMPARE(statusText(window), QStringLiteral("Cannot open parameters file."));
    QCOMPARE(WorkingFolder::read(ParameterFilePath), parameterFileText("./input/example.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
    QCOMPARE(window.layouts().front()->polygons.size(), std::size_t{4});
    QVERIFY(part<QAction>(window, "actionLoad")->isEnabled());
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());
}

void ParquoAppTest::statusTexts_data()
{
    QTest::addColumn<QString>("generation");
    QTest::addColumn<double>("fitness");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("fitnessText");

    QTest::newRow("whole percentage") << "0" << 87.0 << QStringLiteral("Algoritam se izvršava. Trenutna generacija: 0")
                                      << "Fitness: 87%";
    QTest::newRow("six significant digits")
        << "12" << 87.1234567 << QStringLiteral("Algoritam se izvršava. Trenutna generacija: 12")
        << "Fitness: 87.1235%";
    QTest::newRow("large values in exponent form")
        << "4294967295" << 1234567.0 << QStringLiteral("Algoritam se izvršava. Trenutna generacija: 4294967295")
        << "Fitness: 1.23457e+06%";
}

void ParquoAppTest::statusTexts()
{
    QFETCH(QString, generation);
    QFETCH(double, fitness);
    QFETCH(QString, status);
    QFETCH(QString, fitnessText);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    window.setStatusText(generation);
    window.setStatusMessageFromFitness(fitness);

    QCOMPARE(statusText(window), status);
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessText);
}

void ParquoAppTest::formCaptions_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");

    QTest::newRow("population label") << "label_2" << QStringLiteral("Veličina populacije:");
    QTest::newRow("runs label") << "label_3" << QStringLiteral("Broj iteracija:");
    QTest::newRow("crossover heading") << "label_7" << QStringLiteral("Operatori križanja");
    QTest::newRow("mutation heading") << "label_21" << QStringLiteral("Operatori mutacije");
    QTest::newRow("result file label") << "label_4" << QStringLiteral("Izlazna datoteka");
    QTest::newRow("result file button") << "loadOutputButton" << QStringLiteral("Učitaj");
    QTest::newRow("execute button") << "executeButton" << QStringLiteral("Izvrši algoritam");
    QTest::newRow("previous button") << "prevButton" << QStringLiteral("◄");
    QTest::newRow("next button") << "nextButton" << QStringLiteral("►");
    QTest::newRow("open action") << "actionLoad" << "Open input";
    QTest::newRow("exit action") << "actionE_xit" << "E&xit";
    QTest::newRow("about action") << "actionAbout" << "About";
    QTest::newRow("unplaced exit action") << "actionExit" << "Exit";
    QTest::newRow("file menu") << "menu_File" << "&File";
    QTest::newRow("help menu") << "menuHelp" << "Help";
}

void ParquoAppTest::formCaptions()
{
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    QObject* object = window.findChild<QObject*>(objectName);
    QVERIFY(object);
    const char* property = object->inherits("QMenu") ? "title" : "text";
    QCOMPARE(object->property(property).toString(), caption);
}

void ParquoAppTest::tabOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    const QStringList order = {"OPX",    "OX",    "OX2",   "PBX",      "PMX",
                               "SPX",    "ULX",   "UPMX",  "cyclic",   "cyclic2",
                               "m_ins",  "m_inv", "m_toggle", "loadOutputButton", "executeButton",
                               "prevButton", "nextButton"};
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
    while ((next->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        next = next->nextInFocusChain();
    QCOMPARE(next->objectName(), to);
}

void ParquoAppTest::formIsCroatianAndSized()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;

    QCOMPARE(window.objectName(), QStringLiteral("ParquoAppClass"));
    QCOMPARE(window.locale(), QLocale(QLocale::Croatian, QLocale::Croatia));
    QCOMPARE(window.size(), QSize(487, 620));
    QCOMPARE(part<QPushButton>(window, "executeButton")->minimumHeight(), 50);
}

void ParquoAppTest::exitClosesTheWindow()
{
    WorkingFolder folder;
    writeSampleSetting();
    AnsweringWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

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

    parquo::ParquoApp::showParameterFileError(error, nullptr);

    QCOMPARE(title, QStringLiteral("XML Parsing error"));
    QCOMPARE(text, QString::fromStdString(error.what()));
    QVERIFY(onTop);
    QVERIFY(modal);
}
