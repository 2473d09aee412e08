#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/programstartup.h"
#include "platform/daynumber.h"

class TableManagers;

// What the about window shows: the program's components with their
// versions, the tables with their record counts and sizes, and values of
// the system it runs on.
namespace AboutInfo {

struct Component
{
    QString fileName;
    QString name;
    QString version;
    QString description;
    QString copyright;
    QString project;
    QString maker;
    QString trademark;
    QString note;
};

// Qt and each library of the installation with the version it reports, then
// the program's own classes.
QList<Component> components(const InstallationFacts &facts);
// LibreOffice as found by `soffice --version` (waited for at most
// `timeoutMs`); nullopt when it is not installed or does not answer.
std::optional<Component> libreOffice(int timeoutMs = 10000);
// The version in the first line of `soffice --version`.
QString libreOfficeVersion(const QString &output);

struct TableRow
{
    QString name;
    qint32 records = 0;
    qint32 recordLength = 0;
    // records x length / 1024, in thousandths.
    qint64 kilobytesThousandths() const;
};

// The twelve tables in name order. A table that does not open counts 0.
QList<TableRow> tableRows(TableManagers &tables);

// "от  " and the build date in words.
QString buildDateLine(DayNumber buildDate);
// The database file's size: "12.345 MByte".
QString databaseSizeText(qint64 bytes);
// The working date: "05.03.2026 г.".
QString workDateText(DayNumber date);
// The system's product name and its kernel.
QString systemText();
QString userName();

} // namespace AboutInfo
