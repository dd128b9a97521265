#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder with config/, input/ and output/, the working folder for as
// long as it lives, since the window finds its parameter file and problems relative to
// the working folder; and nothing remembered from an earlier window (the tests' settings
// live in a temporary folder of their own).
class WorkingFolder {
public:
    WorkingFolder()
        : previous(QDir::currentPath())
    {
        QDir root(folder.path());
        root.mkpath(QStringLiteral("config"));
        root.mkpath(QStringLiteral("input"));
        root.mkpath(QStringLiteral("output"));
        QDir::setCurrent(folder.path());
        QSettings().clear();
    }

    ~WorkingFolder() { QDir::setCurrent(previous); }

    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // Writes `content` to `relativePath`, replacing the file.
    static void write(const QString& relativePath, const QByteArray& content)
    {
        QFile file(relativePath);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }

    // The bytes of `relativePath`; empty when it cannot be read.
    static QByteArray read(const QString& relativePath)
    {
        QFile file(relativePath);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    QTemporaryDir folder;
    QString previous;
};
