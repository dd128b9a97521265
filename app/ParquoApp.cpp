#include "app/ParquoApp.h"

#include "app/ParameterFile.h"
#include "app/PolygonView.h"
#include "app/WindowTexts.h"
#include "evo/core/FormatReal.h"
#include "evo/core/InputFile.h"
#include "evo/core/Param.h"
#include "parquo/ParquoEvalOp.h"
#include "parquo/ProblemReader.h"
#include "parquo/ResultFile.h"
#include "parquo/SearchRun.h"
#include "parquo/TextNumbers.h"
#include "parquo/WorkingFolder.h"
#include "ui_ParquoApp.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <variant>
#include <vector>

namespace parquo {

namespace {

const char* const ProblemFileKey = "tsp.infile";
const char* const PopulationSizeKey = "population.size";
const char* const ProblemSizeKey = "size";

// The operator probabilities in the order they are read and written, each with the line
// edit that shows it and the caption beside it.
struct OperatorEntry {
    const char* key;
    QLineEdit* Ui_ParquoAppClass::*edit;
    const char* caption;
};

const OperatorEntry OperatorEntries[] = {
    {"crx.COSA", &Ui_ParquoAppClass::COSA, "COSA"},          {"crx.DPX", &Ui_ParquoAppClass::DPX, "DPX"},
    {"crx.OBX", &Ui_ParquoAppClass::OBX, "OBX"},             {"crx.OPX", &Ui_ParquoAppClass::OPX, "OPX"},
    {"crx.OX", &Ui_ParquoAppClass::OX, "OX"},                {"crx.OX2", &Ui_ParquoAppClass::OX2, "OX2"},
    {"crx.PBX", &Ui_ParquoAppClass::PBX, "PBX"},             {"crx.PMX", &Ui_ParquoAppClass::PMX, "PMX"},
    {"crx.SPX", &Ui_ParquoAppClass::SPX, "SPX"},             {"crx.ULX", &Ui_ParquoAppClass::ULX, "ULX"},
    {"crx.UPMX", &Ui_ParquoAppClass::UPMX, "UPMX"},          {"crx.cyclic", &Ui_ParquoAppClass::cyclic, "cyclic"},
    {"crx.cyclic2", &Ui_ParquoAppClass::cyclic2, "cyclic2"}, {"mut.ins", &Ui_ParquoAppClass::m_ins, "insert"},
    {"mut.inv", &Ui_ParquoAppClass::m_inv, "invert"},        {"mut.toggle", &Ui_ParquoAppClass::m_toggle, "toggle"},
};

const QString Initialised = QStringLiteral("Algoritam je inicijaliziran.");
const QString InitialisationFailed = QString::fromUtf8(InitialisationFailedText);
const QString ProblemFileRead = QStringLiteral("Ulazna datoteka je uspješno učitana.");
const QString ProblemFileUnreadable = QStringLiteral("Došlo je do pogreške pri čitanju ulazne datoteke.");
const QString GenerationPrefix = QStringLiteral("Algoritam se izvršava. Trenutna generacija: ");
const QString BatchDone = QStringLiteral("Algoritam se izvršio.");
const QString ResultFileRead = QStringLiteral("Izlazna datoteka je uspješno učitana.");
const QString ResultFileUnreadable = QStringLiteral("Došlo je do pogreške pri čitanju izlazne datoteke.");

// The name the list of layouts is known by in the worker's signal, so that queued
// connections can copy it.
const char* const LayoutListTypeName = "QVector<parquo_graphics::GraphicsStructP>";

// `status` followed by `reason`, the English words of the reader or the engine that say
// what is wrong, when there is one.
QString withReason(const QString& status, const std::string& reason)
{
    return reason.empty() ? status : status + QLatin1Char(' ') + QString::fromStdString(reason);
}

// A text as it stands in a control, quoted for a status message.
QString quoted(const QString& text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// `text` without the blanks around it, as the engine reads an entry.
std::string trimmed(const QString& text)
{
    return text.trimmed().toStdString();
}

// The number of runs `text` asks for: a whole number from 0 to MaxRuns, or nothing.
std::optional<std::int32_t> runsAskedFor(const QString& text)
{
    const std::optional<evo::ParamValue> value = evo::valueFromText(evo::ParamKind::UnsignedInt, trimmed(text));
    if (!value || std::get<std::uint32_t>(*value) > MaxRuns)
        return std::nullopt;
    return static_cast<std::int32_t>(std::get<std::uint32_t>(*value));
}

}  // namespace

ParquoApp::ParquoApp(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::ParquoAppClass>())
{
    ui->setupUi(this);
    readParameterFile();
    showTitle();

    statusLabel = new QLabel(this);
    // NOTE: a long message, an engine's reason among them, must not widen the window: it
    // wraps onto further lines of the status bar instead.
    statusLabel->setWordWrap(true);
    statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->statusBar->addWidget(statusLabel, 1);
    showStatus(Initialised);

    // The view is as large as a widget may be: whatever the frame's size, it is covered.
    view = new parquo_graphics::PolygonView(ui->graphicsView);
    view->resize(ui->graphicsView->maximumSize());

    connect(ui->actionLoad, &QAction::triggered, this, &ParquoApp::openFile);
    connect(ui->actionE_xit, &QAction::triggered, this, &QWidget::close);
    connect(ui->loadOutputButton, &QPushButton::clicked, this, &ParquoApp::openOutput);
    connect(ui->prevButton, &QPushButton::clicked, this, &ParquoApp::prevSolution);
    connect(ui->nextButton, &QPushButton::clicked, this, &ParquoApp::nextSolution);
    connect(ui->executeButton, &QPushButton::clicked, this, &ParquoApp::startExecute);

    ui->prevButton->setEnabled(false);
    ui->nextButton->setEnabled(false);
    showStartupLayout();
}

ParquoApp::~ParquoApp()
{
    endBatch();
}

int ParquoApp::layoutCount() const
{
    return solutions.size();
}

parquo_graphics::GraphicsStructP ParquoApp::layoutAt(int index) const
{
    return solutions.at(index);
}

void ParquoApp::showParameterFileError(const ParameterFileError& error, QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("XML Parsing error"), QString::fromStdString(error.what()),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void ParquoApp::getSolution(const QVector<parquo_graphics::GraphicsStructP>& graphicsVector)
{
    holdSolutions(LayoutList(graphicsVector));
    showCurrentFitness();
    showStatus(BatchDone);
    ui->executeButton->setEnabled(true);
    ui->actionLoad->setEnabled(true);
}

void ParquoApp::setStatusText(const QString& generation)
{
    showStatus(GenerationPrefix + generation);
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
    event->accept();
}

QString ParquoApp::askOpenFileName(const QString& caption, const QString& directory, const QString& filter)
{
    return QFileDialog::getOpenFileName(this, caption, directory, filter);
}

bool ParquoApp::confirmCloseDuringBatch()
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(ProgramName),
                    QStringLiteral("Algoritam se još izvršava. Zatvoriti prozor i prekinuti izvršavanje? Retci završenih "
                                   "iteracija ostaju u izlaznoj datoteci."),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Da"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void ParquoApp::startBatch(QThread* thread, BlfWorker* worker)
{
    worker->moveToThread(thread);
    thread->start();
}

void ParquoApp::openFile()
{
    const QString chosen = askOpenFileName(QStringLiteral("Open input file"), QStringLiteral("./input/"),
                                           QStringLiteral("Input files (*.tsp *.txt)"));
    // A cancelled dialog asks for nothing.
    if (chosen.isEmpty())
        return;
    const std::string path = QFile::encodeName(chosen).toStdString();
    Problem problem;
    try {
        problem = loadProblem(path);
    } catch (const ProblemFileError& error) {
        showStatus(withReason(ProblemFileUnreadable, error.what()));
        return;
    }
    if (!writeParameterFile(path, problem.pieceCount))
        return;
    inputPath = path;
    problemSize = problem.pieceCount;
    showTitle();
    showStatus(ProblemFileRead);
    showStartupLayout();
}

void ParquoApp::openOutput()
{
    const QString chosen = askOpenFileName(QStringLiteral("Open output file"), QStringLiteral("./output/"),
                                           QStringLiteral("Output files (*.out)"));
    if (chosen.isEmpty())
        return;
    const std::string path = QFile::encodeName(chosen).toStdString();
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path)) {
        showStatus(withReason(ResultFileUnreadable, path + ": " + *refusal));
        return;
    }
    std::ifstream in(path);
    if (!in) {
        showStatus(withReason(ResultFileUnreadable, path + ": cannot open the result file"));
        return;
    }
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const SearchRun loading(evalOp, RunSettings{ProgramName, DefaultParameterFile, {}, {}, 1, {}});
    if (!loading.ready()) {
        showStatus(withReason(InitialisationFailed, loading.errors().empty() ? "" : loading.errors().front()));
        return;
    }
    // NOTE: the orders are kept as numbers and laid out when shown; a layout takes many
    // times the memory of its order.
    const std::size_t pieceCount = evalOp->problem().pieces.size();
    std::vector<std::int32_t> orders;
    try {
        ResultFileReader reader(in, chosen.toStdString(), pieceCount);
        while (const std::optional<StoredOrder> stored = reader.next())
            orders.insert(orders.end(), stored->order.begin(), stored->order.end());
    } catch (const ResultFileError& error) {
        showStatus(withReason(ResultFileUnreadable, error.what()));
        return;
    }
    holdSolutions(LayoutList(std::make_shared<const Problem>(evalOp->problem()), std::move(orders), pieceCount));
    showStatus(ResultFileRead);
    showCurrentFitness();
}

void ParquoApp::prevSolution()
{
    Q_ASSERT(currentSolution > 0);
    ui->nextButton->setEnabled(true);
    --currentSolution;
    if (currentSolution == 0)
        ui->prevButton->setEnabled(false);
    showCurrentLayout();
    showCurrentFitness();
}

void ParquoApp::nextSolution()
{
    Q_ASSERT(currentSolution + 1 < solutions.size());
    ui->prevButton->setEnabled(true);
    ++currentSolution;
    if (currentSolution == solutions.size() - 1)
        ui->nextButton->setEnabled(false);
    showCurrentLayout();
    showCurrentFitness();
}

void ParquoApp::startExecute()
{
    const std::optional<std::int32_t> runs = runsAskedFor(ui->Iterations->text());
    if (!runs) {
        showStatus(QStringLiteral("Broj iteracija mora biti cijeli broj od 0 do ") + QString::number(MaxRuns)
                   + QStringLiteral(", upisano je ") + quoted(ui->Iterations->text()) + QLatin1Char('.'));
        return;
    }
    runCount = *runs;
    // A batch never runs on settings other than those shown.
    if (!writeParameterFile(inputPath, problemSize))
        return;

    ui->executeButton->setEnabled(false);
    ui->actionLoad->setEnabled(false);
    batchStop = std::make_shared<std::atomic<bool>>(false);
    auto* thread = new QThread;
    auto* worker = new BlfWorker(runCount, problemFileName(), batchStop, QThread::idealThreadCount());
    batchThread = thread;
    qRegisterMetaType<QVector<parquo_graphics::GraphicsStructP>>(LayoutListTypeName);
    connect(thread, &QThread::started, worker, &BlfWorker::process);
    connect(worker, &BlfWorker::setSolution, this, &ParquoApp::getSolution);
    connect(worker, &BlfWorker::warning, this, &ParquoApp::showBatchWarning);
    connect(worker, &BlfWorker::error, this, &ParquoApp::showStatus);
    connect(worker, &BlfWorker::finished, thread, &QThread::quit);
    connect(worker, &BlfWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &BlfWorker::sendGeneration, this, &ParquoApp::setStatusText);
    startBatch(thread, worker);
}

void ParquoApp::showBatchWarning(const QString& text)
{
    showStatus(statusLabel->text() + QLatin1Char(' ') + text);
}

void ParquoApp::readParameterFile()
{
    const ParameterFile file(DefaultParameterFile);
    ui->populationSize->setText(QString::fromStdString(file.entry(ParameterFile::Section::Registry, PopulationSizeKey)));
    ui->Iterations->setText(QString::number(runCount));
    for (const OperatorEntry& entry : OperatorEntries) {
        (ui.get()->*entry.edit)->setText(
            QString::fromStdString(file.entry(ParameterFile::Section::Permutation, entry.key)));
    }
    const IntegerRead size = [&] {
        const std::string text = file.entry(ParameterFile::Section::Permutation, ProblemSizeKey);
        std::size_t pos = 0;
        return readWholeInteger(text, pos);
    }();
    problemSize = size.status == IntegerRead::Status::Read ? size.value : 0;
    inputPath = file.entry(ParameterFile::Section::Registry, ProblemFileKey);
}

// Why a control holds a value the engine would refuse, naming the control; nothing when
// every value would do.
std::optional<QString> ParquoApp::controlRefusal() const
{
    const QString population = ui->populationSize->text();
    const std::optional<evo::ParamValue> size = evo::valueFromText(evo::ParamKind::UnsignedInt, trimmed(population));
    if (!size || std::get<std::uint32_t>(*size) == 0)
        return QStringLiteral("Veličina populacije mora biti cijeli broj od 1 do 4294967295, upisano je ")
               + quoted(population) + QLatin1Char('.');
    for (const OperatorEntry& entry : OperatorEntries) {
        const QString probability = (ui.get()->*entry.edit)->text();
        if (!evo::valueFromText(evo::ParamKind::Double, trimmed(probability)))
            return QStringLiteral("Vjerojatnost operatora ") + QString::fromLatin1(entry.caption)
                   + QStringLiteral(" mora biti broj s decimalnom točkom (na primjer 0.25), upisano je ")
                   + quoted(probability) + QLatin1Char('.');
    }
    return std::nullopt;
}

// Writes the controls, the problem file `problemPath` and its size into the parameter file.
// False when the file was not written: controls the engine would refuse and a failed write
// are shown in the status bar, and a file that can no longer be read ends the program after
// the error box.
bool ParquoApp::writeParameterFile(const std::string& problemPath, std::int32_t size)
{
    if (const std::optional<QString> refusal = controlRefusal()) {
        showStatus(*refusal);
        return false;
    }
    try {
        ParameterFile file(DefaultParameterFile);
        file.setEntry(ParameterFile::Section::Registry, ProblemFileKey, problemPath);
        file.setEntry(ParameterFile::Section::Registry, PopulationSizeKey, ui->populationSize->text().toStdString());
        file.setEntry(ParameterFile::Section::Permutation, ProblemSizeKey, std::to_string(size));
        for (const OperatorEntry& entry : OperatorEntries) {
            file.setEntry(ParameterFile::Section::Permutation, entry.key,
                          (ui.get()->*entry.edit)->text().toStdString());
        }
        file.write();
        return true;
    } catch (const ParameterWriteError& error) {
        showStatus(QString::fromStdString(error.what()));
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

void ParquoApp::showStartupLayout()
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const SearchRun loading(evalOp, RunSettings{ProgramName, DefaultParameterFile, {}, {}, 1, {}});
    if (!loading.ready()) {
        showStatus(withReason(InitialisationFailed, loading.errors().empty() ? "" : loading.errors().front()));
        return;
    }

    // NOTE: the identity order covers the pieces the engine loaded, not the size the
    // window last read: the parameter file's size may differ from the problem's, and an
    // order naming pieces the problem lacks cannot be laid out.
    std::vector<std::int32_t> order(static_cast<std::size_t>(evalOp->problem().pieceCount));
    std::iota(order.begin(), order.end(), 0);
    holdSolutions(LayoutList({parquo::bottomLeftFill(evalOp, order)}));
    // The figure beside the view is always that of the layout in it.
    showCurrentFitness();
}

// Makes `layouts` the ones browsed, from the first, and draws it; with none, nothing is
// drawn and there is nowhere to step.
void ParquoApp::holdSolutions(LayoutList layouts)
{
    solutions = std::move(layouts);
    currentSolution = 0;
    ui->prevButton->setEnabled(false);
    ui->nextButton->setEnabled(solutions.size() > 1);
    showCurrentLayout();
}

void ParquoApp::showCurrentLayout()
{
    if (solutions.isEmpty())
        view->showLayout(parquo_graphics::GraphicsStruct());
    else
        view->showLayout(*solutions.at(currentSolution));
}

void ParquoApp::showCurrentFitness()
{
    if (solutions.isEmpty())
        ui->fitnessLabel->clear();
    else
        setStatusMessageFromFitness(solutions.at(currentSolution)->fitness);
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
