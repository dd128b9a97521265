#pragma once

#include "evo/core/Services.h"
#include "evo/ordersearch/BeamSearch.h"
#include "evo/ordersearch/OrderSearch.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/layout/Problem.h"
#include "parquo/search/ParquoEvalOp.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// Texts the window and its batch worker share: the program's name, under which the window
// also runs the engine, the status texts both show, in the language chosen, and figures as
// the window writes them.
namespace parquo {

constexpr const char* ProgramName = "Parquo 2D";

inline QString initialisationFailedText()
{
    return QCoreApplication::translate("parquo::WindowTexts", "Došlo je do pogreške pri inicijalizaciji algoritma.");
}

// How a run that stopped for `stopReason` (RunReport::stopReason) proved its layout
// optimal, in the language chosen; empty when it did not.
inline QString optimalityText(const std::string& stopReason)
{
    const std::string prefix = evo::Services::OptimalPrefix;
    if (stopReason.rfind(prefix, 0) != 0)
        return {};
    const std::string proof = stopReason.substr(prefix.size());
    const char* const context = "parquo::WindowTexts";
    if (proof == ParquoEvalOp::BoundReason)
        return QCoreApplication::translate(context, "Raspored je optimalan: visok je koliko donja granica.");
    if (proof == evo::Permutation::OrderSearch::EveryOrderTried)
        return QCoreApplication::translate(context, "Raspored je optimalan: isprobani su svi redoslijedi dijelova.");
    if (proof == evo::Permutation::BeamSearch::ExactSearchClosed)
        return QCoreApplication::translate(context,
                                           "Raspored je optimalan: egzaktna pretraga našla je raspored bez gubitka.");
    return QCoreApplication::translate(context, "Raspored je optimalan.");
}

// A gap as the window shows it: percent with two decimals, a figure halfway between two
// texts rounded away from zero as Qt rounds numbers ("3.13%"), or "—" without a bound.
inline QString shownGap(std::optional<double> gap)
{
    return QString::fromStdString(gapText(gap, HalfwayRounding::AwayFromZero, "—"));
}

// The name of the bound `kind` as the window shows it.
inline QString shownBoundName(BoundKind kind)
{
    switch (kind) {
    case BoundKind::Area:
        return QCoreApplication::translate("parquo::WindowTexts", "površina");
    case BoundKind::TallestPiece:
        return QCoreApplication::translate("parquo::WindowTexts", "najviši dio");
    case BoundKind::WidthHalf:
        return QCoreApplication::translate("parquo::WindowTexts", "pola širine trake (Martello, Monaci i Vigo)");
    case BoundKind::WidthFunctions:
        return QCoreApplication::translate("parquo::WindowTexts", "dualno dopustive funkcije (Fekete i Schepers)");
    case BoundKind::EvenCountFunctions:
        return QCoreApplication::translate("parquo::WindowTexts",
                                           "dualno dopustive funkcije (Carlier, Clautiaux i Moukrim)");
    case BoundKind::HeightFunctions:
        return QCoreApplication::translate("parquo::WindowTexts",
                                           "dualno dopustive funkcije na visinama (Fekete i Schepers)");
    }
    return QString();
}

// `cells` as the window shows a length of `problem`: in its unit, with the unit's name after
// it when it has one ("139.5 mm"); whole cells without a problem.
inline QString shownLength(std::int64_t cells, const Problem* problem)
{
    return QString::fromStdString(problem ? lengthText(cells, *problem) : std::to_string(cells));
}

// `cells` in the unit of `problem` without the unit's name ("139.5"); whole cells without a
// problem.
inline QString shownLengthValue(std::int64_t cells, const Problem* problem)
{
    return QString::fromStdString(lengthInUnit(cells, problem ? problem->cellLength : Problem::CellLength()));
}

}  // namespace parquo
