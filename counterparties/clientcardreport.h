#pragma once

#include "core/reportengine.h"
#include "counterparties/clientsrecordsource.h"
#include "platform/reportfonts.h"

// "Карточка контрагента": the requisites of one counterparty on one portrait
// page, titled "Карточка предприятия" for an own firm.
class ClientCardReport final : public ReportEngine
{
    Q_OBJECT

public:
    ClientCardReport(Table<Clients> *clients, qint32 number, QObject *parent = nullptr);

    static QString dialogTitle();
    static QString cardTitle(const Clients &client);

protected:
    Step printRecord() override;

private:
    ReportFont font(double pointSize, bool bold = false) const;
    // A caption and its value side by side; the value wraps.
    void printField(const QString &caption, const QString &value, const QString &extra = {});

    ClientsRecordSource m_source;
};
