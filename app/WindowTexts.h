#pragma once

#include <QCoreApplication>
#include <QString>

// Texts the window and its batch worker share: the program's name, under which the window
// also runs the engine, and the status texts both show, in the language chosen.
namespace parquo {

constexpr const char* ProgramName = "Parquo 2D";

inline QString initialisationFailedText()
{
    return QCoreApplication::translate("parquo::WindowTexts", "Došlo je do pogreške pri inicijalizaciji algoritma.");
}

}  // namespace parquo
