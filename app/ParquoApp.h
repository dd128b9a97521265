#pragma once

#include "app/BatchReports.h"
#include "app/BlfWorker.h"
#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/Problem.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVector>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCloseEvent;
class QLabel;

namespace Ui {
class ParquoAppClass;
}

namespace parquo_graphics {
class PolygonView;
}

namespace parquo {

class ParameterFileError;
class ProblemEditor;
class RunTableModel;
class SettingsForm;

// The program's window. Its settings form (SettingsForm) mirrors the run settings of the
// engine's parameter file "./config/parameters.txt" in its controls: they are read once, at
// construction, and written back before the file is used again; the engine takes them from
// the file only. It shows the layout of the configured problem in file order at start and after a
// problem file is opened (a CSV or benchmark file is converted into a problem file under
// "input/converted/" first), laid out on the window's own thread with an engine state that
// is initialised only to load the problem, never run.
//
// "Izvrši algoritam" runs a batch of "Iterations" runs on a thread of its own (BlfWorker),
// several at once; while it runs, the progress area and the status bar tell the runs under
// way and done, the generations, evaluations, time and the best layout so far, which the
// view draws; the run table and the convergence plot follow every run. "Zaustavi" (or Esc)
// ends the batch after the generation under way, keeping every run's best order. Afterwards
// the best layout of every run can be browsed with ◄ and ► or by choosing its row.
// "Učitaj" reads a result file back and lays its orders out again against the problem
// configured now. The layout shown can be exported as a drawing (SVG, PNG, PDF) or as the
// positions of its pieces (CSV). A problem can be entered by hand in a table of pieces.
//
// The controls are checked before the parameter file is written: a value the engine would
// refuse is named in the status bar and the file stays as it was. While a batch runs,
// "Open input" waits, so that every run of the batch searches the same problem, and
// closing the window asks first; a close that is confirmed stops the batch as "Zaustavi"
// does. The number of runs, the window's size, the last folder and the language are
// remembered between starts.
class ParquoApp : public QMainWindow {
    Q_OBJECT

public:
    // Builds the form, fills the controls from the parameter file and shows the start-up
    // layout. Throws ParameterFileError when the parameter file cannot be read as an
    // "EVO" document; the caller then shows it (showParameterFileError) and ends.
    explicit ParquoApp(QWidget* parent = nullptr);

    // Ends a batch still under way, as a confirmed close does.
    ~ParquoApp() override;

    // The number of layouts held for browsing, one per row of the run table; 0 until the
    // engine could load a problem.
    int layoutCount() const;

    // Layout `index` of those held, from 0 to layoutCount() - 1; empty for a run under way
    // that has none yet.
    parquo_graphics::GraphicsStructP layoutAt(int index) const;

    // The layout the view shows now, empty when none, and the order it was laid out from.
    parquo_graphics::GraphicsStructP shownLayout() const { return shown.layout; }
    const std::vector<std::int32_t>& shownOrder() const { return shown.order; }

    // Shows the modal, topmost box with the parameter file's error and returns once it is closed.
    static void showParameterFileError(const ParameterFileError& error, QWidget* parent);

public slots:
    // Takes the runs of a batch that ended for browsing from the first, shows it and its
    // figures (nothing when there is none) and makes the window ready for the next batch.
    void getSolution(const QVector<parquo::RunResult>& results);

    // Shows `fitness`, a percentage, beside the browse buttons.
    void setStatusMessageFromFitness(double fitness);

protected:
    // While a batch runs, asks whether to close all the same; otherwise closes. Remembers
    // the window's size.
    void closeEvent(QCloseEvent* event) override;

    // Shows every text anew in the language just chosen.
    void changeEvent(QEvent* event) override;

    // The one place a file dialog is asked for a file to open; the chosen path, empty when
    // cancelled. Tests answer in its place.
    virtual QString askOpenFileName(const QString& caption, const QString& directory, const QString& filter);

    // The one place a file dialog is asked for a file to write; the chosen path, empty when
    // cancelled. Tests answer in its place.
    virtual QString askSaveFileName(const QString& caption, const QString& path, const QString& filter);

    // The one place the user is asked for the strip width of an imported file `fileName`
    // that gives none; nothing when cancelled. Tests answer in its place.
    virtual std::optional<std::int32_t> askStripWidth(const QString& fileName);

    // The one place the user is asked whether to close the window while a batch runs, in a
    // modal box; true to close. Tests answer in its place.
    virtual bool confirmCloseDuringBatch();

    // Shows `editor` modally; true when its table was saved. Tests fill it in its place.
    virtual bool runProblemEditor(ProblemEditor& editor);

    // Moves `worker`, whose signals are connected already, onto `thread` and starts the
    // thread, which runs the batch; both delete themselves when it ends. The one place a
    // batch starts; tests watch it here.
    virtual void startBatch(QThread* thread, BlfWorker* worker);

private slots:
    // Asks for a problem file (or a CSV or benchmark file to convert), reads it, writes it
    // and its size into the parameter file and shows the problem's start-up layout. A
    // cancelled dialog changes nothing; a file that cannot be read, or controls that hold a
    // value the engine would refuse, are named in the status bar and change nothing. A
    // parameter file that can no longer be read ends the program with exit code 255 after
    // the error box.
    void openFile();

    // Asks for a result file and lays its orders out against the problem the parameter
    // file names now. A file that cannot be read, or has a line that is not an order of
    // that problem's pieces, keeps the layouts shown before; the status bar says which
    // line and why.
    void openOutput();

    // Steps to the previous layout; only enabled where there is one.
    void prevSolution();

    // Steps to the next layout; only enabled where there is one.
    void nextSolution();

    // Writes the parameter file and starts a batch of "Iterations" runs; "Izvrši algoritam"
    // and "Open input" stay disabled and "Zaustavi" enabled until the batch ends. A number
    // of runs that is not a whole number from 0 to 100000, controls that hold a value the
    // engine would refuse, or a parameter file that cannot be written start no batch and
    // touch no file.
    void startExecute();

    // Asks the batch under way to stop after the generation of each run under way.
    void stopExecute();

    // Adds what the engine warned of during the batch to the status bar.
    void showBatchWarning(const QString& text);

    // Shows the batch's failure in the status bar.
    void showBatchError(const QString& text);

    void batchStarted(const parquo::BatchFacts& facts);
    void runProgressed(const parquo::RunProgress& progress);
    void runFinished(const parquo::RunResult& result);

    // Lets the user enter a problem in a table of pieces, save it and open it.
    void newProblem();

    // Shows the pieces of the open problem in the table of pieces, to be saved as a new one.
    void showPieces();

    // Asks for a file and writes the layout shown into it as an SVG, PNG or PDF drawing.
    void exportLayout();

    // Asks for a file and writes where each piece of the layout shown lies, as CSV.
    void exportPlacements();

    void showAbout();

    // Shows the row the user chose in the run table.
    void rowChosen(int row);

private:
    // Lets the user edit the pieces in `editor`; once accepted, saves them as a problem file
    // where the user says and opens it.
    void saveEditedProblem(ProblemEditor& editor);

    // What the view shows: a layout, the order it was laid out from, and its name in file
    // names and titles ("run 3", "line 2").
    struct ShownLayout {
        parquo_graphics::GraphicsStructP layout;
        std::vector<std::int32_t> order;
        QString name;
        QString numberColumn;
        std::int64_t number = 0;
    };

    // The figures of the problem whose layouts are shown.
    struct ProblemFacts {
        std::int32_t pieceCount = 0;
        std::int32_t stripWidth = 0;
        std::int64_t totalArea = 0;
        std::int32_t lowerBound = 0;
        BoundKind boundKind = BoundKind::Area;
        // The problem itself, for its unit, its cell length and its type names.
        std::shared_ptr<const Problem> problem;
    };

    bool writeParameterFile(const std::string& problemPath, std::int32_t size);
    bool openProblemPath(const QString& chosen);
    std::optional<std::string> convertedProblem(const std::string& path, const QString& shownName);
    std::string problemFileName() const;
    void showTitle();
    void showStatus(const QString& text);
    ParquoEvalOpP loadConfiguredProblem();
    void showStartupLayout();
    void holdStartupLayout(const ParquoEvalOp& loaded);
    void takeProblemFacts(std::shared_ptr<const Problem> problem);
    void selectRow(int row);
    void showLayout(ShownLayout layout);
    void showFigures();
    // Forgets the last batch's progress, plot and best so far: another problem is shown.
    void forgetBatch();
    void showProgress();
    void updateBrowseButtons();
    void fitRunTable();
    void setBatchRunning(bool running);
    void applyTexts();
    QString exportBaseName() const;
    void rememberFolder(const QString& path);
    QString lastFolder() const;
    void endBatch();

    parquo_graphics::PolygonView* view = nullptr;
    QLabel* statusLabel = nullptr;
    RunTableModel* runs = nullptr;
    SettingsForm* settingsForm = nullptr;
    std::string inputPath;
    std::int32_t currentSolution = -1;
    std::int32_t problemSize = 0;
    std::int32_t runCount = 1;
    std::unique_ptr<Ui::ParquoAppClass> ui;
    ShownLayout shown;
    ProblemFacts facts;
    std::shared_ptr<const Problem> openProblem;
    // The batch under way, while there is one, and the request that stops it.
    QPointer<QThread> batchThread;
    StopRequest batchStop;
    bool batchUnderWay = false;
    bool stopAsked = false;
    // While a batch runs without the user having chosen a row, the view follows the best
    // layout of all runs so far.
    bool followBest = false;
    std::optional<ShownLayout> batchBest;
    QElapsedTimer batchClock;
    std::int32_t batchRuns = 0;
    std::int32_t runsEnded = 0;
    std::uint64_t endedEvaluations = 0;
    // The latest progress of every run under way.
    std::map<std::int32_t, RunProgress> runsUnderWay;
};

}  // namespace parquo
