#include "BlfWorkerTest.h"

#include "TestFiles.h"
#include "WorkingFolder.h"
#include "app/BlfWorker.h"
#include "app/GenerationOp.h"
#include "evo/engine/State.h"
#include "parquo/files/ResultFileWriter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

using parquo::BlfWorker;
using parquo_graphics::GraphicsStructP;

namespace {

const QString ResultFilePath = QStringLiteral("output/distinct.txt.out");

// A parameter file naming the six-piece problem, with the generation limit `maxGenerations`
// and, unless 0, the random seed `seed`.
QByteArray settings(int maxGenerations, int seed = 0)
{
    QByteArray text = parameterFileText("./input/distinct.txt");
    text.replace("\"size\">4<", "\"size\">6<");
    text.replace("\"term.maxgen\">10<", "\"term.maxgen\">" + QByteArray::number(maxGenerations) + "<");
    if (seed != 0) {
        text.replace("\t\t<Entry key=\"log.level\">", "\t\t<Entry key=\"randomizer.seed\">" + QByteArray::number(seed) +
                                                          "</Entry>\n\t\t<Entry key=\"log.level\">");
    }
    return text;
}

void writeSettings(int maxGenerations, int seed = 0)
{
    WorkingFolder::write(QStringLiteral("config/parameters.txt"), settings(maxGenerations, seed));
}

// Everything a worker sent, in the order it was sent.
struct Sent {
    QStringList signalNames;
    QStringList generations;
    QVector<parquo::RunProgress> progress;
    QVector<parquo::BatchFacts> facts;
    QVector<parquo::RunResult> finished;
    QVector<parquo::RunResult> results;
    QVector<GraphicsStructP> layouts;
    QString warning;
    QString error;
};

// Runs a batch of `runs` for the six-piece problem, one run at a time, each run reporting
// every `interval` (0: every generation); `onGeneration` sees every generation as it is
// sent, while the run is under way. The batch stops when `stop` is set.
Sent runBatch(int runs, const std::function<void(const QString&)>& onGeneration = {},
              const parquo::StopRequest& stop = nullptr, std::chrono::milliseconds interval = {})
{
    BlfWorker worker(runs, "distinct.txt", stop, 1, interval);
    Sent sent;
    QObject::connect(&worker, &BlfWorker::batchStarted, [&](const parquo::BatchFacts& facts) { sent.facts << facts; });
    QObject::connect(&worker, &BlfWorker::progress, [&](const parquo::RunProgress& progress) {
        const QString generation = QString::number(progress.generation);
        sent.generations << generation;
        sent.progress << progress;
        if (onGeneration)
            onGeneration(generation);
    });
    QObject::connect(&worker, &BlfWorker::runFinished, [&](const parquo::RunResult& result) { sent.finished << result; });
    QObject::connect(&worker, &BlfWorker::setSolution, [&](const QVector<parquo::RunResult>& results) {
        sent.signalNames << QStringLiteral("setSolution");
        sent.results = results;
        for (const parquo::RunResult& result : results)
            sent.layouts << result.layout;
    });
    QObject::connect(&worker, &BlfWorker::warning, [&](const QString& warning) {
        sent.signalNames << QStringLiteral("warning");
        sent.warning = warning;
    });
    QObject::connect(&worker, &BlfWorker::error, [&](const QString& error) {
        sent.signalNames << QStringLiteral("error");
        sent.error = error;
    });
    QObject::connect(&worker, &BlfWorker::finished, [&] { sent.signalNames << QStringLiteral("finished"); });
    worker.process();
    return sent;
}

// The lines of the result file, each as its words between TABs; a line that does not end
// in exactly one TAB before its end shows as a last word of its own.
QList<QStringList> resultLines()
{
    QList<QStringList> lines;
    for (const QByteArray& line : WorkingFolder::read(ResultFilePath).split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList words = QString::fromLatin1(line).split(QLatin1Char('\t'));
        if (words.last().isEmpty())
            words.removeLast();
        else
            words << QStringLiteral("<no TAB at the end>");
        lines << words;
    }
    return lines;
}

// The order a layout was laid out from: each placed piece's type less 1, in placement order.
QStringList orderOf(const GraphicsStructP& layout)
{
    QStringList order;
    for (const parquo_graphics::Polygon& piece : layout->polygons)
        order << QString::number(piece.id - 1);
    return order;
}

}  // namespace

void BlfWorkerTest::writesOneLinePerRunAndSendsTheLayoutsInRunOrder()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(0, 1000);

    // Each run reads the parameter file afresh, so a new seed set during a run makes the
    // next run search differently. NOTE: the seeds lie far apart, since near seeds give
    // near first draws and may well end in the same best order.
    int seed = 1000;
    QList<int> linesDuringRuns;
    const Sent sent = runBatch(3, [&](const QString&) {
        writeSettings(0, seed += 1000);
        linesDuringRuns << resultLines().size();
    });

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "finished"}));
    // Every line is in the file as soon as its run is over.
    QCOMPARE(linesDuringRuns, QList<int>({0, 1, 2}));
    const QList<QStringList> lines = resultLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(sent.layouts.size(), 3);
    QCOMPARE(std::set<QStringList>(lines.begin(), lines.end()).size(), std::size_t{3});
    for (int run = 0; run < 3; ++run) {
        QStringList sorted = lines[run];
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, QStringList({"0", "1", "2", "3", "4", "5"}));
        QCOMPARE(orderOf(sent.layouts[run]), lines[run]);
    }
}

void BlfWorkerTest::sendsEveryGenerationFromZeroInEachRun_data()
{
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("maxGenerations");
    QTest::addColumn<QStringList>("generations");

    QTest::newRow("one run") << 1 << 3 << QStringList({"0", "1", "2", "3"});
    QTest::newRow("each run from 0 again") << 2 << 2 << QStringList({"0", "1", "2", "0", "1", "2"});
    QTest::newRow("initial population only") << 2 << 0 << QStringList({"0", "0"});
}

void BlfWorkerTest::sendsEveryGenerationFromZeroInEachRun()
{
    QFETCH(int, runs);
    QFETCH(int, maxGenerations);
    QFETCH(QStringList, generations);
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(maxGenerations);

    QCOMPARE(runBatch(runs).generations, generations);
}

void BlfWorkerTest::aBatchWithoutRunsLeavesAnEmptyResultFile_data()
{
    QTest::addColumn<int>("runs");

    QTest::newRow("no runs") << 0;
    QTest::newRow("negative count") << -3;
}

void BlfWorkerTest::aBatchWithoutRunsLeavesAnEmptyResultFile()
{
    QFETCH(int, runs);
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(2);
    WorkingFolder::write(ResultFilePath, "0\t1\t2\t3\t4\t5\t\n");

    const Sent sent = runBatch(runs);

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "finished"}));
    QVERIFY(sent.layouts.isEmpty());
    QVERIFY(sent.generations.isEmpty());
    QVERIFY(QFile::exists(ResultFilePath));
    QCOMPARE(WorkingFolder::read(ResultFilePath), QByteArray());
}

void BlfWorkerTest::createsAMissingResultFolder()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(2);
    QVERIFY(QDir(QStringLiteral("output")).removeRecursively());

    const Sent sent = runBatch(1);

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "finished"}));
    QCOMPARE(resultLines().size(), 1);
}

void BlfWorkerTest::aFailedBatchSendsWhatItHasThenTheErrorThenFinished_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("layouts");

    QTest::newRow("result file cannot be opened") << "result file is a folder"
                                                  << QStringLiteral("Izlaznu datoteku nije moguće otvoriti.") << 0;
    QTest::newRow("result file cannot be written") << "result file is a full device"
                                                   << QStringLiteral("U izlaznu datoteku nije moguće pisati.")
                                                   << 1;
    QTest::newRow("engine cannot be initialised")
        << "problem file missing"
        << QStringLiteral("Došlo je do pogreške pri inicijalizaciji algoritma. Error: can't open input file ./input/distinct.txt")
        << 0;
    QTest::newRow("result file in use by another batch")
        << "result file locked"
        << QStringLiteral("Izlazna datoteka je u uporabi, algoritam se ne izvršava: output/distinct.txt.out: the result "
                          "file is in use by another batch")
        << 0;
}

void BlfWorkerTest::aFailedBatchSendsWhatItHasThenTheErrorThenFinished()
{
    QFETCH(QString, fault);
    QFETCH(QString, error);
    QFETCH(int, layouts);
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(2);
    if (fault == "result file is a folder") {
        QVERIFY(QDir().mkpath(ResultFilePath));
    } else if (fault == "result file is a full device") {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), ResultFilePath));
    } else if (fault == "problem file missing") {
        QVERIFY(QFile::remove(QStringLiteral("input/distinct.txt")));
        WorkingFolder::write(ResultFilePath, QByteArray("0\t1\t2\t3\t4\t5\t\n"));
    }
    std::optional<parquo::ResultFileWriter> otherBatch;
    if (fault == "result file locked") {
        otherBatch.emplace(ResultFilePath.toStdString());
        otherBatch->append("5\t4\t3\t2\t1\t0\t\n");
    }

    const Sent sent = runBatch(3);
    if (otherBatch)
        QCOMPARE(WorkingFolder::read(ResultFilePath), QByteArray("5\t4\t3\t2\t1\t0\t\n"));
    // A batch that could not start leaves the last batch's lines as they were.
    if (fault == "problem file missing")
        QCOMPARE(WorkingFolder::read(ResultFilePath), QByteArray("0\t1\t2\t3\t4\t5\t\n"));

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "error", "finished"}));
    QCOMPARE(sent.error, error);
    QCOMPARE(sent.layouts.size(), layouts);
}

void BlfWorkerTest::aRunThatCannotStartEndsTheBatchAndKeepsTheRunsBefore()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(2);

    // The problem file goes away during the first run, so the second cannot start.
    const Sent sent = runBatch(3, [](const QString&) { QFile::remove(QStringLiteral("input/distinct.txt")); });

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "error", "finished"}));
    QCOMPARE(sent.error, QStringLiteral("Došlo je do pogreške pri inicijalizaciji algoritma. "
                                        "Error: can't open input file ./input/distinct.txt"));
    QCOMPARE(sent.generations, QStringList({"0", "1", "2"}));
    QCOMPARE(sent.layouts.size(), 1);
    const QList<QStringList> lines = resultLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(orderOf(sent.layouts.front()), lines.front());
}

void BlfWorkerTest::generationOpSendsTheGenerationUnsigned_data()
{
    QTest::addColumn<quint64>("generation");
    QTest::addColumn<QString>("text");

    QTest::newRow("initial population") << quint64{0} << "0";
    QTest::newRow("later generation") << quint64{12} << "12";
    QTest::newRow("largest generation of 32 bits, not negative") << quint64{4294967295u} << "4294967295";
    QTest::newRow("beyond 32 bits") << quint64{4294967296u} << "4294967296";
}

void BlfWorkerTest::generationOpSendsTheGenerationUnsigned()
{
    QFETCH(quint64, generation);
    QFETCH(QString, text);
    const auto state = std::make_shared<evo::State>();
    state->context()->generation = generation;
    parquo::GenerationOp generationOp;
    QSignalSpy sent(&generationOp, &parquo::GenerationOp::reportProgress);

    QVERIFY(generationOp.apply(state));

    QCOMPARE(sent.size(), 1);
    const auto progress = sent.front().front().value<parquo::RunProgress>();
    QCOMPARE(QString::number(progress.generation), text);
    QVERIFY(!progress.layout);
}

// A problem opened during a batch once sent the later runs' lines into the first problem's
// result file: a run whose parameter file names another problem stops the batch.
void BlfWorkerTest::aRunOnAnotherProblemStopsTheBatch()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    WorkingFolder::write(QStringLiteral("input/other.txt"), distinctPiecesProblem());
    writeSettings(2);

    const Sent sent = runBatch(3, [](const QString&) {
        QByteArray text = settings(2);
        text.replace("./input/distinct.txt", "./input/other.txt");
        WorkingFolder::write(QStringLiteral("config/parameters.txt"), text);
    });

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "error", "finished"}));
    QCOMPARE(sent.error, QStringLiteral("Izvršavanje je zaustavljeno: datoteka s parametrima sada navodi problem "
                                        "./input/other.txt, a izvršavanje je počelo s ./input/distinct.txt."));
    QCOMPARE(sent.layouts.size(), 1);
    QCOMPARE(resultLines().size(), 1);
}

// The lines once went into the removed file, and the batch reported success with them gone.
void BlfWorkerTest::aResultFileRemovedDuringTheBatchIsWrittenAgain()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(2);
    int generations = 0;

    // Removed during the second run, after the first run's line.
    const Sent sent = runBatch(3, [&](const QString&) {
        if (++generations == 4)
            QVERIFY(QDir(QStringLiteral("output")).removeRecursively());
    });

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "warning", "finished"}));
    QCOMPARE(sent.warning, QStringLiteral("Izlazna datoteka bila je obrisana tijekom izvršavanja; njeni su retci ponovno "
                                          "zapisani u output/distinct.txt.out."));
    const QList<QStringList> lines = resultLines();
    QCOMPARE(lines.size(), 3);
    for (int run = 0; run < 3; ++run)
        QCOMPARE(orderOf(sent.layouts[run]), lines[run]);
}

// A stop, as a closing window asks for it, ends the run under way after its generation and
// makes no further run; the cut run's best order so far is written like a finished run's.
void BlfWorkerTest::aStopEndsTheBatchAfterTheGenerationUnderWay()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(1000000000);
    const parquo::StopRequest stop = std::make_shared<std::atomic<bool>>(false);

    const Sent sent = runBatch(3, [&](const QString& generation) {
        if (generation == QStringLiteral("2"))
            *stop = true;
    }, stop);

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "finished"}));
    QCOMPARE(sent.generations, QStringList({"0", "1", "2"}));
    QCOMPARE(sent.results.size(), 1);
    QVERIFY(sent.results.front().cut);
    const QList<QStringList> lines = resultLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(orderOf(sent.layouts.front()), lines.front());
}

// Stopping once dropped the run under way with all it had found: the finished run keeps its
// line, the run under way adds its best so far, and no further run starts.
void BlfWorkerTest::aStopKeepsEveryFinishedRunAndTheBestSoFarOfTheRunUnderWay()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(2);
    const parquo::StopRequest stop = std::make_shared<std::atomic<bool>>(false);
    int generations = 0;

    // Run 1 ends after generation 2; run 2 reads a file without such a limit and is stopped
    // at its generation 5.
    const Sent sent = runBatch(4, [&](const QString& generation) {
        ++generations;
        if (generations == 3)
            writeSettings(1000000000);
        if (generations > 3 && generation == QStringLiteral("5"))
            *stop = true;
    }, stop);

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "finished"}));
    QCOMPARE(sent.results.size(), 2);
    QCOMPARE(sent.results[0].run, 1);
    QVERIFY(!sent.results[0].cut);
    QCOMPARE(sent.results[1].run, 2);
    QVERIFY(sent.results[1].cut);
    const QList<QStringList> lines = resultLines();
    QCOMPARE(lines.size(), 2);
    for (int run = 0; run < 2; ++run)
        QCOMPARE(orderOf(sent.layouts[run]), lines[run]);
}

// The window learns the problem before any run searches, and every run as it ends, in run
// order, with the figures of its table row.
void BlfWorkerTest::reportsTheProblemFirstAndEveryRunAsItEnds()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(3, 1000);

    const Sent sent = runBatch(2);

    QCOMPARE(sent.facts.size(), 1);
    QCOMPARE(sent.facts.front().runs, 2);
    QCOMPARE(sent.facts.front().pieceCount, 6);
    QCOMPARE(sent.facts.front().stripWidth, 10);
    // Six pieces of 6 + 4 + 6 + 10 + 4 + 6 cells on a strip 10 wide; the tallest is 4 high.
    QCOMPARE(sent.facts.front().totalArea, std::int64_t{36});
    QCOMPARE(sent.facts.front().lowerBound, 4);
    QVERIFY(sent.facts.front().fitnessBound.has_value());
    QCOMPARE(sent.finished.size(), 2);
    for (int run = 0; run < 2; ++run) {
        const parquo::RunResult& result = sent.finished[run];
        QCOMPARE(result.run, run + 1);
        QCOMPARE(result.seed, static_cast<std::uint32_t>(1000 + run));
        QVERIFY(result.evaluations > 0);
        QVERIFY(!result.cut);
        QCOMPARE(result.layout, sent.results[run].layout);
        QStringList order;
        for (const std::int32_t piece : result.order)
            order << QString::number(piece);
        QCOMPARE(orderOf(result.layout), order);
    }
    // The first report of a run brings its first best layout and the initial population's figures.
    const parquo::RunProgress& first = sent.progress.front();
    QCOMPARE(first.run, 1);
    QVERIFY(first.layout);
    QCOMPARE(first.points.size(), 1);
    QCOMPARE(first.points.front().generation, std::uint64_t{0});
    QVERIFY(first.points.front().best >= first.points.front().mean);
}

// A run that reports seldom still hands over every generation it kept, once it is over, so
// that its convergence has no gap at the end.
void BlfWorkerTest::aRunThatReportsSeldomHandsOverEveryGenerationAtItsEnd()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    writeSettings(40);

    const Sent sent = runBatch(1, {}, nullptr, std::chrono::hours(1));

    QCOMPARE(sent.progress.size(), 2);
    QList<std::uint64_t> generations;
    for (const parquo::RunProgress& progress : sent.progress) {
        for (const parquo::ConvergencePoint& point : progress.points)
            generations << point.generation;
    }
    QCOMPARE(generations.size(), 41);
    for (int generation = 0; generation <= 40; ++generation)
        QCOMPARE(generations[generation], static_cast<std::uint64_t>(generation));
}

// The engine's own batch ("batch.repeats") was once refused; its runs share one engine
// state, yet each reports its own progress, from generation 0, and ends as a run of its own.
void BlfWorkerTest::theEnginesOwnBatchSendsEachRunWithItsProgress()
{
    WorkingFolder folder;
    WorkingFolder::write(QStringLiteral("input/distinct.txt"), distinctPiecesProblem());
    QByteArray text = settings(2, 1000);
    text.replace("\t\t<Entry key=\"log.level\">", "\t\t<Entry key=\"batch.repeats\">3</Entry>\n\t\t<Entry key=\"log.level\">");
    WorkingFolder::write(QStringLiteral("config/parameters.txt"), text);

    const Sent sent = runBatch(3);

    QCOMPARE(sent.signalNames, QStringList({"setSolution", "finished"}));
    QCOMPARE(sent.finished.size(), 3);
    for (int k = 0; k < sent.finished.size(); ++k) {
        QCOMPARE(sent.finished[k].run, k + 1);
        QCOMPARE(sent.finished[k].seed, std::uint32_t(1000 + k));
        QVERIFY(!sent.finished[k].cut);
    }
    QStringList progress;
    for (const parquo::RunProgress& report : sent.progress)
        progress << QStringLiteral("%1:%2").arg(report.run).arg(report.generation);
    QCOMPARE(progress, QStringList({"1:0", "1:1", "1:2", "2:0", "2:1", "2:2", "3:0", "3:1", "3:2"}));
    QCOMPARE(resultLines().size(), 3);
}
