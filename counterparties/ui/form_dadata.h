#pragma once

#include "counterparties/dadataclient.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QLineEdit;
class QTabWidget;

// One company of the register as the search found it ("Просмотр выписки
// ЕГРЮЛ"), read-only; the payload is the DaDataCompany. It has no buttons
// and closes through its frame (or Esc).
class Form_DaData final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit Form_DaData(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Form_DaData() override;

    QLineEdit *field(const QString &name) const;
    QLabel *infoLabel() const { return m_info; }
    QTabWidget *tabs() const { return m_tabs; }

protected:
    bool setUp() override;

private:
    DaDataCompany m_company;
    QLabel *m_info = nullptr;
    QTabWidget *m_tabs = nullptr;
};
