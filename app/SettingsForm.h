#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace parquo {

// The window's run settings and the engine's parameter file they mirror. The controls show
// the algorithm, the population size, the time limit, the seed, the stop at the lower bound
// and the probabilities of the thirteen crossovers and three mutations as the parameter
// file holds them, and are written back into it. The number of runs is the one last
// started, remembered between starts, unless the file asks the engine for a batch of its
// own ("batch.repeats" above 1): then it is that number, written back there. Entries the file lacks are
// added only for controls the user changed, and a value the engine would refuse is named
// and never written. Beside them the form keeps what explains them: a tooltip for every
// control, the note on the algorithm chosen (which marks the operators it does not use),
// and the sums of the probabilities.
//
// It works on the widgets it is given, so it needs no window around them.
class SettingsForm : public QObject {
    Q_OBJECT

public:
    // The widgets of the form. Each group holds one line edit per operator, named like the
    // form's: "COSA", "DPX", "OBX", "OPX", "OX", "OX2", "PBX", "PMX", "SPX", "ULX", "UPMX",
    // "cyclic", "cyclic2" among the crossovers, "m_ins", "m_inv", "m_toggle" among the
    // mutations.
    struct Controls {
        QComboBox* algorithm = nullptr;
        QLineEdit* populationSize = nullptr;
        QLineEdit* runs = nullptr;
        QLineEdit* timeLimit = nullptr;
        QLineEdit* seed = nullptr;
        QCheckBox* stopAtBound = nullptr;
        QGroupBox* crossovers = nullptr;
        QGroupBox* mutations = nullptr;
        QLabel* crossoverSum = nullptr;
        QLabel* mutationSum = nullptr;
    };

    // The entries of the parameter file that name the problem: its file ("tsp.infile") and
    // the permutation's size, 0 when that is no whole number.
    struct ProblemEntries {
        std::string problemFile;
        std::int32_t size = 0;
    };

    // Takes the widgets of `controls` for the parameter file at `parameterFile`: offers the
    // engine's algorithms, makes every field wide enough for the values it is meant for and
    // shows the texts. Ends the program when a group lacks an operator's line edit.
    SettingsForm(const Controls& controls, std::string parameterFile, QObject* parent = nullptr);

    // Fills the controls from the parameter file and the number of runs from the one last
    // remembered (1 when none is). Throws ParameterFileError when the file cannot be read
    // as an "EVO" document.
    ProblemEntries read();

    // Writes the controls, the problem file `problemFile` and the size `size` into the
    // parameter file, unless a control holds a value the engine would refuse: then answers
    // why, naming the control, and touches no file. Throws ParameterWriteError when the
    // file cannot be written, ParameterFileError when it can no longer be read.
    std::optional<QString> write(const std::string& problemFile, std::int32_t size);

    // The number of runs the runs control asks for, a whole number from 0 to MaxRuns;
    // nothing when it asks for none such, and runsRefusal() says why.
    std::optional<std::int32_t> runsAsked() const;
    QString runsRefusal() const;

    // Remembers `runs` as the number of runs shown at the next start.
    void rememberRuns(std::int32_t runs);

    // Shows the tooltips, the algorithm's note and the sums in the language chosen.
    void retranslate();

private slots:
    // Marks the operator groups the chosen algorithm does not use.
    void algorithmChosen();

    // Shows the sums of the operator probabilities.
    void showOperatorSums();

private:
    std::optional<QString> refusal() const;

    Controls widgets;
    // The operators' line edits, in the order of the operators' table.
    std::vector<QLineEdit*> operatorEdits;
    std::string path;
    // What the parameter file held for the controls whose entries it may lack; an entry it
    // lacks is written only when its control changed.
    // The elements of the algorithms the file named, with their settings, by name.
    std::map<std::string, std::string> keptAlgorithms;
    std::string fileAlgorithm;
    QString readTimeLimit;
    QString readSeed;
    bool readStopAtBound = false;
};

}  // namespace parquo
