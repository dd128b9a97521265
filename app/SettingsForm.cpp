/*
 * Binds the window's settings controls to the engine's parameter file at `path`. read fills the
 * line edits, the algorithm combo box and the check box from the file's Registry and Permutation
 * entries and remembers the texts it read. write first checks every control with refusal, then
 * writes the values back, adding an entry the file lacks only when its control differs from what
 * was read. Each operator probability key is tied to a line edit found by object name, and index k
 * means the same operator in OperatorEntries and in operatorEdits throughout. The run count is
 * also kept across sessions in QSettings, and the constructor calls retranslate to set the first
 * tooltips and sums.
 */
#include "app/SettingsForm.h"

#include "app/AlgorithmChoice.h"
#include "app/ParameterFile.h"
#include "evo/core/FormatReal.h"
#include "evo/core/Param.h"
#include "parquo/files/TextNumbers.h"
#include "parquo/search/SearchRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <cmath>
#include <utility>
#include <variant>

namespace parquo {

namespace {

// Keys of the parameter file's entries. The problem size is read and written in the Permutation
// section; all the others are in the Registry section.
const char* const ProblemFileKey = "tsp.infile";
const char* const PopulationSizeKey = "population.size";
const char* const ProblemSizeKey = "size";
const char* const TimeLimitKey = "term.seconds";
const char* const SeedKey = "randomizer.seed";
const char* const BoundKey = "term.bound";
const char* const RepeatsKey = "batch.repeats";

// Kept in QSettings, outside the parameter file, so the window remembers the run count even for
// files that name none.
const char* const RunsSetting = "batch/runs";

// The operator probabilities in the order they are read and written, each with the object
// name of the line edit that shows it, the caption beside it, whether it is a crossover,
// and what it does.
struct OperatorEntry {
    const char* key;
    const char* objectName;
    const char* caption;
    bool crossover;
    const char* description;
};

// The order matters: the constructor pushes one line edit per entry in this order, and read,
// write, retranslate and showOperatorSums index both by the same k. The descriptions are only
// marked for translation here; tr translates them when retranslate runs.
const OperatorEntry OperatorEntries[] = {
    {"crx.COSA", "COSA", "COSA", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje kooperativnog simuliranog kaljenja (Wendt i Koenig 1997): "
                                               "dio prvog roditelja obrne se tako da susjedi budu kao u drugom.")},
    {"crx.DPX", "DPX", "DPX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje koje čuva udaljenost (Freisleben i Merz 1996): mjesta na "
                                               "kojima se roditelji slažu ostaju, ostali se dijelovi izmiješaju.")},
    {"crx.OBX", "OBX", "OBX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje po redoslijedu (Syswerda 1991): drugi roditelj, s "
                                               "nasumično odabranim dijelovima poredanima kao u prvom.")},
    {"crx.OPX", "OPX", "OPX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje redoslijeda s jednom točkom: prvi roditelj do reza, ostali "
                                               "dijelovi redom kojim stoje u drugom.")},
    {"crx.OX", "OX", "OX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje redoslijeda (Davis 1985): odsječak prvog roditelja, ostali "
                                               "dijelovi redom drugog, nastavljajući iza odsječka.")},
    {"crx.OX2", "OX2", "OX2", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje redoslijeda bez omatanja: odsječak prvog roditelja, ostali "
                                               "dijelovi slijeva redom drugog.")},
    {"crx.PBX", "PBX", "PBX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje po položajima (Syswerda 1991): svako mjesto od prvog "
                                               "roditelja s vjerojatnošću 1/2, ostali dijelovi redom drugog.")},
    {"crx.PMX", "PMX", "PMX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Djelomično preslikano križanje (Goldberg i Lingle 1985): odsječak "
                                               "prvog roditelja, ostalo iz drugog preko preslikavanja odsječka.")},
    {"crx.SPX", "SPX", "SPX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Križanje zamjenom: ista dva dijela zamijene se u kopiji svakog "
                                               "roditelja i ostaje bolja kopija (dvije evaluacije).")},
    {"crx.ULX", "ULX", "ULX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Jednoliko slično križanje (Tate i Smith 1995): mjesta na kojima se "
                                               "roditelji slažu ostaju, ostala od nasumičnog roditelja.")},
    {"crx.UPMX", "UPMX", "UPMX", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Jednoliko djelomično preslikano križanje (Cicirello i Smith 2000): "
                                               "trećina mjesta prvog roditelja uskladi se s drugim zamjenama.")},
    {"crx.cyclic", "cyclic", "cyclic", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Ciklično križanje (Oliver, Smith i Holland 1987): ciklusi položaja "
                                               "naizmjence od jednog i drugog roditelja.")},
    {"crx.cyclic2", "cyclic2", "cyclic2", true,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Ciklično križanje s jednim ciklusom: jedan ciklus od prvog "
                                               "roditelja, sve ostalo od drugog.")},
    {"mut.ins", "m_ins", "insert", false,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Premještanje: dio s nasumičnog mjesta premjesti se iza ranijeg "
                                               "nasumičnog mjesta.")},
    {"mut.inv", "m_inv", "invert", false,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Obrtanje: nasumični odsječak redoslijeda obrne se.")},
    {"mut.toggle", "m_toggle", "toggle", false,
     QT_TRANSLATE_NOOP("parquo::SettingsForm", "Zamjena: dijelovi na dva nasumična mjesta zamijene se.")},
};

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
    // The text is trimmed and parsed as an unsigned number, and values above MaxRuns are refused.
    // For example, " 12 " gives 12.
    const std::optional<evo::ParamValue> value = evo::valueFromText(evo::ParamKind::UnsignedInt, trimmed(text));
    if (!value || std::get<std::uint32_t>(*value) > MaxRuns)
        return std::nullopt;
    return static_cast<std::int32_t>(std::get<std::uint32_t>(*value));
}

}  // namespace

SettingsForm::SettingsForm(const Controls& controls, std::string parameterFile, QObject* parent)
    : QObject(parent), widgets(controls), path(std::move(parameterFile))
{
    // Each entry's group is chosen by its crossover flag. A group without a line edit of the
    // entry's object name aborts the program, because every later index relies on operatorEdits
    // matching the table entry for entry.
    for (const OperatorEntry& entry : OperatorEntries) {
        QGroupBox* group = entry.crossover ? widgets.crossovers : widgets.mutations;
        auto* edit = group->findChild<QLineEdit*>(QLatin1String(entry.objectName));
        if (!edit)
            qFatal("the operators' group %s has no line edit %s", qPrintable(group->objectName()), entry.objectName);
        operatorEdits.push_back(edit);
    }
    for (const AlgorithmChoice& choice : AlgorithmChoices)
        widgets.algorithm->addItem(QString::fromLatin1(choice.name));

    // Every value shows whole: a field is at least as wide as the longest value it is meant for.
    const auto fitFor = [](QLineEdit* edit, const QString& sample) {
        // Each field gets the sample's pixel width plus a fixed 14 pixels. "4294967295" is the
        // largest 32-bit unsigned value, and "0.12345" is the sample for a probability.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(sample) + 14);
    };
    for (QLineEdit* edit : {widgets.populationSize, widgets.runs, widgets.timeLimit, widgets.seed})
        fitFor(edit, QStringLiteral("4294967295"));
    for (QLineEdit* edit : operatorEdits)
        fitFor(edit, QStringLiteral("0.12345"));

    // qOverload picks the int signal of the overloaded currentIndexChanged.
    connect(widgets.algorithm, qOverload<int>(&QComboBox::currentIndexChanged), this, &SettingsForm::algorithmChosen);
    for (QLineEdit* edit : operatorEdits)
        connect(edit, &QLineEdit::textChanged, this, &SettingsForm::showOperatorSums);
    // Besides setting tooltips, retranslate runs algorithmChosen and showOperatorSums, so the
    // groups and sum labels start out right.
    retranslate();
}

SettingsForm::ProblemEntries SettingsForm::read()
{
    const ParameterFile file(path);
    widgets.populationSize->setText(
        QString::fromStdString(file.entry(ParameterFile::Section::Registry, PopulationSizeKey)));
    // Precedence, lowest to highest: 1, then the remembered count, then a file batch above 1. For
    // example, remembered 8 with batch.repeats 4 gives 4, while batch.repeats 1 gives 8.
    std::int32_t runs = 1;
    const QVariant rememberedRuns = QSettings().value(QLatin1String(RunsSetting));
    if (const std::optional<std::int32_t> remembered = runsAskedFor(rememberedRuns.toString()))
        runs = *remembered;
    // A file that asks the engine for a batch of its own makes that many runs.
    const std::optional<std::int32_t> repeats =
        runsAskedFor(QString::fromStdString(file.entry(ParameterFile::Section::Registry, RepeatsKey)));
    if (repeats && *repeats > 1)
        runs = *repeats;
    widgets.runs->setText(QString::number(runs));
    for (std::size_t k = 0; k < operatorEdits.size(); ++k) {
        operatorEdits[k]->setText(
            QString::fromStdString(file.entry(ParameterFile::Section::Permutation, OperatorEntries[k].key)));
    }
    ProblemEntries problem;
    // The size is read as a whole integer from the start of the entry; any other outcome of the
    // read gives 0.
    const IntegerRead size = [&] {
        const std::string text = file.entry(ParameterFile::Section::Permutation, ProblemSizeKey);
        std::size_t pos = 0;
        return readWholeInteger(text, pos);
    }();
    problem.size = size.status == IntegerRead::Status::Read ? size.value : 0;
    problem.problemFile = file.entry(ParameterFile::Section::Registry, ProblemFileKey);

    // The file's algorithm element is kept under its name, so choosing another algorithm and
    // coming back restores its settings.
    fileAlgorithm = file.algorithm();
    if (!fileAlgorithm.empty())
        keptAlgorithms[fileAlgorithm] = file.algorithmElement();
    // A file without an algorithm shows the default. A name the combo box lacks is added, so it
    // can be shown and written back unchanged.
    const QString algorithm = QString::fromStdString(fileAlgorithm.empty() ? DefaultAlgorithmName : fileAlgorithm);
    // Qt::MatchFixedString matches without regard to case.
    int index = widgets.algorithm->findText(algorithm, Qt::MatchFixedString);
    if (index < 0) {
        widgets.algorithm->addItem(algorithm);
        index = widgets.algorithm->count() - 1;
    }
    widgets.algorithm->setCurrentIndex(index);
    // A missing entry reads as "0": no time limit, a new seed per run, and no stop at the bound.
    const auto entryOr = [&](const char* key, const char* otherwise) {
        return file.hasEntry(ParameterFile::Section::Registry, key)
                   ? QString::fromStdString(file.entry(ParameterFile::Section::Registry, key))
                   : QString::fromLatin1(otherwise);
    };
    readTimeLimit = entryOr(TimeLimitKey, "0");
    readSeed = entryOr(SeedKey, "0");
    const std::optional<evo::ParamValue> bound =
        evo::valueFromText(evo::ParamKind::UnsignedInt, trimmed(entryOr(BoundKey, "0")));
    // The box is checked only when term.bound parses to a nonzero number; an unparsable entry
    // leaves it unchecked.
    readStopAtBound = bound && std::get<std::uint32_t>(*bound) != 0;
    widgets.timeLimit->setText(readTimeLimit);
    widgets.seed->setText(readSeed);
    widgets.stopAtBound->setChecked(readStopAtBound);
    return problem;
}

std::optional<QString> SettingsForm::write(const std::string& problemFile, std::int32_t size)
{
    // Nothing is written while any control is refused. This also guarantees that the time limit
    // below parses.
    if (std::optional<QString> why = refusal())
        return why;
    ParameterFile file(path);
    const std::string algorithm = widgets.algorithm->currentText().toStdString();
    // NOTE: a file that names no algorithm runs the default; it names one once another is chosen.
    // NOTE: the settings of an algorithm chosen away are kept, so that choosing it again
    // brings them back.
    if (!fileAlgorithm.empty() || algorithm != DefaultAlgorithmName) {
        // Before the file's algorithm is replaced, its current element is kept under its name.
        if (file.algorithm() != algorithm && !file.algorithm().empty())
            keptAlgorithms[file.algorithm()] = file.algorithmElement();
        const auto kept = keptAlgorithms.find(algorithm);
        // An algorithm with nothing kept is written with an empty element.
        file.setAlgorithm(algorithm, kept == keptAlgorithms.end() ? std::string() : kept->second);
    }
    file.setEntry(ParameterFile::Section::Registry, ProblemFileKey, problemFile);
    file.setEntry(ParameterFile::Section::Registry, PopulationSizeKey, widgets.populationSize->text().toStdString());
    // An entry the file lacks is added only when its control was changed.
    const auto mirror = [&](const char* key, const QString& text, const QString& read) {
        // For example, when the file lacked randomizer.seed (so "0" was read) and the field still
        // says "0", nothing is added; "7" adds the entry.
        if (file.hasEntry(ParameterFile::Section::Registry, key) || text.trimmed() != read.trimmed())
            file.addEntry(ParameterFile::Section::Registry, key, trimmed(text));
    };
    // NOTE: the engine ends a run at once on "term.seconds" 0; a run without a time limit
    // is one without the entry.
    const std::optional<evo::ParamValue> seconds =
        evo::valueFromText(evo::ParamKind::Double, trimmed(widgets.timeLimit->text()));
    // The value is known to parse because refusal passed.
    if (std::get<double>(*seconds) == 0.0)
        file.removeEntry(ParameterFile::Section::Registry, TimeLimitKey);
    else
        mirror(TimeLimitKey, widgets.timeLimit->text(), readTimeLimit);
    mirror(SeedKey, widgets.seed->text(), readSeed);
    const auto boundText = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The check box is compared as "1" or "0" with its state when read, so an untouched box adds
    // no term.bound to a file that lacked it.
    mirror(BoundKey, boundText(widgets.stopAtBound->isChecked()), boundText(readStopAtBound));
    // NOTE: the engine makes the batch a file asks for itself, so such a file asks for the
    // runs the window shows. A file whose "batch.repeats" asks for no batch (1 or 0) keeps
    // it: its runs are the window's own, made at once on every core.
    const std::optional<std::int32_t> fileRepeats =
        runsAskedFor(QString::fromStdString(file.entry(ParameterFile::Section::Registry, RepeatsKey)));
    // For example, a file with batch.repeats 4 and a window asking for 10 runs gets 10. The entry
    // is left alone when the file asks for no batch, when it lacks the entry, or when the runs
    // field does not parse, which refusal does not check.
    if (const std::optional<std::int32_t> asked = runsAsked(); asked && fileRepeats && *fileRepeats > 1)
        file.setEntry(ParameterFile::Section::Registry, RepeatsKey, std::to_string(*asked));
    file.setEntry(ParameterFile::Section::Permutation, ProblemSizeKey, std::to_string(size));
    for (std::size_t k = 0; k < operatorEdits.size(); ++k)
        file.setEntry(ParameterFile::Section::Permutation, OperatorEntries[k].key,
                      operatorEdits[k]->text().toStdString());
    file.write();
    // After the write the file names its algorithm, so the next write takes the branch above even
    // for the default.
    fileAlgorithm = file.algorithm();
    return std::nullopt;
}

std::optional<std::int32_t> SettingsForm::runsAsked() const
{
    return runsAskedFor(widgets.runs->text());
}

QString SettingsForm::runsRefusal() const
{
    // %1 is the largest run count allowed, and %2 is the field's text in quotes.
    return tr("Broj iteracija mora biti cijeli broj od 0 do %1, upisano je %2.")
        .arg(MaxRuns)
        .arg(quoted(widgets.runs->text()));
}

void SettingsForm::rememberRuns(std::int32_t runs)
{
    // read takes this value back as the default run count.
    QSettings().setValue(QLatin1String(RunsSetting), runs);
}

void SettingsForm::retranslate()
{
    for (std::size_t k = 0; k < operatorEdits.size(); ++k)
        operatorEdits[k]->setToolTip(tr(OperatorEntries[k].description));
    // Only items matching a known choice get a tooltip; a name added by read for an unknown
    // algorithm gets none.
    for (int index = 0; index < widgets.algorithm->count(); ++index) {
        for (const AlgorithmChoice& choice : AlgorithmChoices) {
            if (widgets.algorithm->itemText(index) == QLatin1String(choice.name))
                widgets.algorithm->setItemData(index, choice.shownDescription(), Qt::ToolTipRole);
        }
    }
    widgets.populationSize->setToolTip(tr("Broj jedinki u populaciji (population.size)."));
    widgets.runs->setToolTip(tr("Broj nezavisnih pokretanja algoritma; svako daje jedan redak izlazne datoteke. "
                                "Izvode se istodobno na svim jezgrama računala."));
    widgets.timeLimit->setToolTip(tr("Najdulje trajanje jedne iteracije u sekundama, s decimalnom točkom "
                                     "(term.seconds); 0 znači bez ograničenja."));
    widgets.seed->setToolTip(tr("Početni broj generatora slučajnih brojeva (randomizer.seed): iteracija k koristi "
                                "sjeme + k − 1, pa se može ponoviti; 0 daje svakoj iteraciji novo sjeme."));
    widgets.stopAtBound->setToolTip(tr("Iteracija staje čim dokaže da je raspored optimalan: kad dosegne donju "
                                       "granicu visine, niže se ne može, kad isproba sve redoslijede dijelova ili kad "
                                       "egzaktna pretraga nađe raspored bez gubitka (term.bound)."));
    // The algorithm's tooltip and the sum labels hold translated texts, so they are rebuilt too.
    algorithmChosen();
    showOperatorSums();
}

void SettingsForm::algorithmChosen()
{
    const QString name = widgets.algorithm->currentText();
    const AlgorithmChoice* chosen = nullptr;
    for (const AlgorithmChoice& choice : AlgorithmChoices) {
        if (name == QLatin1String(choice.name))
            chosen = &choice;
    }
    widgets.algorithm->setToolTip(chosen ? chosen->shownDescription()
                                         : tr("Algoritam %1 nije poznat ovom prozoru; pokreće ga pogon ako ga "
                                              "poznaje.")
                                               .arg(name));
    // For an algorithm it does not know, the window cannot tell which operators are used, so both
    // groups stay enabled.
    const bool crossover = !chosen || chosen->usesCrossover;
    const bool mutation = !chosen || chosen->usesMutation;
    const QString ignored = tr("Algoritam %1 ne koristi ove operatore; njihove se vjerojatnosti ipak spremaju u "
                               "datoteku s parametrima.")
                                .arg(name);
    const QString sumNote = tr("Vjerojatnosti kojima se bira operator; zbroj bi trebao biti 1.");
    widgets.crossovers->setEnabled(crossover);
    widgets.crossovers->setToolTip(crossover ? sumNote : ignored);
    widgets.mutations->setEnabled(mutation);
    widgets.mutations->setToolTip(mutation ? sumNote : ignored);
}

void SettingsForm::showOperatorSums()
{
    // One entry that does not parse makes the whole group's sum unknown, and its label then shows
    // a dash.
    const auto sumOf = [&](bool crossover) -> std::optional<double> {
        double sum = 0.0;
        for (std::size_t k = 0; k < operatorEdits.size(); ++k) {
            if (OperatorEntries[k].crossover != crossover)
                continue;
            const std::optional<evo::ParamValue> value =
                evo::valueFromText(evo::ParamKind::Double, trimmed(operatorEdits[k]->text()));
            if (!value)
                return std::nullopt;
            sum += std::get<double>(*value);
        }
        return sum;
    };
    const auto show = [&](QLabel* label, std::optional<double> sum) {
        if (!sum) {
            label->setText(tr("Zbroj: —"));
            label->setStyleSheet(QString());
            return;
        }
        // The tolerance absorbs floating-point rounding; for example, 0.1 + 0.2 + 0.7 does not add
        // up to exactly 1.0 in double arithmetic but still counts as 1.
        const bool one = std::fabs(*sum - 1.0) < 1e-9;
        const QString text = QString::fromStdString(evo::formatReal(*sum));
        label->setText(one ? tr("Zbroj: %1").arg(text) : tr("Zbroj: %1 (treba biti 1)").arg(text));
        // A sum other than 1 is shown in red; a sum of 1 clears the colour again.
        label->setStyleSheet(one ? QString() : QStringLiteral("color: #b00000"));
    };
    show(widgets.crossoverSum, sumOf(true));
    show(widgets.mutationSum, sumOf(false));
}

// Why a control holds a value the engine would refuse, naming the control; nothing when
// every value would do.
std::optional<QString> SettingsForm::refusal() const
{
    // The controls are checked in this order and only the first refusal is reported. A population
    // of 0 is refused.
    const QString population = widgets.populationSize->text();
    const std::optional<evo::ParamValue> size = evo::valueFromText(evo::ParamKind::UnsignedInt, trimmed(population));
    if (!size || std::get<std::uint32_t>(*size) == 0)
        return tr("Veličina populacije mora biti cijeli broj od 1 do 4294967295, upisano je %1.")
            .arg(quoted(population));
    const QString time = widgets.timeLimit->text();
    const std::optional<evo::ParamValue> seconds = evo::valueFromText(evo::ParamKind::Double, trimmed(time));
    // Negative times are refused; 0 passes and means no limit.
    if (!seconds || std::get<double>(*seconds) < 0.0)
        return tr("Vremensko ograničenje mora biti broj sekundi od 0 naviše s decimalnom točkom (0: bez ograničenja), "
                  "upisano je %1.")
            .arg(quoted(time));
    const QString seed = widgets.seed->text();
    // Any unsigned seed passes, including 0.
    if (!evo::valueFromText(evo::ParamKind::UnsignedInt, trimmed(seed)))
        return tr("Sjeme mora biti cijeli broj od 0 do 4294967295 (0: novo sjeme za svaku iteraciju), upisano je %1.")
            .arg(quoted(seed));
    for (std::size_t k = 0; k < operatorEdits.size(); ++k) {
        const QString probability = operatorEdits[k]->text();
        // The probabilities only have to parse here; a group whose sum is not 1 is still accepted
        // and only marked in red.
        if (!evo::valueFromText(evo::ParamKind::Double, trimmed(probability)))
            return tr("Vjerojatnost operatora %1 mora biti broj s decimalnom točkom (na primjer 0.25), upisano je %2.")
                .arg(QString::fromLatin1(OperatorEntries[k].caption), quoted(probability));
    }
    return std::nullopt;
}

}  // namespace parquo
