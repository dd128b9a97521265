#pragma once

#include <QString>
#include <QStringList>

// The languages of the window: its own texts are Croatian ("hr"); an English translation
// ("en"), made by Qt Linguist's lrelease from app/translations/parquo2d_en.ts at build time,
// is built into the program.
namespace parquo {

// The codes of the languages the window can show, its own first.
QStringList windowLanguages();

// Shows the window's texts in the language `code` from now on, replacing the translation
// shown before, and remembers the choice for the next start. False, changing nothing, for a
// code that is not one of windowLanguages().
bool useLanguage(const QString& code);

// The language the window shows now.
QString currentLanguage();

// The language chosen last time, or the window's own when none was.
QString rememberedLanguage();

}  // namespace parquo
