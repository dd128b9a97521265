/*
 * A dialog where the user enters a strip width, a unit and one table row per piece kind (width,
 * height, quantity), and turns them into problem file text. showProblem fills the form from an
 * existing problem, folding copies of one type and size into a single row with a count, and keeps
 * the cell length and cutting settings so they are saved back unchanged. On Save, accept runs
 * check, which reads every row into ImportedPieces and passes them to problemFileText. A fault is
 * written to the error label and keeps the dialog open; otherwise the text goes to acceptedText.
 * The name and turning columns are shown but not editable.
 */
#include "app/ProblemEditor.h"

#include "evo/core/Param.h"
#include "parquo/files/ProblemImport.h"
#include "parquo/files/TextNumbers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <variant>

namespace parquo {

namespace {

// A text as it stands in a cell, quoted for a message.
QString quoted(const QString& text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// The whole number from 1 to the largest 32-bit one that `text` holds, or nothing.
std::optional<std::int32_t> positiveNumber(const QString& text)
{
    // The text is trimmed first, so surrounding spaces in a cell do not make it fail.
    const std::optional<evo::ParamValue> value =
        evo::valueFromText(evo::ParamKind::UnsignedInt, text.trimmed().toStdString());
    if (!value)
        return std::nullopt;
    const std::uint32_t number = std::get<std::uint32_t>(*value);
    // Zero is refused, and so is anything above the largest int32, so the cast below keeps the
    // value: "3000000000" parses as unsigned but is rejected here.
    if (number < 1 || number > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

// The columns of the table: those entered, then those only shown.
enum Column { Width, Height, Quantity, Name, Turning, ColumnCount };

}  // namespace

ProblemEditor::ProblemEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("problemEditor"));
    setWindowTitle(tr("Dijelovi problema"));
    stripWidth = new QLineEdit(this);
    stripWidth->setObjectName(QStringLiteral("stripWidth"));
    unit = new QLineEdit(this);
    unit->setObjectName(QStringLiteral("unit"));
    unit->setToolTip(tr("Duljina koju predstavlja jedna ćelija, na primjer mm; može ostati prazno."));
    auto* form = new QFormLayout;
    form->addRow(tr("Širina trake (ćelija):"), stripWidth);
    form->addRow(tr("Jedinica:"), unit);

    pieces = new QTableWidget(0, ColumnCount, this);
    pieces->setObjectName(QStringLiteral("pieceTable"));
    pieces->setHorizontalHeaderLabels({tr("Širina"), tr("Visina"), tr("Količina"), tr("Naziv"), tr("Okretanje")});
    pieces->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pieces->setToolTip(tr("Jedan redak za svaku vrstu dijela: širina i visina u ćelijama i broj komada."));

    auto* addButton = new QPushButton(tr("Dodaj redak"), this);
    addButton->setObjectName(QStringLiteral("addRowButton"));
    auto* removeButton = new QPushButton(tr("Ukloni retke"), this);
    removeButton->setObjectName(QStringLiteral("removeRowButton"));
    connect(addButton, &QPushButton::clicked, this, &ProblemEditor::addRow);
    connect(removeButton, &QPushButton::clicked, this, &ProblemEditor::removeRows);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(addButton);
    rowButtons->addWidget(removeButton);
    rowButtons->addStretch();

    errorLabel = new QLabel(this);
    errorLabel->setObjectName(QStringLiteral("errorLabel"));
    errorLabel->setWordWrap(true);
    errorLabel->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Save)->setText(tr("Spremi…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Odustani"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ProblemEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProblemEditor::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pieces, 1);
    layout->addLayout(rowButtons);
    layout->addWidget(errorLabel);
    layout->addWidget(buttons);
    // A new dialog starts with one empty row to type into.
    addRow();
    resize(560, 420);
}

void ProblemEditor::showProblem(const Problem& problem)
{
    stripWidth->setText(QString::number(problem.stripWidth));
    unit->setText(QString::fromStdString(problem.unit));
    cellLength = problem.cellLength;
    // Turning, kerf and margins have no field in this dialog; they are kept here and handed to
    // problemFileText in check so saving does not lose them.
    cutting = {problem.turning, problem.kerf, problem.margins};
    // NOTE: copies of a type follow one another in a problem, but a size may recur under
    // another type; a row stands for one type and size.
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> kinds;
    // Keyed by type, width and height. A kind enters `kinds` the first time it is counted, so rows
    // follow the problem's order: two type-2 pieces of 3×4 and one of 4×3 give two rows, with
    // quantities 2 and 1.
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::int32_t> counts;
    for (const parquo_graphics::Polygon& piece : problem.pieces) {
        const auto kind = std::make_tuple(piece.id, piece.width, piece.height);
        if (counts[kind]++ == 0)
            kinds.push_back(kind);
    }
    pieces->setRowCount(0);
    for (const auto& kind : kinds) {
        const int row = pieces->rowCount();
        const std::int32_t type = std::get<0>(kind);
        // "da" only when the problem allows turning and this type is not among its fixed types.
        const bool turns = problem.turning && problem.fixedTypes.count(type) == 0;
        pieces->insertRow(row);
        // Lengths are shown in the problem's unit through its cell length, the form check reads
        // them back in.
        pieces->setItem(row, Width, new QTableWidgetItem(QString::fromStdString(lengthInUnit(std::get<1>(kind), cellLength))));
        pieces->setItem(row, Height, new QTableWidgetItem(QString::fromStdString(lengthInUnit(std::get<2>(kind), cellLength))));
        pieces->setItem(row, Quantity, new QTableWidgetItem(QString::number(counts[kind])));
        pieces->setItem(row, Name, new QTableWidgetItem(QString::fromStdString(problem.nameOf(type))));
        pieces->setItem(row, Turning, new QTableWidgetItem(turns ? tr("da") : tr("ne")));
        setShownOnly(row);
    }
}

void ProblemEditor::accept()
{
    std::string text;
    // `text` is filled only when check returns no fault.
    if (const std::optional<QString> fault = check(text)) {
        errorLabel->setText(*fault);
        return;
    }
    errorLabel->clear();
    acceptedText = text;
    QDialog::accept();
}

std::optional<QString> ProblemEditor::check(std::string& text) const
{
    const std::optional<std::int32_t> width = positiveNumber(stripWidth->text());
    if (!width)
        return tr("Širina trake mora biti cijeli broj od 1 naviše, upisano je %1.").arg(quoted(stripWidth->text()));
    const QString columns[] = {tr("širina"), tr("visina"), tr("količina")};
    ImportedPieces entered;
    entered.unit = unit->text().trimmed().toStdString();
    // With a cell length of digits 1 and decimals 0, widths and heights are read as whole cell
    // counts, just like quantities. Otherwise cellsOfLength converts them from the unit into
    // cells.
    const bool wholeUnits = cellLength.digits == 1 && cellLength.decimals == 0;
    for (int row = 0; row < pieces->rowCount(); ++row) {
        QString cells[3];
        for (int column = 0; column < 3; ++column) {
            const QTableWidgetItem* item = pieces->item(row, column);
            // A width, height or quantity cell never typed into has no item and reads as empty.
            cells[column] = item ? item->text() : QString();
        }
        // A row with all three entered cells blank is skipped, so a spare empty row does not block
        // saving.
        if (cells[0].trimmed().isEmpty() && cells[1].trimmed().isEmpty() && cells[2].trimmed().isEmpty())
            continue;
        std::int32_t values[3] = {};
        for (int column = 0; column < 3; ++column) {
            if (column != Quantity && !wholeUnits) {
                const std::optional<std::int64_t> length = cellsOfLength(cells[column].trimmed().toStdString(), cellLength);
                // The length must come to at least one cell and still fit an int32.
                if (!length || *length < 1 || *length > std::numeric_limits<std::int32_t>::max())
                    return tr("Redak %1, %2: mora biti duljina od %3 naviše u cijelim ćelijama od %3, upisano je %4.")
                        .arg(row + 1)
                        .arg(columns[column], QString::fromStdString(lengthInUnit(1, cellLength)), quoted(cells[column]));
                values[column] = static_cast<std::int32_t>(*length);
                continue;
            }
            const std::optional<std::int32_t> value = positiveNumber(cells[column]);
            if (!value)
                return tr("Redak %1, %2: mora biti cijeli broj od 1 naviše, upisano je %3.")
                    .arg(row + 1)
                    .arg(columns[column], quoted(cells[column]));
            values[column] = *value;
        }
        // Types are numbered 1, 2, … over the rows kept, so skipped rows leave no gap. The type
        // numbers of a problem shown earlier are not carried over.
        ImportedPieces::PieceType type{static_cast<std::int32_t>(entered.types.size()) + 1, values[0], values[1],
                                       values[2]};
        const QTableWidgetItem* name = pieces->item(row, Name);
        type.name = name ? name->text().toStdString() : std::string();
        const QTableWidgetItem* turns = pieces->item(row, Turning);
        // A new row's Turning text is empty, so it keeps the turning PieceType gives it. Only a
        // row showing "ne" in a problem that allows turning is made fixed.
        if (cutting.turning && turns && turns->text() == tr("ne"))
            type.turns = false;
        entered.types.push_back(std::move(type));
    }
    if (entered.types.empty())
        return tr("Problem nema nijednog dijela: upišite barem jedan redak.");
    try {
        // The cell length is passed on only when it is not the whole-unit one.
        if (!wholeUnits)
            entered.cellLength = cellLength;
        text = problemFileText(entered, *width, "Pieces entered in the Parquo2D window", cutting);
    } catch (const ImportError& error) {
        return tr("Problem nije valjan: %1").arg(QString::fromStdString(error.what()));
    }
    return std::nullopt;
}

void ProblemEditor::addRow()
{
    const int row = pieces->rowCount();
    pieces->insertRow(row);
    // Name and Turning get empty items so that setShownOnly finds an item to set flags on; item()
    // gives null for a cell never set.
    pieces->setItem(row, Name, new QTableWidgetItem);
    pieces->setItem(row, Turning, new QTableWidgetItem);
    setShownOnly(row);
}

// NOTE: the name and the turning of a row come from the problem shown and are saved with it,
// but are not edited here.
void ProblemEditor::setShownOnly(int row)
{
    // Without ItemIsEditable the user can select these cells but not change them.
    for (const int column : {Name, Turning})
        pieces->item(row, column)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void ProblemEditor::removeRows()
{
    // A set merges the rows of several selected cells and keeps them sorted.
    std::set<int> rows;
    for (const QTableWidgetItem* item : pieces->selectedItems())
        rows.insert(item->row());
    // With nothing selected, the current row is removed, if there is one.
    if (rows.empty() && pieces->currentRow() >= 0)
        rows.insert(pieces->currentRow());
    // Rows are removed from the bottom up, so each removal leaves the row numbers still to be
    // removed unchanged.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        pieces->removeRow(*row);
}

}  // namespace parquo
