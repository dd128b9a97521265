#pragma once

#include "app/BlfWorker.h"
#include "app/GenerationOp.h"
#include "app/LayoutList.h"
#include "parquo/GraphicsStruct.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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

// The program's window. It mirrors the run settings of the engine's parameter file
// "./config/parameters.txt" in its controls: they are read once, at construction, and
// written back before the file is used again; the engine takes them from the file only.
// It shows the identity-order layout of the configured problem at start and after a
// problem file is opened, laid out on the window's own thread with an engine state that
// is initialised only to load the problem, never run. "Izvrši algoritam" runs a batch of
// "Iterations" runs on a thread of its own (BlfWorker), following its generations in the
// status bar; the best layout of every run can then be browsed. "Učitaj" reads a result
// file back and lays its orders out again against the problem configured now.
//
// The controls are checked before the parameter file is written: a value the engine would
// refuse is named in the status bar and the file stays as it was. While a batch runs,
// "Open input" waits, so that every run of the batch searches the same problem, and
// closing the window asks first; a close that is confirmed stops the batch after the
// generation under way, keeping the lines of the runs that finished.
class ParquoApp : public QMainWindow {
    Q_OBJECT

public:
    // Builds the form, fills the controls from the parameter file and shows the start-up
    // layout. Throws ParameterFileError when the parameter file cannot be read as an
    // "EVO" document; the caller then shows it (showParameterFileError) and ends.
    explicit ParquoApp(QWidget* parent = nullptr);

    // Ends a batch still under way, as a confirmed close does.
    ~ParquoApp() override;

    // The number of layouts held for browsing; 0 until the engine could load a problem.
    int layoutCount() const;

    // Layout `index` of those held, from 0 to layoutCount() - 1.
    parquo_graphics::GraphicsStructP layoutAt(int index) const;

    // Shows the modal, topmost "XML Parsing error" box with the error's text and returns once it is closed.
    static void showParameterFileError(const ParameterFileError& error, QWidget* parent);

public slots:
    // Takes the layouts of a finished batch for browsing from the first, shows it and its
    // fitness (nothing when there is none) and enables "Izvrši algoritam" and "Open input"
    // again.
    void getSolution(const QVector<parquo_graphics::GraphicsStructP>& graphicsVector);

    // Shows the generation number `generation` of the run under way in the status bar.
    void setStatusText(const QString& generation);

    // Shows `fitness`, a percentage, beside the browse buttons.
    void setStatusMessageFromFitness(double fitness);

protected:
    // While a batch runs, asks whether to close all the same; otherwise closes.
    void closeEvent(QCloseEvent* event) override;

    // The one place a file dialog is asked for a file to open; the chosen path, empty when
    // cancelled. Tests answer in its place.
    virtual QString askOpenFileName(const QString& caption, const QString& directory, const QString& filter);

    // The one place the user is asked whether to close the window while a batch runs, in a
    // modal box; true to close. Tests answer in its place.
    virtual bool confirmCloseDuringBatch();

    // Moves `worker`, whose signals are connected already, onto `thread` and starts the
    // thread, which runs the batch; both delete themselves when it ends. The one place a
    // batch starts; tests watch it here.
    virtual void startBatch(QThread* thread, BlfWorker* worker);

private slots:
    // Asks for a problem file, reads it, writes it and its size into the parameter file and
    // shows the problem's start-up layout. A cancelled dialog changes nothing; a problem
    // file that cannot be read, or controls that hold a value the engine would refuse,
    // are named in the status bar and change nothing. A parameter file that can no longer
    // be read ends the program with exit code 255 after the error box.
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
    // and "Open input" stay disabled until its layouts arrive. A number of runs that is not
    // a whole number from 0 on, controls that hold a value the engine would refuse, or a
    // parameter file that cannot be written start no batch and touch no file.
    void startExecute();

    // Adds what the engine warned of during the batch to the status bar.
    void showBatchWarning(const QString& text);

private:
    void readParameterFile();
    std::optional<QString> controlRefusal() const;
    bool writeParameterFile(const std::string& problemPath, std::int32_t size);
    std::string problemFileName() const;
    void showTitle();
    void showStatus(const QString& text);
    void showStartupLayout();
    void holdSolutions(LayoutList layouts);
    void showCurrentLayout();
    void showCurrentFitness();
    void endBatch();

    parquo_graphics::PolygonView* view = nullptr;
    QLabel* statusLabel = nullptr;
    LayoutList solutions;
    std::string inputPath;
    std::int32_t currentSolution = 0;
    std::int32_t problemSize = 0;
    std::int32_t runCount = 1;
    std::unique_ptr<Ui::ParquoAppClass> ui;
    // The batch under way, while there is one, and the request that stops it.
    QPointer<QThread> batchThread;
    StopRequest batchStop;
};

}  // namespace parquo
