#pragma once

#include "parquo/files/ProblemImport.h"
#include "parquo/layout/Problem.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <string>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace parquo {

// A problem entered by hand: a table of piece types (width, height and quantity, in cells)
// with the strip width and, optionally, the unit a cell stands for. It also shows the pieces
// of an open problem, grouped by type, to be saved as a new problem: their widths and
// heights in the problem's unit, with its type's name and whether the type may turn, which
// are only shown. "Spremi" checks the table as the problem file reader would read it and
// accepts the dialog only when every value is valid, otherwise it names the row and the
// column at fault and stays open.
class ProblemEditor : public QDialog {
    Q_OBJECT

public:
    explicit ProblemEditor(QWidget* parent = nullptr);

    // Fills the table with the pieces of `problem`, one row per type and size, and its strip
    // width and unit; widths and heights are then read in its unit, in whole cells.
    void showProblem(const Problem& problem);

    // The problem file's text of the accepted table; empty before.
    const std::string& problemText() const { return acceptedText; }

    // Checks the table and accepts when it holds a valid problem.
    void accept() override;

    // Why the table is not a valid problem, naming the row and the column; nothing when it is.
    // On success the problem file's text is `text`.
    std::optional<QString> check(std::string& text) const;

private:
    void addRow();
    void removeRows();
    void setShownOnly(int row);

    QLineEdit* stripWidth = nullptr;
    QLineEdit* unit = nullptr;
    QTableWidget* pieces = nullptr;
    QLabel* errorLabel = nullptr;
    std::string acceptedText;
    // How long a cell of the table's widths and heights is in the unit.
    Problem::CellLength cellLength;
    // How the problem shown is cut (turning, kerf, trims), saved with its pieces.
    CuttingSettings cutting;
};

}  // namespace parquo
