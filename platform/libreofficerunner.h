#pragma once

#include <atomic>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "platform/result.h"

class QProcess;
class QTemporaryDir;
class QTimer;
struct LibreOfficeRun;

// The file LibreOffice wrote, in a fresh private folder of its own under
// GetTempFolder(); the folder goes when the last holder lets go of it.
class ConvertedFile final
{
public:
    ConvertedFile() = default;
    ConvertedFile(std::shared_ptr<QTemporaryDir> folder, QString path);

    const QString &path() const { return m_path; }
    Result<QByteArray> bytes() const;
    // Copies the file whole over `target` (WholeFile): the old target stays
    // when anything fails. The temporary folder may lie on another disk, so
    // this is a copy, not a rename.
    Result<void> saveAs(const QString &target) const;

private:
    std::shared_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

// What one conversion asks of LibreOffice.
struct Conversion
{
    QString input;     // any path; made absolute before it is passed
    QString filter;    // the --convert-to argument: "xlsx", "xls", "dbf:dBase:76", ...
    QString inFilter;  // the --infilter argument, empty when LibreOffice guesses
    // The blocking convert() stops the conversion when this is set.
    const std::atomic_bool *cancel = nullptr;
};

// Runs `soffice --headless --convert-to` as a program with an argument list
// (never a shell), with a private profile per run, a fresh output folder and
// a time-out. LibreOffice exits 0 when a conversion fails, so a conversion
// has succeeded only when the output file exists and is not empty.
//
// Settings (configuration, group "LibreOffice"):
//   Program        - the program to run; empty means soffice found on PATH;
//   ConvertTimeout - seconds one conversion may take (default 120).
class LibreOfficeRunner final : public QObject
{
    Q_OBJECT

public:
    enum class Failure { None, NotInstalled, NoInput, TimedOut, Failed, Cancelled };

    explicit LibreOfficeRunner(QObject *parent = nullptr);
    ~LibreOfficeRunner() override;

    // The program that would run; empty when LibreOffice is not installed.
    static QString programPath();
    static bool isInstalled() { return !programPath().isEmpty(); }
    static int timeoutSeconds();

    // Converts and waits: for worker threads (never the GUI thread).
    static Result<ConvertedFile> convert(const Conversion &conversion);

    // Starts a conversion and returns at once; finished() follows, also when
    // the conversion could not start. One conversion at a time per object.
    void start(const Conversion &conversion);
    bool isRunning() const;
    // Stops a running conversion; finished() then reports it as failed.
    void cancel();
    const Result<ConvertedFile> &result() const { return m_result; }

    // Which way a conversion's error failed (Failure::None for any other error).
    static Failure failureOf(const Error &error);

signals:
    void finished();

private:
    void complete(Result<ConvertedFile> result);

    std::unique_ptr<LibreOfficeRun> m_run;
    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    bool m_timedOut = false;
    Result<ConvertedFile> m_result;
};
