/*
 * Keeps the window's language. At most one QTranslator is installed at a time, held in a
 * function-local guarded pointer, and the code last applied sits beside it. useLanguage removes
 * and deletes the earlier translator before loading the next one, and stores the code in
 * QSettings. rememberedLanguage reads that stored code back for the next start.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

// The resource with the compiled translations lives in this library; a static library must
// name it for the linker to keep it.
static void loadTranslationResource()
{
    Q_INIT_RESOURCE(translations);
}

namespace parquo {

namespace {

const QString OwnLanguage = QStringLiteral("hr");
const char* const LanguageKey = "language";

QPointer<QTranslator>& installedTranslator()
{
    // QPointer turns null if the translator is deleted elsewhere, for instance with its parent,
    // the application, so the check in useLanguage never touches a freed object.
    static QPointer<QTranslator> translator;
    return translator;
}

QString& shownLanguage()
{
    static QString language = OwnLanguage;
    return language;
}

}  // namespace

QStringList windowLanguages()
{
    return {OwnLanguage, QStringLiteral("en")};
}

bool useLanguage(const QString& code)
{
    if (!windowLanguages().contains(code))
        return false;
    // The .qm files are read from the resource path, so the resource is registered before any
    // load.
    loadTranslationResource();
    QPointer<QTranslator>& translator = installedTranslator();
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // The own language needs no translator: the texts in the code are shown as written.
    if (code != OwnLanguage) {
        translator = new QTranslator(QCoreApplication::instance());
        // The name is built from the code: "en" gives ":/translations/parquo2d_en.qm".
        if (!translator->load(QStringLiteral(":/translations/parquo2d_") + code + QStringLiteral(".qm")))
            return false;
        QCoreApplication::installTranslator(translator);
    }
    // The code is shown and stored only after a successful load.
    shownLanguage() = code;
    QSettings().setValue(QLatin1String(LanguageKey), code);
    return true;
}

QString currentLanguage()
{
    return shownLanguage();
}

QString rememberedLanguage()
{
    const QString remembered = QSettings().value(QLatin1String(LanguageKey), OwnLanguage).toString();
    // A stored code that is not offered, such as one edited into the settings by hand, falls back
    // to the own language.
    return windowLanguages().contains(remembered) ? remembered : OwnLanguage;
}

}  // namespace parquo
