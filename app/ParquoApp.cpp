#include "app/ParquoApp.h"

#include "app/ConvergencePlot.h"
#include "app/Language.h"
#include "app/LayoutExport.h"
#include "app/ParameterFile.h"
#include "app/PolygonView.h"
#include "app/ProblemEditor.h"
#include "app/RunTableModel.h"
#include "app/SettingsForm.h"
#include "app/WindowTexts.h"
#include "evo/core/FormatReal.h"
#include "evo/core/InputFile.h"
#include "parquo/files/ProblemSource.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/files/ResultFile.h"
#include "parquo/files/WholeFile.h"
#include "parquo/files/WorkingFolder.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/search/ParquoEvalOp.h"
#include "parquo/search/SearchRun.h"
#include "ui_ParquoApp.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <vector>

namespace parquo {

namespace {

const char* const GeometrySetting = "window/geometry";
const char* const FolderSetting = "window/lastFolder";

// The name the lists of a batch's runs are known by in the worker's signal, so that queued
// connections can copy them.
const char* const RunResultsTypeName = "QVector<parquo::RunResult>";

// `status` followed by `reason`, the English words of the reader or the engine that say
// what is wrong, when there is one.
QString withReason(const QString& status, const std::string& reason)
{
    return reason.empty() ? status : status + QLatin1Char(' ') + QString::fromStdString(reason);
}

// Whether `a` is a better layout than `b`: feasible, and lower (which is also fitter).
bool isBetter(const parquo_graphics::GraphicsStruct& a, const parquo_graphics::GraphicsStruct& b)
{
    const auto key = [](const parquo_graphics::GraphicsStruct& layout) {
        return layout.fitness > 0 ? layout.height : std::numeric_limits<std::int32_t>::max();
    };
    return key(a) < key(b);
}

}  // namespace

ParquoApp::ParquoApp(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::ParquoAppClass>())
{
    ui->setupUi(this);
    runs = new RunTableModel(this);
    ui->runTable->setModel(runs);
    ui->runTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->runTable->horizontalHeader()->setStretchLastSection(true);
    ui->runTable->verticalHeader()->hide();
    connect(runs, &QAbstractItemModel::headerDataChanged, this, &ParquoApp::fitRunTable);
    ui->mainSplitter->setStretchFactor(0, 1);
    ui->mainSplitter->setStretchFactor(1, 2);
    ui->viewSplitter->setStretchFactor(0, 5);
    ui->viewSplitter->setStretchFactor(1, 2);
    ui->stopButton->setShortcut(QKeySequence(Qt::Key_Escape));

    settingsForm = new SettingsForm({ui->algorithmBox, ui->populationSize, ui->Iterations, ui->timeLimit, ui->seed,
                                     ui->stopAtBound, ui->crossoverGroup, ui->mutationGroup, ui->crossoverSum,
                                     ui->mutationSum},
                                    DefaultParameterFile, this);
    const SettingsForm::ProblemEntries configured = settingsForm->read();
    inputPath = configured.problemFile;
    problemSize = configured.size;
    showTitle();

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    // NOTE: a long message, an engine's reason among them, must not widen the window: it
    // wraps onto further lines of the status bar instead.
    statusLabel->setWordWrap(true);
    statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->statusBar->addWidget(statusLabel, 1);
    showStatus(tr("Algoritam je inicijaliziran."));

    // The view is as large as a widget may be: whatever the frame's size, it is covered.
    view = new parquo_graphics::PolygonView(ui->graphicsView);
    view->setObjectName(QStringLiteral("layoutView"));
    view->resize(ui->graphicsView->maximumSize());

    auto* languages = new QActionGroup(this);
    languages->addAction(ui->actionCroatian);
    languages->addAction(ui->actionEnglish);
    connect(ui->actionCroatian, &QAction::triggered, this, [] { useLanguage(QStringLiteral("hr")); });
    connect(ui->actionEnglish, &QAction::triggered, this, [] { useLanguage(QStringLiteral("en")); });

    connect(ui->actionLoad, &QAction::triggered, this, &ParquoApp::openFile);
    connect(ui->actionNewProblem, &QAction::triggered, this, &ParquoApp::newProblem);
    connect(ui->actionShowPieces, &QAction::triggered, this, &ParquoApp::showPieces);
    connect(ui->actionExportLayout, &QAction::triggered, this, &ParquoApp::exportLayout);
    connect(ui->actionExportPlacements, &QAction::triggered, this, &ParquoApp::exportPlacements);
    connect(ui->actionE_xit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionZoomIn, &QAction::triggered, this,
            [this] { view->zoomBy(1.25, QRectF(ui->graphicsView->rect()).center()); });
    connect(ui->actionZoomOut, &QAction::triggered, this,
            [this] { view->zoomBy(0.8, QRectF(ui->graphicsView->rect()).center()); });
    connect(ui->actionFit, &QAction::triggered, this, [this] { view->fitToWindow(); });
    connect(ui->actionAbout, &QAction::triggered, this, &ParquoApp::showAbout);
    connect(ui->actionAboutQt, &QAction::triggered, this, [this] { QMessageBox::aboutQt(this); });
    connect(ui->loadOutputButton, &QPushButton::clicked, this, &ParquoApp::openOutput);
    connect(ui->prevButton, &QPushButton::clicked, this, &ParquoApp::prevSolution);
    connect(ui->nextButton, &QPushButton::clicked, this, &ParquoApp::nextSolution);
    connect(ui->executeButton, &QPushButton::clicked, this, &ParquoApp::startExecute);
    connect(ui->stopButton, &QPushButton::clicked, this, &ParquoApp::stopExecute);
    connect(ui->runTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current.isValid() ? current.row() : -1); });

    const QSettings settings;
    if (settings.contains(QLatin1String(GeometrySetting)))
        restoreGeometry(settings.value(QLatin1String(GeometrySetting)).toByteArray());
    else
        move(400, 25);
    setBatchRunning(false);
    applyTexts();
    showStartupLayout();
}

ParquoApp::~ParquoApp()
{
    endBatch();
}

int ParquoApp::layoutCount() const
{
    return runs->rowCount();
}

parquo_graphics::GraphicsStructP ParquoApp::layoutAt(int index) const
{
    return runs->layoutAt(index);
}

void ParquoApp::showParameterFileError(const ParameterFileError& error, QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, tr("Pogreška u datoteci s parametrima"),
                    QString::fromStdString(error.what()), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void ParquoApp::getSolution(const QVector<RunResult>& results)
{
    runsUnderWay.clear();
    followBest = false;
    runs->keepRuns(results);
    selectRow(results.isEmpty() ? -1 : 0);
    setBatchRunning(false);
    showStatus(stopAsked ? tr("Algoritam je zaustavljen.") : tr("Algoritam se izvršio."));
    showProgress();
}

void ParquoApp::setStatusMessageFromFitness(double fitness)
{
    ui->fitnessLabel->setText(QStringLiteral("Fitness: ") + QString::fromStdString(evo::formatReal(fitness)) +
                              QLatin1Char('%'));
}

void ParquoApp::closeEvent(QCloseEvent* event)
{
    const bool batchRunning = batchThread && !batchThread->isFinished();
    if (batchRunning && !confirmCloseDuringBatch()) {
        event->ignore();
        return;
    }
    endBatch();
    QSettings().setValue(QLatin1String(GeometrySetting), saveGeometry());
    event->accept();
}

void ParquoApp::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // NOTE: a button's new text takes away its shortcut.
        ui->stopButton->setShortcut(QKeySequence(Qt::Key_Escape));
        applyTexts();
    }
    QMainWindow::changeEvent(event);
}

QString ParquoApp::askOpenFileName(const QString& caption, const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(this, caption, directory, filter);
}

QString ParquoApp::askSaveFileName(const QString& caption, const QString& path, const QString& filter)
{
    return QFileDialog::getSaveFileName(this, caption, path, filter);
}

std::optional<std::int32_t> ParquoApp::askStripWidth(const QString& fileName)
{
    bool given = false;
    const int width = QInputDialog::getInt(this, tr("Širina trake"),
                                           tr("Datoteka %1 ne navodi širinu trake. Širina trake u ćelijama:")
                                               .arg(fileName),
                                           100, 1, std::numeric_limits<std::int32_t>::max(), 1, &given);
    if (!given)
        return std::nullopt;
    return width;
}

bool ParquoApp::confirmCloseDuringBatch()
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramName),
                    tr("Algoritam se još izvršava. Zatvoriti prozor i prekinuti izvršavanje? Retci završenih "
                       "iteracija i najbolji dosad nađeni rasporedi iteracija u tijeku ostaju u izlaznoj datoteci."),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(tr("Da"));
    box.button(QMessageBox::No)->setText(tr("Ne"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool ParquoApp::runProblemEditor(ProblemEditor& editor)
{
    return editor.exec() == QDialog::Accepted;
}

void ParquoApp::startBatch(QThread* thread, BlfWorker* worker)
{
    worker->moveToThread(thread);
    thread->start();
}

void ParquoApp::openFile()
{
    const QString chosen = askOpenFileName(tr("Otvori ulaznu datoteku"), lastFolder(),
                                           tr("Problemi, CSV i tekst skupova za usporedbu (*.tsp *.txt *.csv);;"
                                              "Sve datoteke (*)"));
    // A cancelled dialog asks for nothing.
    if (chosen.isEmpty())
        return;
    openProblemPath(chosen);
}

// Opens `chosen` as the problem: read as a problem file, or converted into one first.
// False, having changed nothing, when it cannot be.
bool ParquoApp::openProblemPath(const QString& chosen)
{
    // NOTE: a file under the working folder is named by its path from there, so that the
    // parameter file still finds it when the folder moves.
    QString named = chosen;
    if (QFileInfo(chosen).isAbsolute()) {
        const QString relative = QDir::current().relativeFilePath(chosen);
        if (!relative.startsWith(QLatin1String("..")))
            named = relative;
    }
    std::string path = QFile::encodeName(named).toStdString();
    QString opened = tr("Ulazna datoteka je uspješno učitana.");
    if (!isProblemFile(path)) {
        const std::optional<std::string> converted = convertedProblem(path, QFileInfo(named).fileName());
        if (!converted)
            return false;
        opened = tr("Datoteka %1 pretvorena je u problem %2 i učitana.")
                     .arg(named, QString::fromStdString(*converted));
        path = *converted;
    }
    Problem problem;
    try {
        problem = loadProblem(path);
    } catch (const ProblemFileError& error) {
        showStatus(withReason(tr("Došlo je do pogreške pri čitanju ulazne datoteke."), error.what()));
        return false;
    }
    if (!writeParameterFile(path, problem.pieceCount))
        return false;
    inputPath = path;
    problemSize = problem.pieceCount;
    rememberFolder(named);
    showTitle();
    forgetBatch();
    showStatus(opened);
    showStartupLayout();
    return true;
}

// The problem file converted from the CSV or benchmark file `path` (shown as `shownName`),
// written under the converted folder, the original left as it is; nothing when the file
// cannot be converted (the status bar says why) or the user gave no strip width.
std::optional<std::string> ParquoApp::convertedProblem(const std::string& path, const QString& shownName)
{
    std::string text;
    try {
        const ImportedPieces pieces = readPieceList(path);
        std::optional<std::int32_t> width = pieces.stripWidth;
        if (!width)
            width = askStripWidth(shownName);
        if (!width)
            return std::nullopt;
        text = convertedProblemText(pieces, *width, path);
    } catch (const ImportError& error) {
        showStatus(withReason(tr("Došlo je do pogreške pri čitanju ulazne datoteke."), error.what()));
        return std::nullopt;
    }
    const std::filesystem::path target = convertedProblemPath(path);
    if (const std::error_code failure = writeConvertedProblem(path, text)) {
        showStatus(tr("Pretvorenu datoteku %1 nije moguće zapisati: %2")
                       .arg(QString::fromStdString(target.string()), QString::fromStdString(failure.message())));
        return std::nullopt;
    }
    return target.generic_string();
}

void ParquoApp::openOutput()
{
    const QString chosen = askOpenFileName(tr("Otvori izlaznu datoteku"), QStringLiteral("./output/"),
                                           tr("Izlazne datoteke (*.out)"));
    if (chosen.isEmpty())
        return;
    const QString unreadable = tr("Došlo je do pogreške pri čitanju izlazne datoteke.");
    const std::string path = QFile::encodeName(chosen).toStdString();
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path)) {
        showStatus(withReason(unreadable, path + ": " + *refusal));
        return;
    }
    std::ifstream in(path);
    if (!in) {
        showStatus(withReason(unreadable, path + ": cannot open the result file"));
        return;
    }
    const ParquoEvalOpP evalOp = loadConfiguredProblem();
    if (!evalOp)
        return;
    // NOTE: the orders are kept as numbers and laid out when shown; a layout takes many
    // times the memory of its order.
    const std::size_t pieceCount = evalOp->problem().orderLength();
    std::vector<std::int32_t> orders;
    std::vector<std::int64_t> lines;
    try {
        ResultFileReader reader(in, chosen.toStdString(), pieceCount);
        while (const std::optional<StoredOrder> stored = reader.next()) {
            orders.insert(orders.end(), stored->order.begin(), stored->order.end());
            lines.push_back(static_cast<std::int64_t>(stored->line));
        }
    } catch (const ResultFileError& error) {
        showStatus(withReason(unreadable, error.what()));
        return;
    }
    const auto problem = std::make_shared<const Problem>(evalOp->problem());
    takeProblemFacts(problem);
    openProblem = problem;
    runs->showOrders(problem, std::move(orders), pieceCount, std::move(lines));
    showStatus(tr("Izlazna datoteka je uspješno učitana."));
    selectRow(runs->rowCount() > 0 ? 0 : -1);
}

void ParquoApp::prevSolution()
{
    Q_ASSERT(currentSolution > 0);
    followBest = false;
    selectRow(currentSolution - 1);
}

void ParquoApp::nextSolution()
{
    Q_ASSERT(currentSolution + 1 < runs->rowCount());
    followBest = false;
    selectRow(currentSolution + 1);
}

void ParquoApp::startExecute()
{
    const std::optional<std::int32_t> asked = settingsForm->runsAsked();
    if (!asked) {
        showStatus(settingsForm->runsRefusal());
        return;
    }
    runCount = *asked;
    // A batch never runs on settings other than those shown.
    if (!writeParameterFile(inputPath, problemSize))
        return;
    settingsForm->rememberRuns(runCount);

    stopAsked = false;
    followBest = true;
    batchBest.reset();
    runsUnderWay.clear();
    batchRuns = runCount;
    runsEnded = 0;
    endedEvaluations = 0;
    batchClock.start();
    runs->clear();
    selectRow(-1);
    ui->convergencePlot->reset(std::nullopt);
    setBatchRunning(true);
    showStatus(tr("Algoritam se izvršava."));
    showProgress();

    batchStop = std::make_shared<std::atomic<bool>>(false);
    auto* thread = new QThread;
    auto* worker = new BlfWorker(runCount, problemFileName(), batchStop, QThread::idealThreadCount());
    batchThread = thread;
    qRegisterMetaType<BatchFacts>();
    qRegisterMetaType<RunProgress>();
    qRegisterMetaType<RunResult>();
    qRegisterMetaType<QVector<RunResult>>(RunResultsTypeName);
    connect(thread, &QThread::started, worker, &BlfWorker::process);
    connect(worker, &BlfWorker::batchStarted, this, &ParquoApp::batchStarted);
    connect(worker, &BlfWorker::progress, this, &ParquoApp::runProgressed);
    connect(worker, &BlfWorker::runFinished, this, &ParquoApp::runFinished);
    connect(worker, &BlfWorker::setSolution, this, &ParquoApp::getSolution);
    connect(worker, &BlfWorker::warning, this, &ParquoApp::showBatchWarning);
    connect(worker, &BlfWorker::error, this, &ParquoApp::showBatchError);
    connect(worker, &BlfWorker::finished, thread, &QThread::quit);
    connect(worker, &BlfWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    startBatch(thread, worker);
}

void ParquoApp::stopExecute()
{
    if (!batchStop || !batchThread)
        return;
    *batchStop = true;
    stopAsked = true;
    ui->stopButton->setEnabled(false);
    showStatus(tr("Zaustavljanje: iteracije u tijeku završavaju generaciju i zapisuju najbolji raspored."));
}

void ParquoApp::showBatchWarning(const QString& text)
{
    showStatus(statusLabel->text() + QLatin1Char(' ') + text);
}

void ParquoApp::showBatchError(const QString& text)
{
    showStatus(text);
}

void ParquoApp::batchStarted(const BatchFacts& started)
{
    facts.pieceCount = started.pieceCount;
    facts.stripWidth = started.stripWidth;
    facts.totalArea = started.totalArea;
    facts.lowerBound = started.lowerBound;
    facts.boundKind = started.boundKind;
    facts.problem = started.problem;
    runs->setProblemFacts(facts.lowerBound, facts.problem);
    ui->convergencePlot->reset(started.fitnessBound);
    showProgress();
}

void ParquoApp::runProgressed(const RunProgress& progress)
{
    RunProgress figures = progress;
    figures.points.clear();
    figures.layout.reset();
    figures.order.clear();
    runsUnderWay[progress.run] = figures;
    runs->updateRun(progress);
    ui->convergencePlot->addPoints(progress.run, progress.points);
    if (progress.layout) {
        ShownLayout candidate{progress.layout, progress.order, tr("iteracija %1").arg(progress.run),
                              QStringLiteral("run"), progress.run};
        if (!batchBest || isBetter(*candidate.layout, *batchBest->layout)) {
            batchBest = candidate;
            if (followBest)
                showLayout(candidate);
        }
        if (!followBest && currentSolution == progress.run - 1)
            showLayout(candidate);
    }
    showProgress();
}

void ParquoApp::runFinished(const RunResult& result)
{
    runsUnderWay.erase(result.run);
    ++runsEnded;
    endedEvaluations += result.evaluations;
    runs->finishRun(result);
    ShownLayout candidate{result.layout, result.order, tr("iteracija %1").arg(result.run), QStringLiteral("run"),
                          result.run};
    if (!batchBest || isBetter(*candidate.layout, *batchBest->layout)) {
        batchBest = candidate;
        if (followBest)
            showLayout(candidate);
    }
    if (!followBest && currentSolution == result.run - 1)
        showLayout(candidate);
    showProgress();
}

void ParquoApp::saveEditedProblem(ProblemEditor& editor)
{
    if (!runProblemEditor(editor))
        return;
    const QString path = askSaveFileName(tr("Spremi problem"), lastFolder() + QStringLiteral("novi.txt"),
                                         tr("Problemi (*.txt)"));
    if (path.isEmpty())
        return;
    if (const std::error_code failure = writeWholeFile(QFile::encodeName(path).toStdString(), editor.problemText())) {
        showStatus(tr("Problem nije moguće zapisati u %1: %2").arg(path, QString::fromStdString(failure.message())));
        return;
    }
    openProblemPath(path);
}

void ParquoApp::newProblem()
{
    ProblemEditor editor(this);
    editor.setWindowTitle(tr("Novi problem"));
    saveEditedProblem(editor);
}

void ParquoApp::showPieces()
{
    if (!openProblem) {
        showStatus(tr("Nijedan problem nije učitan."));
        return;
    }
    ProblemEditor editor(this);
    editor.setWindowTitle(tr("Dijelovi problema %1").arg(QString::fromStdString(problemFileName())));
    editor.showProblem(*openProblem);
    saveEditedProblem(editor);
}

void ParquoApp::exportLayout()
{
    if (!shown.layout) {
        showStatus(tr("Nema prikazanog rasporeda za izvoz."));
        return;
    }
    QString path = askSaveFileName(tr("Izvezi raspored"), exportBaseName() + QStringLiteral(".svg"),
                                   tr("SVG crtež (*.svg);;PNG slika (*.png);;PDF dokument (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".svg");
    const std::optional<DrawingFormat> format = drawingFormatOf(path);
    if (!format) {
        showStatus(tr("Raspored se izvozi kao .svg, .png ili .pdf, a odabrano je %1.").arg(path));
        return;
    }
    const QString title = QString::fromStdString(problemFileName()) + QStringLiteral(", ") + shown.name
                          + QStringLiteral(": ") + tr("visina %1, fitness %2%")
                                                         .arg(shownLength(shown.layout->height, facts.problem.get()))
                                                         .arg(shown.layout->fitness);
    if (const std::optional<QString> failure = exportDrawing(path, *format, *shown.layout, shown.order, facts.problem.get(), title))
        showStatus(*failure);
    else
        showStatus(tr("Raspored je izvezen u %1.").arg(path));
}

void ParquoApp::exportPlacements()
{
    if (!shown.layout || !facts.problem) {
        showStatus(tr("Nema prikazanog rasporeda za izvoz."));
        return;
    }
    const QString path = askSaveFileName(tr("Izvezi položaje dijelova"), exportBaseName() + QStringLiteral(".csv"),
                                         tr("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (const std::optional<QString> failure =
            parquo::exportPlacements(path, *shown.layout, shown.order, shown.numberColumn, shown.number, *facts.problem))
        showStatus(*failure);
    else
        showStatus(tr("Položaji dijelova izvezeni su u %1.").arg(path));
}

// The path an export of the layout shown is offered under, without its extension: the
// problem file's name without its extension, then the run or line and its number, in the
// result folder ("./output/C1P1-run-3").
QString ParquoApp::exportBaseName() const
{
    return QStringLiteral("./output/") + QFileInfo(QString::fromStdString(problemFileName())).completeBaseName()
           + QLatin1Char('-') + shown.numberColumn + QLatin1Char('-') + QString::number(shown.number);
}

void ParquoApp::showAbout()
{
    QMessageBox::about(this, tr("O programu Parquo2D"),
                       tr("<h3>Parquo2D %1</h3><p>Slaže pravokutne dijelove na traku zadane širine i traži "
                          "redoslijed dijelova koji troši najmanje trake.</p><p>Izrađen s bibliotekom Qt %2, koja se "
                          "koristi pod licencom GNU LGPL, verzija 3; više o Qt-u u izborniku Pomoć → O Qt-u.</p>")
                           .arg(QStringLiteral(PARQUO_VERSION), QString::fromLatin1(qVersion())));
}

void ParquoApp::rowChosen(int row)
{
    if (row < 0 || row == currentSolution)
        return;
    followBest = false;
    selectRow(row);
}

// Writes the controls, the problem file `problemPath` and its size into the parameter file.
// False when the file was not written: controls the engine would refuse and a failed write
// are shown in the status bar, and a file that can no longer be read ends the program after
// the error box.
bool ParquoApp::writeParameterFile(const std::string& problemPath, std::int32_t size)
{
    try {
        if (const std::optional<QString> refusal = settingsForm->write(problemPath, size)) {
            showStatus(*refusal);
            return false;
        }
        return true;
    } catch (const ParameterWriteError&) {
        showStatus(tr("Datoteku s parametrima nije moguće zapisati."));
    } catch (const ParameterFileError& error) {
        showParameterFileError(error, this);
        QCoreApplication::exit(255);
    }
    return false;
}

// The last component of the problem path, extension included.
std::string ParquoApp::problemFileName() const
{
    return std::filesystem::path(inputPath).filename().string();
}

void ParquoApp::showTitle()
{
    setWindowTitle(QString::fromUtf8(ProgramName) + QStringLiteral(" - ") + QString::fromStdString(problemFileName()));
}

void ParquoApp::showStatus(const QString& text)
{
    statusLabel->setText(text);
}

// The evaluation operator of an engine state initialised only to load the problem the
// parameter file names now; empty, with the reason in the status bar, when it cannot.
ParquoEvalOpP ParquoApp::loadConfiguredProblem()
{
    auto evalOp = std::make_shared<ParquoEvalOp>();
    RunSettings settings{ProgramName, DefaultParameterFile, {}, {}, 1, {}, {}};
    // NOTE: the engine loads the problem of a file that asks it for a batch of its own only
    // as each run of the batch starts, so it is asked for a single run here.
    settings.overrides.emplace_back("batch.repeats", "1");
    const SearchRun loading(evalOp, settings);
    if (!loading.ready()) {
        showStatus(withReason(initialisationFailedText(), loading.errors().empty() ? "" : loading.errors().front()));
        return nullptr;
    }
    return evalOp;
}

void ParquoApp::showStartupLayout()
{
    const ParquoEvalOpP evalOp = loadConfiguredProblem();
    if (!evalOp)
        return;
    holdStartupLayout(*evalOp);
}

// Shows the layout of the pieces `loaded` holds, in the order of its file, as the only one.
void ParquoApp::holdStartupLayout(const ParquoEvalOp& loaded)
{
    // NOTE: the identity order covers the pieces the engine loaded, not the size the
    // window last read: the parameter file's size may differ from the problem's, and an
    // order naming pieces the problem lacks cannot be laid out.
    const Problem& problem = loaded.problem();
    std::vector<std::int32_t> order(problem.orderLength());
    std::iota(order.begin(), order.end(), 0);
    openProblem = std::make_shared<const Problem>(problem);
    takeProblemFacts(openProblem);
    runs->showLayout(bottomLeftFill(problem, order), order);
    selectRow(0);
}

void ParquoApp::takeProblemFacts(std::shared_ptr<const Problem> problem)
{
    facts.pieceCount = static_cast<std::int32_t>(problem->pieces.size());
    facts.stripWidth = problem->stripWidth;
    facts.totalArea = problem->totalArea;
    const LowerBound bound = bestLowerBound(*problem);
    facts.lowerBound = static_cast<std::int32_t>(bound.height);
    facts.boundKind = bound.kind;
    facts.problem = std::move(problem);
    runs->setProblemFacts(facts.lowerBound, facts.problem);
}

// Makes row `row` (-1: none) the one shown, and its row in the table the current one.
void ParquoApp::selectRow(int row)
{
    currentSolution = row;
    {
        const QSignalBlocker quiet(ui->runTable->selectionModel());
        if (row < 0)
            ui->runTable->selectionModel()->clear();
        else
            ui->runTable->selectionModel()->setCurrentIndex(
                runs->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ui->runTable->viewport()->update();
    }
    if (row >= 0) {
        ui->runTable->scrollTo(runs->index(row, 0));
        const QString column = runs->numbering() == RunTableModel::Numbering::Run ? QStringLiteral("run")
                                                                                   : QStringLiteral("line");
        const std::int64_t number = runs->numberAt(row);
        const QString name = column == QLatin1String("run") ? tr("iteracija %1").arg(number)
                                                            : tr("redak %1").arg(number);
        showLayout({runs->layoutAt(row), runs->orderAt(row), name, column, number});
    } else {
        showLayout({});
    }
    updateBrowseButtons();
}

void ParquoApp::showLayout(ShownLayout layout)
{
    shown = std::move(layout);
    if (shown.layout)
        view->showLayout(*shown.layout, shown.order, facts.problem);
    else
        view->showLayout(parquo_graphics::GraphicsStruct());
    if (shown.layout)
        setStatusMessageFromFitness(shown.layout->fitness);
    else
        ui->fitnessLabel->clear();
    ui->actionExportLayout->setEnabled(static_cast<bool>(shown.layout));
    ui->actionExportPlacements->setEnabled(static_cast<bool>(shown.layout));
    showFigures();
}

// The figures of the layout shown: its used height, the lower bound (the bound that gives
// it in its tooltip) and the gap, the waste, the pieces and the strip width.
void ParquoApp::showFigures()
{
    const QString none = QStringLiteral("—");
    const parquo_graphics::GraphicsStructP& layout = shown.layout;
    const Problem* problem = facts.problem.get();
    const bool feasible = layout && layout->fitness > 0;
    ui->heightValue->setText(layout ? shownLength(layout->height, problem) : none);
    ui->boundValue->setText(facts.lowerBound > 0 ? shownLength(facts.lowerBound, problem) : none);
    ui->boundValue->setToolTip(facts.lowerBound > 0 ? tr("Najjača donja granica: %1").arg(shownBoundName(facts.boundKind))
                                                    : QString());
    ui->gapValue->setText(feasible ? shownGap(gapPercent(layout->height, facts.lowerBound)) : none);
    if (feasible) {
        const Waste waste = wasteOf(facts.stripWidth, layout->height, facts.totalArea);
        const QString amount =
            QString::fromStdString(areaInUnit(waste.cells, problem ? problem->cellLength : Problem::CellLength()));
        const QString unit = problem ? QString::fromStdString(problem->unit) : QString();
        const QString area = unit.isEmpty() ? amount : amount + QLatin1Char(' ') + unit + QStringLiteral("²");
        ui->wasteValue->setText(QStringLiteral("%1 (%2)").arg(
            area, QString::fromStdString(percentText(waste.percent, 1, HalfwayRounding::AwayFromZero))));
    } else {
        ui->wasteValue->setText(none);
    }
    ui->piecesValue->setText(facts.pieceCount > 0 ? QString::number(facts.pieceCount) : none);
    ui->stripWidthValue->setText(facts.stripWidth > 0 ? shownLength(facts.stripWidth, problem) : none);
}

// Shows how far the batch has come in the progress area and, while it runs, the status bar.
void ParquoApp::forgetBatch()
{
    batchRuns = 0;
    runsEnded = 0;
    endedEvaluations = 0;
    batchBest.reset();
    runsUnderWay.clear();
    ui->convergencePlot->reset(std::nullopt);
    showProgress();
}

void ParquoApp::showProgress()
{
    ui->runProgress->setRange(0, std::max(batchRuns, 1));
    ui->runProgress->setValue(runsEnded);
    ui->runProgress->setFormat(batchRuns > 0 ? tr("%1 od %2 iteracija gotovo").arg(runsEnded).arg(batchRuns)
                                             : tr("Algoritam još nije pokrenut"));
    if (batchRuns == 0) {
        ui->progressLabel->clear();
        return;
    }
    QStringList underWay;
    std::uint64_t evaluations = endedEvaluations;
    for (const auto& [run, progress] : runsUnderWay) {
        underWay << tr("iteracija %1 (generacija %2)").arg(run).arg(progress.generation);
        evaluations += progress.evaluations;
    }
    QStringList lines;
    if (!underWay.isEmpty())
        lines << tr("U tijeku: %1.").arg(underWay.join(QStringLiteral(", ")));
    lines << tr("Evaluacija: %1, proteklo vrijeme: %2 s.")
                 .arg(evaluations)
                 .arg(QString::number(batchClock.isValid() ? batchClock.elapsed() / 1000.0 : 0.0, 'f', 1));
    QString best;
    if (batchBest) {
        const parquo_graphics::GraphicsStruct& layout = *batchBest->layout;
        best = tr("Najbolje do sada: fitness %1%, visina %2 (%3); donja granica %4, razlika %5.")
                   .arg(layout.fitness)
                   .arg(shownLength(layout.height, facts.problem.get()), batchBest->name,
                        shownLength(facts.lowerBound, facts.problem.get()),
                        shownGap(gapPercent(layout.height, facts.lowerBound)));
        lines << best;
    }
    ui->progressLabel->setText(lines.join(QLatin1Char('\n')));
    if (batchUnderWay && !stopAsked) {
        QString status = tr("Algoritam se izvršava: %1 od %2 iteracija gotovo.").arg(runsEnded).arg(batchRuns);
        if (!underWay.isEmpty())
            status += QLatin1Char(' ') + tr("U tijeku: %1.").arg(underWay.join(QStringLiteral(", ")));
        if (!best.isEmpty())
            status += QLatin1Char(' ') + best;
        showStatus(status);
    }
}

void ParquoApp::updateBrowseButtons()
{
    ui->prevButton->setEnabled(currentSolution > 0);
    ui->nextButton->setEnabled(currentSolution + 1 < runs->rowCount());
}

// The table is never narrower than its columns at their longest values and headers, so that
// no column is cut or scrolled away at the window's minimum size, and the window keeps one
// minimum whatever the table holds.
void ParquoApp::fitRunTable()
{
    const QHeaderView* header = ui->runTable->horizontalHeader();
    const QFontMetrics cellMetrics = ui->runTable->fontMetrics();
    // NOTE: a header reserves the room of its text in bold, for when its column is highlighted.
    QFont headerFont = header->font();
    headerFont.setBold(true);
    const QFontMetrics headerMetrics(headerFont);
    // NOTE: a cell's text keeps a focus frame's margin and a pixel on each side, and a grid line.
    const int cellMargin = 2 * (ui->runTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
    int width = 2 * ui->runTable->frameWidth() + ui->runTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < RunTableModel::ColumnCount; ++column) {
        const auto which = static_cast<RunTableModel::Column>(column);
        const int headerMargin = header->sectionSizeHint(column)
                                 - headerMetrics.horizontalAdvance(runs->headerData(column, Qt::Horizontal).toString());
        int columnWidth = cellMetrics.horizontalAdvance(runs->longestValue(which)) + cellMargin;
        for (const QString& title : runs->headerTexts(which))
            columnWidth = std::max(columnWidth, headerMetrics.horizontalAdvance(title) + headerMargin);
        width += columnWidth;
    }
    ui->runTable->setMinimumWidth(width);
}

void ParquoApp::setBatchRunning(bool running)
{
    batchUnderWay = running;
    ui->executeButton->setEnabled(!running);
    ui->stopButton->setEnabled(running);
    ui->actionLoad->setEnabled(!running);
    ui->actionNewProblem->setEnabled(!running);
    ui->actionShowPieces->setEnabled(!running);
    ui->loadOutputButton->setEnabled(!running);
}

// Shows every text that is not the form's own in the language chosen: tooltips, the
// algorithm's note, the sums, the table's headers, the figures and the progress.
void ParquoApp::applyTexts()
{
    ui->actionCroatian->setChecked(currentLanguage() == QLatin1String("hr"));
    ui->actionEnglish->setChecked(currentLanguage() == QLatin1String("en"));
    settingsForm->retranslate();
    ui->stopButton->setToolTip(tr("Odmah zaustavlja izvršavanje (Esc); najbolji dosad nađeni rasporedi ostaju."));
    ui->loadOutputButton->setToolTip(tr("Čita izlaznu datoteku i ponovno slaže njene redoslijede."));
    runs->retranslate();
    ui->convergencePlot->retranslate();
    if (shown.layout)
        shown.name = shown.numberColumn == QLatin1String("run") ? tr("iteracija %1").arg(shown.number)
                                                                : tr("redak %1").arg(shown.number);
    showFigures();
    showProgress();
}

void ParquoApp::rememberFolder(const QString& path)
{
    QSettings().setValue(QLatin1String(FolderSetting), QFileInfo(path).path() + QLatin1Char('/'));
}

// The folder a dialog for problem files starts in: the one used last, or "./input/".
QString ParquoApp::lastFolder() const
{
    return QSettings().value(QLatin1String(FolderSetting), QStringLiteral("./input/")).toString();
}

// Stops the batch under way, if any, after the generation it is in, and waits for its end.
void ParquoApp::endBatch()
{
    if (batchStop)
        *batchStop = true;
    if (!batchThread)
        return;
    // NOTE: the worker's request to quit the thread goes through this thread's event loop,
    // which is waiting here; the thread is asked directly, and quits once the batch is over.
    batchThread->quit();
    batchThread->wait();
}

}  // namespace parquo
