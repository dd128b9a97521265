#pragma once

#include "parquo/layout/LowerBound.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// Texts the window and its batch worker share: the program's name, under which the window
// also runs the engine, the status texts both show, in the language chosen, and figures as
// the window writes them.
namespace parquo {

constexpr const char* ProgramName = "Parquo 2D";

inline QString initialisationFailedText()
{
    return QCoreApplication::translate("parquo::WindowTexts", "Došlo je do pogreške pri inicijalizaciji algoritma.");
}

// A gap as the window shows it: percent with two decimals, a figure halfway between two
// texts rounded away from zero as Qt rounds numbers ("3.13%"), or "—" without a bound.
inline QString shownGap(std::optional<double> gap)
{
    return QString::fromStdString(gapText(gap, HalfwayRounding::AwayFromZero, "—"));
}

}  // namespace parquo
