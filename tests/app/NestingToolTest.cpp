/*
 * Drives the main window through AnsweringWindow in a temporary working folder, a fresh one for
 * each test. Each test first writes a problem and a parameter file, then builds the window, which
 * reads them at once: labels are checked right after construction, with no batch run. Tests then
 * start batches, type into controls or trigger actions, and check labels, the run table, the
 * convergence plot and the files written. init() sets Croatian before every test, so expected
 * texts are Croatian unless a test switches language. QSettings outlive a window and carry the
 * runs count, size and language to the next one. Two tests build a ConvergencePlot on its own,
 * without a window.
 */
#include "NestingToolTest.h"

#include "WindowUnderTest.h"
#include "app/ConvergencePlot.h"
#include "app/Language.h"
#include "app/ParameterFile.h"
#include "app/RunTableModel.h"
#include "parquo/files/PieceColours.h"
#include "parquo/files/PlacementsFile.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/layout/LayoutCheck.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QHeaderView>
#include <QSettings>
#include <QSvgRenderer>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <QMenu>
#include <QPainter>

#include <set>
#include <sstream>

using namespace window_test;

// Registers std::optional<std::int32_t> as a metatype, because QTest::addColumn and QFETCH accept
// only registered types; the width answers of the conversion test use it.
Q_DECLARE_METATYPE(std::optional<std::int32_t>)

namespace {

// The sample problem's settings with a generation limit of `maxGenerations`.
void writeSettings(int maxGenerations)
{
    // The sample problem goes first, because the parameter text written next points the window at
    // ./input/example.txt.
    WorkingFolder::write(QStringLiteral("input/example.txt"), exampleProblem());
    QByteArray settings = parameterFileText("./input/example.txt");
    // The template's limit is 10. If the template's text ever differs from this pattern, replace()
    // changes nothing and the limit quietly stays 10.
    settings.replace("\"term.maxgen\">10<", "\"term.maxgen\">" + QByteArray::number(maxGenerations) + "<");
    WorkingFolder::write(ParameterFilePath, settings);
}

// Reads the display text of one cell in the run table's model, so checks follow what the model
// reports rather than what happens to be painted.
QString cellText(const parquo::ParquoApp& window, int row, int column)
{
    const QAbstractItemModel* model = part<QTableView>(window, "runTable")->model();
    return model->index(row, column).data().toString();
}

// The colours of the pixels of `image`.
std::set<QString> coloursOf(const QImage& image)
{
    // Keeps names in the #rrggbb form, so sampled colours can be compared with colour names
    // directly.
    std::set<QString> colours;
    // Reads every second pixel in each direction, a quarter of the image. That keeps images 1000
    // pixels wide cheap, and any filled area at least two pixels across is still sampled.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(QColor(image.pixel(x, y)).name());
    }
    return colours;
}

}  // namespace

// QtTest calls init() before each test function. The events processed here let the language change
// reach widgets before the test builds its window.
void NestingToolTest::init()
{
    parquo::useLanguage(QStringLiteral("hr"));
    QApplication::processEvents();
}

// Stopping once meant closing the program; now "Zaustavi" (or Esc) ends the batch after the
// generation under way, and every run under way keeps its best order so far.
void NestingToolTest::stopEndsTheBatchKeepingEveryRunAndReadiesTheWindow()
{
    // Sets a limit of a billion generations, so the batch cannot end on its own before the stop
    // arrives.
    WorkingFolder folder;
    writeSettings(1000000000);
    AnsweringWindow window;
    auto* stop = part<QPushButton>(window, "stopButton");
    // Before any batch the stop button is disabled, but its Esc shortcut is already bound.
    QVERIFY(!stop->isEnabled());
    QCOMPARE(stop->shortcut(), QKeySequence(Qt::Key_Escape));

    // startRuns only starts the batch; it does not wait, so the window is still busy when the next
    // checks run.
    startRuns(window, QStringLiteral("3"));
    QVERIFY(stop->isEnabled());
    // Waiting for one progress signal means at least one generation has been reported. Only then
    // is there a best layout to show and compare.
    QSignalSpy progress(window.batchWorker.data(), &parquo::BlfWorker::progress);
    QVERIFY(progress.wait(BatchTimeoutMs));
    // The drawing follows the best layout so far while the batch runs.
    QVERIFY(window.shownLayout());
    QCOMPARE(part<QLabel>(window, "heightValue")->text(), QString::number(window.shownLayout()->height));
    stop->click();
    // waitForBatchEnd returns true only if the batch ends within the helper's time limit, so a
    // stop that never takes effect fails here.
    QVERIFY(waitForBatchEnd(window));

    QCOMPARE(statusText(window), QStringLiteral("Algoritam je zaustavljen."));
    QVERIFY(part<QPushButton>(window, "executeButton")->isEnabled());
    QVERIFY(!stop->isEnabled());
    QVERIFY(part<QAction>(window, "actionLoad")->isEnabled());
    QVERIFY(part<QPushButton>(window, "loadOutputButton")->isEnabled());
    // Three runs were asked for. The count is only bounded below because the stop may come before
    // later runs have started.
    QVERIFY(window.layoutCount() >= 1);
    // What the window holds must match the result file's lines for this problem. The runs stopped
    // part way are therefore written as well.
    QCOMPARE(placementsHeld(window), placementsOfResultLines(QStringLiteral("input/example.txt")));
    QCOMPARE(cellText(window, 0, parquo::RunTableModel::State), QStringLiteral("zaustavljena"));
    // The next batch runs as any other.
    writeSettings(3);
    QVERIFY(runBatch(window, QStringLiteral("2")));
    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
    QCOMPARE(window.layoutCount(), 2);
}

void NestingToolTest::theRunTableFollowsTheBatchAndChoosesTheLayout()
{
    WorkingFolder folder;
    writeSettings(5);
    AnsweringWindow window;

    // Three runs of 5 generations each give the table exactly three finished rows.
    QVERIFY(runBatch(window, QStringLiteral("3")));

    auto* table = part<QTableView>(window, "runTable");
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Iteracija"));
    for (int row = 0; row < 3; ++row) {
        // Run numbers start at 1 while rows start at 0, so row 2 is run 3 and layoutAt(2).
        QCOMPARE(cellText(window, row, parquo::RunTableModel::Number), QString::number(row + 1));
        QCOMPARE(cellText(window, row, parquo::RunTableModel::Fitness),
                 QStringLiteral("%1%").arg(window.layoutAt(row)->fitness));
        QCOMPARE(cellText(window, row, parquo::RunTableModel::Height), QString::number(window.layoutAt(row)->height));
        QVERIFY(!cellText(window, row, parquo::RunTableModel::Seed).isEmpty());
        QVERIFY(cellText(window, row, parquo::RunTableModel::Evaluations).toInt() > 0);
        QCOMPARE(cellText(window, row, parquo::RunTableModel::State), QStringLiteral("gotova"));
    }
    // After a batch the first row is current, and the drawing shows run 1.
    QCOMPARE(table->currentIndex().row(), 0);

    // Choosing the last row shows its layout, and nothing follows it, so only Previous stays
    // enabled.
    table->setCurrentIndex(table->model()->index(2, 0));
    QCOMPARE(window.shownLayout(), window.layoutAt(2));
    QVERIFY(part<QPushButton>(window, "prevButton")->isEnabled());
    QVERIFY(!part<QPushButton>(window, "nextButton")->isEnabled());
    // Previous moves the table's selection up one row. The drawing and the fitness label follow
    // the selection, not the button directly.
    clickPrevious(window);
    QCOMPARE(table->currentIndex().row(), 1);
    QCOMPARE(window.shownLayout(), window.layoutAt(1));
    QCOMPARE(part<QLabel>(window, "fitnessLabel")->text(), fitnessTextOf(window.layoutAt(1)));
}

// A run of a few pieces went on to its limit whatever it had settled; now, stopping at the
// bound, it ends once it proved its layout optimal, and its state says so, with the proof
// beside it.
void NestingToolTest::aRunThatProvedItsLayoutOptimalSaysHow()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/example.txt"), exampleProblem());
    QByteArray settings = parameterFileText("./input/example.txt");
    // Swaps the tournament block for a local search. The pattern includes the template's exact
    // tabs and newlines, so it matches only that text.
    settings.replace("\t\t<SteadyStateTournament>\n\t\t\t<Entry key=\"tsize\">3</Entry>\n\t\t</SteadyStateTournament>\n",
                     "\t\t<LocalSearch/>\n");
    settings.replace("\"term.maxgen\">10<", "\"term.maxgen\">1000000000<");
    // Adds term.bound inside the Registry section by replacing its closing tag, which makes a run
    // stop once it reaches the lower bound.
    settings.replace("</Registry>", "\t<Entry key=\"term.bound\">1</Entry>\n\t</Registry>");
    WorkingFolder::write(ParameterFilePath, settings);
    AnsweringWindow window;

    QVERIFY(runBatch(window, QStringLiteral("2")));

    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
    const QAbstractItemModel* model = part<QTableView>(window, "runTable")->model();
    QCOMPARE(model->rowCount(), 2);
    // A run may prove optimality either way, by reaching the bound or by trying every order. The
    // check therefore accepts either tooltip text.
    const QStringList proofs = {QStringLiteral("Raspored je optimalan: visok je koliko donja granica."),
                                QStringLiteral("Raspored je optimalan: isprobani su svi redoslijedi dijelova.")};
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(cellText(window, row, parquo::RunTableModel::State), QStringLiteral("optimalna"));
        const QString proof = model->index(row, parquo::RunTableModel::State).data(Qt::ToolTipRole).toString();
        QVERIFY2(proofs.contains(proof), qPrintable(proof));
        // Only the State cell carries the proof; the Height cell of an optimal run has no tooltip.
        QVERIFY(model->index(row, parquo::RunTableModel::Height).data(Qt::ToolTipRole).isNull());
    }
}

void NestingToolTest::progressAndPlotShowTheBestSoFarAndTheBound()
{
    WorkingFolder folder;
    writeSettings(5);
    AnsweringWindow window;

    QVERIFY(runBatch(window, QStringLiteral("3")));

    auto* bar = part<QProgressBar>(window, "runProgress");
    // The bar counts finished runs, so with 3 runs both its maximum and its final value are 3.
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 3);
    QCOMPARE(bar->text(), QStringLiteral("3 od 3 iteracija gotovo"));
    const QString progress = part<QLabel>(window, "progressLabel")->text();
    QVERIFY2(progress.contains(QStringLiteral("Evaluacija: ")), qPrintable(progress));
    QVERIFY2(progress.contains(QStringLiteral("Najbolje do sada: fitness 100%, visina 3 (iteracija ")),
             qPrintable(progress));
    // The sample problem's lower bound is 3 and each run reaches height 3. The gap (3 − 3) / 3 is
    // then 0.00%, and the fitness is 100%.
    QVERIFY2(progress.contains(QStringLiteral("donja granica 3, razlika 0.00%")), qPrintable(progress));

    auto* plot = window.findChild<parquo::ConvergencePlot*>(QStringLiteral("convergencePlot"));
    QVERIFY(plot);
    QCOMPARE(plot->runsShown(), QVector<std::int32_t>({1, 2, 3}));
    for (std::int32_t run = 1; run <= 3; ++run) {
        const QVector<QPointF> best = plot->bestPoints(run);
        // A limit of 5 gives generations 0 through 5, which is 6 points per series, from x = 0 to
        // x = 5.
        QCOMPARE(best.size(), 6);
        QCOMPARE(best.front().x(), 0.0);
        QCOMPARE(best.back().x(), 5.0);
        QCOMPARE(plot->meanPoints(run).size(), 6);
        for (int k = 0; k < best.size(); ++k)
            QVERIFY(best[k].y() >= plot->meanPoints(run)[k].y());
    }
    QVERIFY(plot->boundLine().has_value());
    // The bound line sits at 100: a layout as low as the lower bound scores 100% fitness.
    QCOMPARE(*plot->boundLine(), 100.0);
}

void NestingToolTest::theFiguresOfTheShownLayoutStandBesideIt_data()
{
    QTest::addColumn<QByteArray>("problem");
    QTest::addColumn<QStringList>("figures");

    // The figures are listed in this order: height, bound, gap, waste with its share, pieces, and
    // strip width.
    QTest::newRow("sample problem, at its bound") << exampleProblem()
                                                  << QStringList({"3", "3", "0.00%", "0 (0.0%)", "4", "10"});
    // Three 4 x 1 pieces on a strip 10 wide: two in the lowest row, one above.
    QTest::newRow("three pieces, a row above the bound")
        << QByteArray("size: 3\nwidth: W: 10\nquantity\n1 3\nx 0 3 3 0\ny 0 0 0 0\n")
        << QStringList({"2", "2", "0.00%", "8 (40.0%)", "3", "10"});
    // With a unit, lengths carry "mm" and areas carry "mm²"; the pieces count has no unit.
    QTest::newRow("with a unit") << QByteArray("unit: mm\nsize: 2\nwidth: W: 4\nquantity\n1 2\nx 0 1 1 0\ny 0 0 1 1\n")
                                 << QStringList({"2 mm", "2 mm", "0.00%", "0 mm² (0.0%)", "2", "4 mm"});
    // Three 4 x 1 pieces of cells 0.5 mm long on a strip 10 cells wide, as above.
    QTest::newRow("in cells of half a unit")
        << QByteArray("unit: mm\nresolution: 0.5\nsize: 3\nwidth: W: 10\nquantity\n1 3\nx 0 3 3 0\ny 0 0 0 0\n")
        << QStringList({"1 mm", "1 mm", "0.00%", "2 mm² (40.0%)", "3", "5 mm"});
}

void NestingToolTest::theFiguresOfTheShownLayoutStandBesideIt()
{
    QFETCH(QByteArray, problem);
    QFETCH(QStringList, figures);
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/example.txt"), problem);
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt"));
    AnsweringWindow window;

    QStringList shown;
    // The labels are read in the same order as the data rows list them. The window shows them
    // before any batch has run.
    for (const char* name : {"heightValue", "boundValue", "gapValue", "wasteValue", "piecesValue", "stripWidthValue"})
        shown << part<QLabel>(window, name)->text();
    QCOMPARE(shown, figures);
    // The run table's height header carries the unit in parentheses, but only when the problem
    // names a unit.
    if (figures.front().endsWith(QStringLiteral("mm"))) {
        QCOMPARE(part<QTableView>(window, "runTable")->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Visina (mm)"));
    }
}

void NestingToolTest::theBoundSaysWhichBoundGivesIt_data()
{
    QTest::addColumn<QByteArray>("problem");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("toolTip");

    // Each of these pieces is 6 wide on a 10-wide strip, so no two fit side by side. The area
    // bound gives ⌈72 / 10⌉ = 8, but stacking gives 3 × 4 = 12, which is the stronger bound.
    const QByteArray wide("size: 3\nwidth: W: 10\nquantity\n1 3\nx 0 5 5 0\ny 0 0 3 3\n");
    QTest::newRow("by the area") << exampleProblem() << "hr" << "3" << "Najjača donja granica: površina";
    // Three pieces 6 x 4 on a strip 10 wide lie one above the other.
    QTest::newRow("pieces wider than half the strip")
        << wide << "hr" << "12" << "Najjača donja granica: pola širine trake (Martello, Monaci i Vigo)";
    QTest::newRow("pieces wider than half the strip, in English")
        << wide << "en" << "12" << "Strongest lower bound: width-half (Martello, Monaci and Vigo)";
}

// The bound once was the area's alone; now the strongest of several, and its tooltip names it.
void NestingToolTest::theBoundSaysWhichBoundGivesIt()
{
    QFETCH(QByteArray, problem);
    QFETCH(QString, language);
    QFETCH(QString, bound);
    QFETCH(QString, toolTip);
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/example.txt"), problem);
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt"));
    // The language must be set before the window is built so that the tooltip is written in it.
    // useLanguage returns false for a language it does not know.
    QVERIFY(parquo::useLanguage(language));
    AnsweringWindow window;

    QCOMPARE(part<QLabel>(window, "boundValue")->text(), bound);
    QCOMPARE(part<QLabel>(window, "boundValue")->toolTip(), toolTip);
}

void NestingToolTest::exportsEachFormatThatReadsBack_data()
{
    QTest::addColumn<QString>("fileName");

    QTest::newRow("SVG drawing") << "layout.svg";
    QTest::newRow("PNG picture") << "layout.png";
    QTest::newRow("PDF document") << "layout.pdf";
    QTest::newRow("CSV placements") << "layout.csv";
}

void NestingToolTest::exportsEachFormatThatReadsBack()
{
    QFETCH(QString, fileName);
    WorkingFolder folder;
    writeSettings(3);
    AnsweringWindow window;
    QVERIFY(runBatch(window, QStringLiteral("2")));
    // Selects the second run, so the export, the suggested file name and the CSV block all refer
    // to run 2.
    clickNext(window);
    const QString path = QStringLiteral("output/") + fileName;
    // saveAnswer is the path the window receives as the save dialog's answer, so no dialog is
    // shown.
    window.saveAnswer = path;

    const bool placements = fileName.endsWith(QStringLiteral(".csv"));
    // CSV files go through the placements action, and the three drawing formats go through the
    // layout action.
    part<QAction>(window, placements ? "actionExportPlacements" : "actionExportLayout")->trigger();

    QVERIFY2(statusText(window).endsWith(path + QLatin1Char('.')), qPrintable(statusText(window)));
    // saveQuestion's second entry is the suggested path: the problem's base name, then the run
    // number, then an extension.
    QVERIFY(window.saveQuestion.value(1).startsWith(QStringLiteral("./output/example-run-2.")));
    const QByteArray written = WorkingFolder::read(path);
    QVERIFY(!written.isEmpty());
    // The sample problem has three piece types, 1 to 3. Each type's colour must appear somewhere
    // in a drawn export.
    const std::set<QString> typeColours{QString::fromStdString(parquo::pieceColour(1)),
                                        QString::fromStdString(parquo::pieceColour(2)),
                                        QString::fromStdString(parquo::pieceColour(3))};
    if (fileName.endsWith(QStringLiteral(".svg"))) {
        QSvgRenderer svg(written);
        QVERIFY(svg.isValid());
        // The SVG is rendered onto white at its own size so its pixels can be sampled the same way
        // as the PNG's.
        QImage image(svg.defaultSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        const std::set<QString> colours = coloursOf(image);
        for (const QString& colour : typeColours)
            QVERIFY(colours.count(colour));
    } else if (fileName.endsWith(QStringLiteral(".png"))) {
        QImage image;
        QVERIFY(image.loadFromData(written, "PNG"));
        // The picture is exported at 1000 pixels or more along its longer side.
        QVERIFY(std::max(image.width(), image.height()) >= 1000);
        const std::set<QString> colours = coloursOf(image);
        for (const QString& colour : typeColours)
            QVERIFY(colours.count(colour));
    } else if (fileName.endsWith(QStringLiteral(".pdf"))) {
        QVERIFY(written.startsWith("%PDF-"));
        QVERIFY(written.trimmed().endsWith("%%EOF"));
        // The count adds up "/Type /Page" followed by a newline, a carriage return or a space.
        // "/Type /Pages" matches none of these, so the total counts exactly the page objects, and
        // there must be one.
        QCOMPARE(written.count("/Type /Page\n") + written.count("/Type /Page\r") + written.count("/Type /Page "), 1);
    } else {
        std::istringstream in(written.toStdString());
        const parquo::Problem problem = parquo::loadProblem("input/example.txt");
        // The CSV must read back as a single "run" block numbered 2. Its placements must pass the
        // layout check with the height of layoutAt(1), which is the second run counted from 0.
        const std::vector<parquo::PlacementBlock> blocks = parquo::readPlacements(in, path.toStdString(), problem);
        QCOMPARE(blocks.size(), std::size_t{1});
        QCOMPARE(blocks.front().kind, std::string("run"));
        QCOMPARE(blocks.front().number, std::int64_t{2});
        const parquo::LayoutCheckResult check = parquo::checkLayout(problem, blocks.front().placements);
        QVERIFY(check.faults.empty());
        QCOMPARE(check.usedHeight, std::int64_t{window.layoutAt(1)->height});
    }
}

void NestingToolTest::everyValueAndLabelShowsWholeAtTheMinimumSize_data()
{
    QTest::addColumn<QString>("language");

    QTest::newRow("Croatian") << "hr";
    QTest::newRow("English") << "en";
}

// At the minimum size values once showed cut (".125", "000"), labels lost their ends and
// the run table's last columns lay beyond its edge.
void NestingToolTest::everyValueAndLabelShowsWholeAtTheMinimumSize()
{
    QFETCH(QString, language);
    WorkingFolder folder;
    writeSettings(3);
    QVERIFY(parquo::useLanguage(language));
    AnsweringWindow window;
    // The minimum width is taken before the batch and again after it, so filling the table and
    // labels must not widen the window.
    const int narrowest = window.minimumSizeHint().width();
    QVERIFY(runBatch(window, QStringLiteral("2")));
    QCOMPARE(window.minimumSizeHint().width(), narrowest);
    // A third run, long under way, with the longest figures a run reaches.
    parquo::RunProgress longRun;
    longRun.run = 3;
    // 4294967295 is the largest 32-bit unsigned value, the widest figure a generation, evaluation
    // count or seed can show.
    longRun.generation = 4294967295u;
    longRun.evaluations = 4294967295u;
    longRun.seconds = 99999.99;
    longRun.seed = 4294967295u;
    auto* table = part<QTableView>(window, "runTable");
    // The row for run 3 is added straight through the model, without running an engine.
    qobject_cast<parquo::RunTableModel*>(table->model())->updateRun(longRun);
    part<QLineEdit>(window, "populationSize")->setText(QStringLiteral("3000"));
    part<QLineEdit>(window, "OBX")->setText(QStringLiteral("0.125"));
    part<QLineEdit>(window, "seed")->setText(QStringLiteral("4294967295"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(window.minimumSizeHint());
    QApplication::processEvents();

    for (QLineEdit* edit : part<QWidget>(window, "controlPanel")->findChildren<QLineEdit*>()) {
        // The 6 pixels allow for the edit's frame and margins around the text.
        QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(edit->text()) + 6,
                 qPrintable(edit->objectName()));
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Only visible labels that have text and do not wrap must fit; a wrapping label may break
        // its text across lines.
        if (!label->text().isEmpty() && label->isVisible() && !label->wordWrap())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    }
    // A horizontal scroll maximum of 0 means every column of the run table fits inside the view.
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    // Each operator's caption names its own field.
    for (const char* name : {"cyclic", "cyclic2", "m_inv"}) {
        QLabel* caption = nullptr;
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->buddy() == part<QLineEdit>(window, name))
                caption = label;
        }
        QVERIFY(caption);
        QCOMPARE(caption->text(), QString::fromLatin1(name == QByteArray("m_inv") ? "invert" : name));
    }
    // The fields grow with the window.
    const int narrow = part<QLineEdit>(window, "OBX")->width();
    // Widening the window by 600 pixels must widen the edit, so the layout gives extra space to
    // the fields.
    window.resize(window.minimumSizeHint() + QSize(600, 0));
    QApplication::processEvents();
    QVERIFY(part<QLineEdit>(window, "OBX")->width() > narrow);
}

// Nothing once explained the sixteen abbreviations or that their probabilities should add up to 1.
void NestingToolTest::everyControlExplainsItself()
{
    WorkingFolder folder;
    writeSettings(2);
    AnsweringWindow window;
    const QWidget* panel = part<QWidget>(window, "controlPanel");

    // Every edit on the control panel has a tooltip longer than 20 characters.
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>())
        QVERIFY2(edit->toolTip().size() > 20, qPrintable(edit->objectName()));
    std::set<QString> operatorTips;
    for (const char* group : {"crossoverGroup", "mutationGroup"}) {
        for (QLineEdit* edit : part<QGroupBox>(window, group)->findChildren<QLineEdit*>())
            operatorTips.insert(edit->toolTip());
    }
    // The tooltips of all edits in the two groups are collected into a set. Sixteen distinct texts
    // means no two operators share one.
    QCOMPARE(operatorTips.size(), std::size_t{16});
    for (const char* name : {"stopAtBound", "stopButton", "loadOutputButton", "algorithmBox"})
        QVERIFY2(!part<QWidget>(window, name)->toolTip().isEmpty(), name);
    QVERIFY(part<QGroupBox>(window, "crossoverGroup")->toolTip().contains(QStringLiteral("zbroj bi trebao biti 1")));

    // The sum below each group says whether its probabilities add up to 1.
    for (QLineEdit* edit : part<QGroupBox>(window, "crossoverGroup")->findChildren<QLineEdit*>())
        edit->setText(QStringLiteral("0"));
    part<QLineEdit>(window, "PMX")->setText(QStringLiteral("0.5"));
    part<QLineEdit>(window, "OX")->setText(QStringLiteral("0.5"));
    auto* sum = part<QLabel>(window, "crossoverSum");
    // 0.5 + 0.5 shows as "1". 0.5 + 0.75 shows 1.25 with a warning, and a decimal comma cannot be
    // read as a number, so the sum shows a dash.
    QCOMPARE(sum->text(), QStringLiteral("Zbroj: 1"));
    part<QLineEdit>(window, "OX")->setText(QStringLiteral("0.75"));
    QCOMPARE(sum->text(), QStringLiteral("Zbroj: 1.25 (treba biti 1)"));
    part<QLineEdit>(window, "OX")->setText(QStringLiteral("0,75"));
    QCOMPARE(sum->text(), QStringLiteral("Zbroj: —"));

    const QString croatian = part<QLineEdit>(window, "PMX")->toolTip();
    part<QAction>(window, "actionEnglish")->trigger();
    QApplication::processEvents();
    // After switching to English the tooltip text changes, which shows that tooltips are rebuilt
    // in the new language.
    QVERIFY(part<QLineEdit>(window, "PMX")->toolTip() != croatian);
    QVERIFY(part<QLineEdit>(window, "PMX")->toolTip().contains(QStringLiteral("Goldberg")));
}

void NestingToolTest::theRunsCountAndTheWindowSizeAreRemembered()
{
    WorkingFolder folder;
    writeSettings(3);
    {
        AnsweringWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(runBatch(window, QStringLiteral("2")));
        window.resize(1400, 820);
        QVERIFY(window.close());
    }
    AnsweringWindow again;

    QCOMPARE(part<QLineEdit>(again, "Iterations")->text(), QStringLiteral("2"));
    // The second window takes its runs count and size from the settings saved when the first one
    // closed.
    QCOMPARE(again.size(), QSize(1400, 820));
}

void NestingToolTest::aProblemUnderTheWorkingFolderIsStoredByItsRelativePath()
{
    WorkingFolder folder;
    writeSettings(3);
    WorkingFolder::write(QStringLiteral("input/twenty.txt"), problemOfSize(20));
    AnsweringWindow window;

    // The path is given as absolute, but because it lies under the working folder it is stored
    // relative to it.
    openProblem(window, QDir::current().absoluteFilePath(QStringLiteral("input/twenty.txt")));

    const parquo::ParameterFile written(ParameterFilePath.toStdString());
    QCOMPARE(written.entry(parquo::ParameterFile::Section::Registry, "tsp.infile"), std::string("input/twenty.txt"));
    QCOMPARE(window.layoutCount(), 1);
    // The next dialog starts in the folder used last.
    openProblem(window, QString());
    // The open dialog's second entry is its start folder, which is the folder of the last problem
    // opened.
    QCOMPARE(window.question.value(1), QStringLiteral("input/"));
}

// Another problem opened after a batch shows none of the last batch's progress, plot or
// best so far beside its own drawing.
void NestingToolTest::openingAnotherProblemClearsTheLastBatchsProgress()
{
    WorkingFolder folder;
    writeSettings(3);
    WorkingFolder::write(QStringLiteral("input/twenty.txt"), problemOfSize(20));
    AnsweringWindow window;
    // A single run is enough to fill the plot and the progress label before the new problem is
    // opened.
    QVERIFY(runBatch(window, QStringLiteral("1")));
    auto* plot = window.findChild<parquo::ConvergencePlot*>(QStringLiteral("convergencePlot"));
    QVERIFY(!plot->runsShown().isEmpty());
    QVERIFY(!part<QLabel>(window, "progressLabel")->text().isEmpty());

    openProblem(window, QStringLiteral("input/twenty.txt"));

    // The progress bar goes back to its "not run yet" text, and the new problem's drawing is its
    // only layout.
    QCOMPARE(part<QProgressBar>(window, "runProgress")->format(), QStringLiteral("Algoritam još nije pokrenut"));
    QCOMPARE(part<QLabel>(window, "progressLabel")->text(), QString());
    QVERIFY(plot->runsShown().isEmpty());
    QCOMPARE(window.layoutCount(), 1);
}

void NestingToolTest::theAlgorithmIsChosenAndTheControlsItIgnoresAreMarked_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("crossover");
    QTest::addColumn<bool>("mutation");

    QTest::newRow("steady-state tournament uses both") << "SteadyStateTournament" << true << true;
    QTest::newRow("genetic annealing only mutates") << "GeneticAnnealing" << false << true;
    // The beam search needs a time limit, given in its control.
    QTest::newRow("beam search uses neither") << "BeamSearch" << false << false;
    QTest::newRow("local search uses neither") << "LocalSearch" << false << false;
}

void NestingToolTest::theAlgorithmIsChosenAndTheControlsItIgnoresAreMarked()
{
    QFETCH(QString, algorithm);
    QFETCH(bool, crossover);
    QFETCH(bool, mutation);
    WorkingFolder folder;
    writeSettings(2);
    AnsweringWindow window;
    auto* box = part<QComboBox>(window, "algorithmBox");
    QCOMPARE(box->currentText(), QStringLiteral("SteadyStateTournament"));

    box->setCurrentText(algorithm);
    // Beam search gets a time limit of 0.2 seconds, so its one run can end.
    if (algorithm == QLatin1String("BeamSearch"))
        part<QLineEdit>(window, "timeLimit")->setText(QStringLiteral("0.2"));

    QCOMPARE(part<QGroupBox>(window, "crossoverGroup")->isEnabled(), crossover);
    QCOMPARE(part<QGroupBox>(window, "mutationGroup")->isEnabled(), mutation);
    // A disabled crossover group says in its tooltip which algorithm ignores it.
    if (!crossover)
        QVERIFY(part<QGroupBox>(window, "crossoverGroup")->toolTip().contains(algorithm));
    QVERIFY(!box->toolTip().isEmpty());
    QVERIFY(runBatch(window, QStringLiteral("1")));
    // The chosen algorithm is written to the parameter file when the batch starts.
    QCOMPARE(parquo::ParameterFile(ParameterFilePath.toStdString()).algorithm(), algorithm.toStdString());
    QCOMPARE(statusText(window), QStringLiteral("Algoritam se izvršio."));
    QCOMPARE(window.layoutCount(), 1);
}

void NestingToolTest::timeLimitSeedAndBoundAreWrittenOnlyWhenSet_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("entry");

    QTest::newRow("time limit") << "timeLimit" << "2.5" << QByteArray("<Entry key=\"term.seconds\">2.5</Entry>");
    QTest::newRow("seed") << "seed" << "7" << QByteArray("<Entry key=\"randomizer.seed\">7</Entry>");
    QTest::newRow("stop at the bound") << "stopAtBound" << "" << QByteArray("<Entry key=\"term.bound\">1</Entry>");
    QTest::newRow("nothing set") << "" << "" << QByteArray();
}

void NestingToolTest::timeLimitSeedAndBoundAreWrittenOnlyWhenSet()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QByteArray, entry);
    WorkingFolder folder;
    writeSettings(2);
    const QByteArray before = WorkingFolder::read(ParameterFilePath);
    AnsweringWindow window;
    // A time limit or seed of 0 and an unchecked box mean "not set", and none of these add an
    // entry.
    QCOMPARE(part<QLineEdit>(window, "timeLimit")->text(), QStringLiteral("0"));
    QCOMPARE(part<QLineEdit>(window, "seed")->text(), QStringLiteral("0"));
    QVERIFY(!part<QCheckBox>(window, "stopAtBound")->isChecked());
    // The row's edit name chooses what to set: the checkbox, a line edit, or nothing when the name
    // is empty.
    if (edit == QLatin1String("stopAtBound"))
        part<QCheckBox>(window, "stopAtBound")->setChecked(true);
    else if (!edit.isEmpty())
        part<QLineEdit>(window, edit.toLatin1().constData())->setText(typed);

    QVERIFY(runBatch(window, QStringLiteral("1")));

    const QByteArray after = WorkingFolder::read(ParameterFilePath);
    if (entry.isEmpty()) {
        // With nothing set, the parameter file must stay byte for byte as it was. Otherwise
        // exactly one entry is added.
        QCOMPARE(after, before);
    } else {
        QVERIFY2(after.contains(entry), after.constData());
        QCOMPARE(after.count("<Entry"), before.count("<Entry") + 1);
    }
    QCOMPARE(window.layoutCount(), 1);
}

// The engine ends a run at once on a time limit of 0, which the window offers as none.
void NestingToolTest::aTimeLimitOfNoneTakesTheEntryOut()
{
    WorkingFolder folder;
    writeSettings(3);
    QByteArray settings = WorkingFolder::read(ParameterFilePath);
    // Puts a 30-second limit into the Registry section before the window reads it, so the field
    // starts at 30.
    settings.replace("<Registry>", "<Registry>\n\t\t<Entry key=\"term.seconds\">30</Entry>");
    WorkingFolder::write(ParameterFilePath, settings);
    AnsweringWindow window;
    QCOMPARE(part<QLineEdit>(window, "timeLimit")->text(), QStringLiteral("30"));

    part<QLineEdit>(window, "timeLimit")->setText(QStringLiteral("0"));
    QVERIFY(runBatch(window, QStringLiteral("1")));

    QVERIFY(!parquo::ParameterFile(ParameterFilePath.toStdString())
                 .hasEntry(parquo::ParameterFile::Section::Registry, "term.seconds"));
    // Generations 0 to 3: the run went on to its generation limit.
    QCOMPARE(window.findChild<parquo::ConvergencePlot*>(QStringLiteral("convergencePlot"))->bestPoints(1).size(), 4);
}

void NestingToolTest::theLanguageSwitchesAndIsRemembered()
{
    WorkingFolder folder;
    writeSettings(2);
    AnsweringWindow window;

    part<QAction>(window, "actionEnglish")->trigger();
    QApplication::processEvents();

    QCOMPARE(parquo::currentLanguage(), QStringLiteral("en"));
    // The choice is stored under "language" in QSettings, which is how a later window starts in
    // the same language.
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    QCOMPARE(part<QPushButton>(window, "executeButton")->text(), QStringLiteral("Run algorithm"));
    QCOMPARE(part<QAction>(window, "actionLoad")->text(), QStringLiteral("Open input"));
    QCOMPARE(part<QMenu>(window, "menu_File")->title(), QStringLiteral("&File"));
    QCOMPARE(part<QLabel>(window, "heightCaption")->text(), QStringLiteral("Height:"));
    QVERIFY(part<QAction>(window, "actionEnglish")->isChecked());
    QVERIFY(runBatch(window, QStringLiteral("1")));
    QCOMPARE(statusText(window), QStringLiteral("The algorithm has finished."));
    QCOMPARE(part<QTableView>(window, "runTable")->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Run"));
    // A missing file shows its error in the current language, followed by the path and the
    // reader's reason.
    openProblem(window, QStringLiteral("./input/missing.txt"));
    QCOMPARE(statusText(window),
             QStringLiteral("The input file could not be read. ./input/missing.txt: cannot open the problem file"));

    part<QAction>(window, "actionCroatian")->trigger();
    QApplication::processEvents();

    QCOMPARE(part<QPushButton>(window, "executeButton")->text(), QStringLiteral("Izvrši algoritam"));
    QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("hr"));
    // The texts came back, and so did Esc on the stop button, which new texts once took away.
    QCOMPARE(part<QPushButton>(window, "stopButton")->shortcut(), QKeySequence(Qt::Key_Escape));
}

void NestingToolTest::aboutNamesTheVersionTheLicenceAndThePurpose()
{
    WorkingFolder folder;
    writeSettings(2);
    AnsweringWindow window;
    QString text;
    // trigger() blocks while the about box runs its own event loop. This zero-delay timer fires
    // inside that loop, copies the text and closes the box, and only then does trigger() return.
    // If no message box is the active modal widget, text stays empty and the checks fail.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->close();
        }
    });

    part<QAction>(window, "actionAbout")->trigger();

    // PARQUO_VERSION is joined to the literal at compile time, so it has to expand to a string
    // literal.
    QVERIFY2(text.contains(QStringLiteral("Parquo2D " PARQUO_VERSION)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("LGPL, verzija 3")));
    QVERIFY(text.contains(QString::fromLatin1(qVersion())));
    QVERIFY(text.contains(QStringLiteral("Slaže pravokutne dijelove na traku")));
    QVERIFY(window.findChild<QAction*>(QStringLiteral("actionAboutQt")));
}

void NestingToolTest::aProblemEnteredInTheTableIsCheckedSavedAndOpened_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("fault");

    // Each row lists width, height and quantity separated by spaces; "_" marks a cell left empty.
    QTest::newRow("two kinds of piece") << "10" << QStringList({"5 2 2", "4 1 1"}) << QString();
    QTest::newRow("empty rows are passed over") << "10" << QStringList({"", "6 1 1", ""}) << QString();
    QTest::newRow("strip width a word")
        << "deset" << QStringList({"5 2 2"}) << QStringLiteral("Širina trake mora biti cijeli broj od 1 naviše, "
                                                               "upisano je „deset“.");
    QTest::newRow("height of nothing") << "10" << QStringList({"5 2 2", "4 0 1"})
                                       << QStringLiteral("Redak 2, visina: mora biti cijeli broj od 1 naviše, "
                                                         "upisano je „0“.");
    QTest::newRow("quantity missing") << "10" << QStringList({"5 2 _"})
                                      << QStringLiteral("Redak 1, količina: mora biti cijeli broj od 1 naviše, "
                                                        "upisano je „“.");
    QTest::newRow("no pieces") << "10" << QStringList({""})
                               << QStringLiteral("Problem nema nijednog dijela: upišite barem jedan redak.");
}

void NestingToolTest::aProblemEnteredInTheTableIsCheckedSavedAndOpened()
{
    QFETCH(QString, width);
    QFETCH(QStringList, rows);
    QFETCH(QString, fault);
    WorkingFolder folder;
    writeSettings(2);
    AnsweringWindow window;
    QString shownFault;
    // The editor is filled in and accepted inside the callback. The error label is read
    // afterwards, and the return value says whether the editor really closed as accepted.
    window.editProblem = [&](parquo::ProblemEditor& editor) {
        editor.findChild<QLineEdit*>(QStringLiteral("stripWidth"))->setText(width);
        auto* table = editor.findChild<QTableWidget*>(QStringLiteral("pieceTable"));
        table->setRowCount(rows.size());
        for (int row = 0; row < rows.size(); ++row) {
            const QStringList cells = rows[row].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (int column = 0; column < cells.size(); ++column)
                table->setItem(row, column, new QTableWidgetItem(cells[column] == "_" ? QString() : cells[column]));
        }
        editor.accept();
        shownFault = editor.findChild<QLabel*>(QStringLiteral("errorLabel"))->text();
        return editor.result() == QDialog::Accepted;
    };
    window.saveAnswer = QStringLiteral("input/novi.txt");

    part<QAction>(window, "actionNewProblem")->trigger();

    QCOMPARE(shownFault, fault);
    // A refused problem writes no file and the window keeps its title. That is why the test
    // returns before the saved-problem checks.
    if (!fault.isEmpty()) {
        QVERIFY(!QFile::exists(QStringLiteral("input/novi.txt")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
        return;
    }
    QCOMPARE(window.saveQuestion.value(1), QStringLiteral("./input/novi.txt"));
    const parquo::Problem problem = parquo::loadProblem("input/novi.txt");
    QCOMPARE(problem.stripWidth, 10);
    std::int64_t area = 0;
    // Rows that do not have three values are skipped. For {"5 2 2", "4 1 1"} the area is 5·2·2 +
    // 4·1·1 = 24.
    for (const QString& row : rows) {
        const QStringList cells = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cells.size() == 3)
            area += cells[0].toLongLong() * cells[1].toLongLong() * cells[2].toLongLong();
    }
    QCOMPARE(std::int64_t{problem.totalArea}, area);
    QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - novi.txt"));
    QCOMPARE(parquo::ParameterFile(ParameterFilePath.toStdString())
                 .entry(parquo::ParameterFile::Section::Registry, "tsp.infile"),
             std::string("input/novi.txt"));
    QCOMPARE(window.layoutAt(0)->polygons.size(), problem.pieces.size());
}

void NestingToolTest::thePiecesTableShowsTheOpenProblem()
{
    WorkingFolder folder;
    writeSettings(2);
    AnsweringWindow window;
    QStringList shown;
    QString width;
    // The callback only reads the table and returns false, which cancels the editor. No save
    // dialog should then be asked for.
    window.editProblem = [&](parquo::ProblemEditor& editor) {
        width = editor.findChild<QLineEdit*>(QStringLiteral("stripWidth"))->text();
        auto* table = editor.findChild<QTableWidget*>(QStringLiteral("pieceTable"));
        for (int row = 0; row < table->rowCount(); ++row) {
            shown << table->item(row, 0)->text() + QLatin1Char(' ') + table->item(row, 1)->text() + QLatin1Char(' ')
                         + table->item(row, 2)->text();
        }
        return false;
    };

    part<QAction>(window, "actionShowPieces")->trigger();

    QCOMPARE(width, QStringLiteral("10"));
    // The table lists the sample problem's three types in file order as width, height and
    // quantity, on a strip 10 wide.
    QCOMPARE(shown, QStringList({"6 1 1", "5 2 2", "4 1 1"}));
    QVERIFY(window.saveQuestion.isEmpty());
}

// The table shows a problem's lengths in its unit, its type names and which types may turn,
// and reads the lengths back into whole cells. Saved, the problem keeps how it is cut: its
// names, its locked types, turning, the kerf, the trims and the resolution.
void NestingToolTest::thePiecesTableShowsLengthsInTheUnitNamesAndTurning()
{
    WorkingFolder folder;
    // Resolution 0.1 mm means one cell is 0.1 mm. The trims are 1 2 3 4, and the second type is
    // marked fixed.
    WorkingFolder::write(QStringLiteral("input/example.txt"),
                         QByteArray("unit: mm\nresolution: 0.1\nrotation: allowed\nkerf: 1\ntrim: 1 2 3 4\nsize: 3\n"
                                    "width: W: 20\nquantity\n"
                                    "1 2 \"Shelf\"\nx 0 5 5 0\ny 0 0 1 1\n"
                                    "2 1 \"Back, left\" fixed\nx 0 2 2 0\ny 0 0 3 3\n"));
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt"));
    AnsweringWindow window;
    QStringList shown;
    QStringList headers;
    QStringList faults;
    std::string saved;
    bool nameEditable = true;
    window.editProblem = [&](parquo::ProblemEditor& editor) {
        auto* table = editor.findChild<QTableWidget*>(QStringLiteral("pieceTable"));
        for (int column = 0; column < table->columnCount(); ++column)
            headers << table->horizontalHeaderItem(column)->text();
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            shown << cells.join(QLatin1Char('|'));
        }
        // Type names are shown but cannot be edited.
        nameEditable = table->item(0, 3)->flags() & Qt::ItemIsEditable;
        // check() fills saved with the problem's text and returns a fault only when the table does
        // not pass.
        editor.check(saved);
        // 0.55 is not a whole number of 0.1 mm cells, so the next check refuses it. Its message is
        // the only fault collected.
        table->item(0, 0)->setText(QStringLiteral("0.55"));
        std::string refused;
        faults << editor.check(refused).value_or(QString());
        return false;
    };

    part<QAction>(window, "actionShowPieces")->trigger();

    QCOMPARE(headers, QStringList({"Širina", "Visina", "Količina", "Naziv", "Okretanje"}));
    // Cell counts become lengths: 6 cells × 0.1 gives 0.6 and 2 cells give 0.2. "da" and "ne" show
    // whether a type may turn.
    QCOMPARE(shown, QStringList({"0.6|0.2|2|Shelf|da", "0.3|0.4|1|Back, left|ne"}));
    QVERIFY(!nameEditable);
    std::istringstream text(saved);
    const parquo::Problem problem = parquo::readProblem(text, "saved");
    QCOMPARE(problem.pieces.front().width, 6);
    QCOMPARE(problem.pieces.back().height, 4);
    QCOMPARE(problem.unit, std::string("mm"));
    QCOMPARE(problem.cellLength.decimals, 1);
    QVERIFY(problem.turning);
    QCOMPARE(problem.kerf, 1);
    // Each trim gets its own decimal digit, so trims of 1, 2, 3 and 4 give 1 + 20 + 300 + 4000 =
    // 4321.
    QCOMPARE(problem.margins.left + problem.margins.right * 10 + problem.margins.start * 100 + problem.margins.end * 1000,
             4321);
    QCOMPARE(problem.nameOf(problem.pieces.front().id), std::string("Shelf"));
    QCOMPARE(problem.nameOf(problem.pieces.back().id), std::string("Back, left"));
    QVERIFY(problem.fixedTypes.count(problem.pieces.back().id) == 1);
    QVERIFY(problem.fixedTypes.count(problem.pieces.front().id) == 0);
    QCOMPARE(faults, QStringList({"Redak 1, širina: mora biti duljina od 0.1 naviše u cijelim ćelijama od 0.1, "
                                  "upisano je „0.55“."}));
}

void NestingToolTest::openInputConvertsOtherFormatsBesideTheOriginal_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<std::optional<std::int32_t>>("widthAnswer");
    QTest::addColumn<bool>("widthAsked");
    QTest::addColumn<int>("pieces");

    // The first two rows each convert to 4 pieces. In the last row no width is given and none is
    // answered, so nothing is loaded and the expected piece count is 0.
    QTest::newRow("CSV with its strip width") << "sample.csv"
                                              << QByteArray("strip width,10\ntype,width,height,quantity\n1,6,1,1\n"
                                                            "2,5,2,2\n3,4,1,1\n")
                                              << std::optional<std::int32_t>() << false << 4;
    QTest::newRow("CSV without a strip width, asked for")
        << "sample.csv" << QByteArray("width;height;quantity\n3;2;4\n") << std::optional<std::int32_t>(6) << true << 4;
    QTest::newRow("benchmark text") << "bench.txt" << QByteArray("3\n10 4\n1 5 2\n2 5 2\n3 10 2\n")
                                    << std::optional<std::int32_t>() << false << 3;
    QTest::newRow("strip width not given") << "sample.csv" << QByteArray("width,height,quantity\n3,2,4\n")
                                           << std::optional<std::int32_t>() << true << 0;
}

void NestingToolTest::openInputConvertsOtherFormatsBesideTheOriginal()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(std::optional<std::int32_t>, widthAnswer);
    QFETCH(bool, widthAsked);
    QFETCH(int, pieces);
    WorkingFolder folder;
    writeSettings(2);
    const QString original = QStringLiteral("input/") + fileName;
    WorkingFolder::write(original, content);
    const QByteArray settingsBefore = WorkingFolder::read(ParameterFilePath);
    AnsweringWindow window;
    // widthAnswer is what the window receives when it asks for a strip width. widthQuestions
    // records the files it asked about.
    window.widthAnswer = widthAnswer;

    openProblem(window, original);

    QCOMPARE(window.widthQuestions, widthAsked ? QStringList({fileName}) : QStringList());
    // Converting leaves the original file untouched, and the result is written under
    // input/converted/ with ".txt" appended.
    QCOMPARE(WorkingFolder::read(original), content);
    const QString converted = QStringLiteral("input/converted/") + fileName + QStringLiteral(".txt");
    // When nothing could be converted, the parameter file and the title stay as they were, so the
    // remaining checks are skipped.
    if (pieces == 0) {
        QCOMPARE(WorkingFolder::read(ParameterFilePath), settingsBefore);
        QCOMPARE(window.windowTitle(), QStringLiteral("Parquo 2D - example.txt"));
        return;
    }
    QCOMPARE(parquo::ParameterFile(ParameterFilePath.toStdString())
                 .entry(parquo::ParameterFile::Section::Registry, "tsp.infile"),
             converted.toStdString());
    QCOMPARE(statusText(window), QStringLiteral("Datoteka %1 pretvorena je u problem %2 i učitana.")
                                     .arg(original, converted));
    QCOMPARE(static_cast<int>(parquo::loadProblem(converted.toStdString()).pieces.size()), pieces);
    QCOMPARE(static_cast<int>(window.layoutAt(0)->polygons.size()), pieces);
}

// A plot of every generation of a long run would grow without end; its series are thinned
// and only the latest runs are kept.
void NestingToolTest::aLongRunKeepsItsPlotShort()
{
    parquo::ConvergencePlot plot;
    plot.reset(95.0);
    // Ten reports of 500 points each cover generations 0 to 4999, more than the plot keeps.
    for (int report = 0; report < 10; ++report) {
        QVector<parquo::ConvergencePoint> points;
        for (int k = 0; k < 500; ++k) {
            const auto generation = static_cast<std::uint64_t>(report * 500 + k);
            points.append({generation, 90.0 + generation * 1e-3, 80.0});
        }
        plot.addPoints(1, points);
    }
    const QVector<QPointF> best = plot.bestPoints(1);
    // Thinning keeps the series within MaxPoints but still holds the last generation, 4999, and
    // one of the first ten.
    QVERIFY(best.size() <= parquo::ConvergencePlot::MaxPoints);
    QCOMPARE(best.back().x(), 4999.0);
    QVERIFY(best.front().x() < 10.0);
    // Runs 2 to MaxRuns + 5 make MaxRuns + 5 runs in all. Only the latest MaxRuns are kept, so
    // runs 1 to 5 are dropped and run 6 comes first.
    for (std::int32_t run = 2; run <= parquo::ConvergencePlot::MaxRuns + 5; ++run)
        plot.addPoints(run, {{0, 90.0, 80.0}});
    QCOMPARE(plot.runsShown().size(), parquo::ConvergencePlot::MaxRuns);
    QCOMPARE(plot.runsShown().front(), 6);
    // Adding runs leaves the bound line at the value given to reset().
    QCOMPARE(*plot.boundLine(), 95.0);
}

// A run of millions of generations (a tiny problem searched for seconds) reported after a
// few: the plot shows a handful of whole ticks, and drawing it returns at once instead of
// building a tick for every generation.
void NestingToolTest::aJumpToMillionsOfGenerationsKeepsThePlotsTicksFew()
{
    parquo::ConvergencePlot plot;
    plot.reset(95.0);
    plot.resize(400, 300);
    plot.addPoints(1, {{0, 90.0, 80.0}, {1, 90.0, 80.0}, {2, 91.0, 80.0}});
    // grab() paints the plot each time, so the axis is laid out both before and after the jump.
    plot.grab();
    plot.addPoints(1, {{5000000, 92.0, 81.0}, {9000000, 92.0, 81.0}});
    plot.grab();
    const auto axes = plot.chart()->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    const auto* generations = qobject_cast<QtCharts::QValueAxis*>(axes.front());
    QVERIFY(generations);
    // After the jump to 9,000,000 the axis maximum divided by the tick interval is at most 8, and
    // the interval is a whole number.
    QVERIFY(generations->max() / generations->tickInterval() <= 8.0);
    QCOMPARE(generations->tickInterval(), std::ceil(generations->tickInterval()));
}
