#pragma once

#include "TestFiles.h"
#include "WorkingFolder.h"
#include "app/BlfWorker.h"
#include "app/ParquoApp.h"
#include "app/PolygonView.h"
#include "app/ProblemEditor.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/layout/BottomLeftFill.h"

#include <QAction>
#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <functional>
#include <optional>

// The window as the tests drive it: its dialogs answered by the test, its batches watched,
// and the helpers that read what it shows.
namespace window_test {

inline const QString OpenInputCaption = QStringLiteral("Otvori ulaznu datoteku");
inline const QString OpenInputFilter =
    QStringLiteral("Problemi, CSV i tekst skupova za usporedbu (*.tsp *.txt *.csv);;Sve datoteke (*)");

inline const QString ParameterFilePath = QStringLiteral("config/parameters.txt");
inline const QString ResultFilePath = QStringLiteral("output/example.txt.out");

// Long enough for a batch of the tests' tiny problems on a busy machine; a batch that
// takes longer has hung.
constexpr int BatchTimeoutMs = 60000;

inline QString statusText(const parquo::ParquoApp& window)
{
    return window.statusBar()->findChild<QLabel*>(QStringLiteral("statusLabel"))->text();
}

// The window with its file dialog answered by the test: it keeps what it was asked and
// answers with `answer`. It also watches the batches it starts.
class AnsweringWindow : public parquo::ParquoApp {
public:
    QString answer;
    QStringList question;

    // The last batch's thread and worker, until they delete themselves.
    QPointer<QThread> batchThread;
    QPointer<parquo::BlfWorker> batchWorker;

    // The status text as it stood after each report of a run's progress the batches sent,
    // and whether "Open input" could be chosen then.
    QStringList statusAfterGeneration;
    QList<bool> openInputEnabledDuringBatch;

    // The answer to the question whether to close during a batch, and how often it was asked.
    bool closeAnswer = false;
    int closeQuestions = 0;

    // The answer to a file dialog for a file to write, and what it asked.
    QString saveAnswer;
    QStringList saveQuestion;

    // The answer to the question for a strip width, and the files it was asked for.
    std::optional<std::int32_t> widthAnswer;
    QStringList widthQuestions;

    // What the test does with the table of pieces in place of the user; the table is saved
    // when it returns true. Without it the table is cancelled.
    std::function<bool(parquo::ProblemEditor&)> editProblem;

protected:
    QString askOpenFileName(const QString& caption, const QString& directory, const QString& filter) override
    {
        question = QStringList{caption, directory, filter};
        return answer;
    }

    QString askSaveFileName(const QString& caption, const QString& path, const QString& filter) override
    {
        saveQuestion = QStringList{caption, path, filter};
        return saveAnswer;
    }

    std::optional<std::int32_t> askStripWidth(const QString& fileName) override
    {
        widthQuestions << fileName;
        return widthAnswer;
    }

    bool runProblemEditor(parquo::ProblemEditor& editor) override
    {
        return editProblem && editProblem(editor);
    }

    bool confirmCloseDuringBatch() override
    {
        ++closeQuestions;
        return closeAnswer;
    }

    void startBatch(QThread* thread, parquo::BlfWorker* worker) override
    {
        batchThread = thread;
        batchWorker = worker;
        // Connected after the window's own connections, so it runs after them.
        connect(worker, &parquo::BlfWorker::progress, this, [this] {
            statusAfterGeneration << statusText(*this);
            openInputEnabledDuringBatch << findChild<QAction*>(QStringLiteral("actionLoad"))->isEnabled();
        });
        ParquoApp::startBatch(thread, worker);
    }
};

template <typename Widget>
inline Widget* part(const parquo::ParquoApp& window, const char* objectName)
{
    Widget* found = window.findChild<Widget*>(QString::fromLatin1(objectName));
    if (!found)
        qFatal("the window has no %s", objectName);
    return found;
}

// Chooses `path` in the open-file dialog of "Open input".
inline void openProblem(AnsweringWindow& window, const QString& path)
{
    window.answer = path;
    part<QAction>(window, "actionLoad")->trigger();
}

// Writes the sample problem and a parameter file naming it.
inline void writeSampleSetting()
{
    WorkingFolder::write(QStringLiteral("input/example.txt"), exampleProblem());
    WorkingFolder::write(ParameterFilePath, parameterFileText("./input/example.txt"));
}

inline QString colourAt(const QImage& image, double x, double y)
{
    return QColor(image.pixel(static_cast<int>(x), static_cast<int>(y))).name();
}

// Types "Iterations" runs and clicks "Izvrši algoritam".
inline void startRuns(AnsweringWindow& window, const QString& runs)
{
    part<QLineEdit>(window, "Iterations")->setText(runs);
    part<QPushButton>(window, "executeButton")->click();
}

// Waits until the batch's thread has deleted itself: the window has taken the batch's
// layouts by then, since they were sent before the thread was asked to end.
inline bool waitForBatchEnd(AnsweringWindow& window)
{
    if (!window.batchThread)
        return false;
    QSignalSpy threadGone(window.batchThread.data(), &QObject::destroyed);
    return threadGone.wait(BatchTimeoutMs);
}

// Runs a whole batch of `runs` from the window.
inline bool runBatch(AnsweringWindow& window, const QString& runs)
{
    startRuns(window, runs);
    return waitForBatchEnd(window);
}

// Chooses `path` in the open-file dialog of "Učitaj".
inline void openResults(AnsweringWindow& window, const QString& path)
{
    window.answer = path;
    part<QPushButton>(window, "loadOutputButton")->click();
}

inline void clickPrevious(AnsweringWindow& window)
{
    part<QPushButton>(window, "prevButton")->click();
}

inline void clickNext(AnsweringWindow& window)
{
    part<QPushButton>(window, "nextButton")->click();
}

// Where each piece of a layout lies and what it is, in placement order, as "type@x,y" of
// its lower-left cell.
inline QStringList placements(const parquo_graphics::GraphicsStructP& layout)
{
    QStringList placed;
    for (const parquo_graphics::Polygon& piece : layout->polygons) {
        placed << QStringLiteral("%1@%2,%3").arg(piece.id).arg(piece.points[0].x).arg(piece.points[0].y);
    }
    return placed;
}

// The layouts of the result file's lines, laid out anew against `problemPath`.
inline QList<QStringList> placementsOfResultLines(const QString& problemPath)
{
    const parquo::Problem problem = parquo::loadProblem(problemPath.toStdString());
    QList<QStringList> layouts;
    for (const QByteArray& line : WorkingFolder::read(ResultFilePath).split('\n')) {
        if (line.isEmpty())
            continue;
        std::vector<std::int32_t> order;
        for (const QByteArray& word : line.split('\t')) {
            if (!word.isEmpty())
                order.push_back(word.toInt());
        }
        layouts << placements(parquo::bottomLeftFill(problem, order));
    }
    return layouts;
}

inline QList<QStringList> placementsHeld(const AnsweringWindow& window)
{
    QList<QStringList> layouts;
    for (int index = 0; index < window.layoutCount(); ++index)
        layouts << placements(window.layoutAt(index));
    return layouts;
}

// The fitness label's text for `layout`.
inline QString fitnessTextOf(const parquo_graphics::GraphicsStructP& layout)
{
    return QStringLiteral("Fitness: %1%").arg(layout->fitness);
}

// The view that draws the layouts.
inline parquo_graphics::PolygonView* layoutView(const parquo::ParquoApp& window)
{
    return static_cast<parquo_graphics::PolygonView*>(part<QWidget>(window, "layoutView"));
}

// The colour the frame shows at the middle of the cell (x, y) of the layout drawn in it.
inline QString cellColour(const parquo::ParquoApp& window, int x, int y)
{
    auto* frame = part<QGraphicsView>(window, "graphicsView");
    const QRect cell = layoutView(window)->cellRect(x, y, 1, 1);
    return colourAt(frame->grab().toImage(), cell.center().x(), cell.center().y());
}

// The colour the frame shows at the middle of the strip's lower-left cell.
inline QString lowerLeftColour(const AnsweringWindow& window)
{
    return cellColour(window, 0, 0);
}

// Three orders of the sample problem whose lower-left pieces differ in type: 1, 3 and 2.
inline const QByteArray ThreeOrders = "0\t1\t2\t3\t\n3\t0\t1\t2\t\n1\t0\t2\t3\t\n";


}  // namespace window_test
