#pragma once

#include <QDialog>

#include "core/reportexporters.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Добавить отчет в архив ?": the format, the entry's name and remark and a
// view password. "Да" exports the whole report into a temporary file of the
// format and archives it; the file is gone afterwards. It opens
// window-modal over the preview and returns at once; `done` follows when
// the work is over, always with result 0 so the preview stays open.
class AskArchiveReport final : public QDialog
{
    Q_OBJECT

public:
    AskArchiveReport(const ExportRequest &request, ExportDone done, QWidget *parent = nullptr);
    ~AskArchiveReport() override;

    // The exporter "AskArchiveReport".
    static void start(const ExportRequest &request, ExportDone done);

    QRadioButton *formatButton(int value) const;
    int format() const;
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *remarkField() const { return m_remark; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *okButton() const { return m_ok; }

    void accept() override;
    void reject() override;

private:
    ExportRequest m_request;
    ExportDone m_done;
    QButtonGroup *m_formats = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
};

// What "Да" starts: the export of `format` (ArchiveFormats value), then the
// archiving of its file; `done` gets result 0 when all is over. A format
// outside 1 to 9 says so and exports nothing.
void ArchiveReport(const ExportRequest &request, int format, const QString &name, const QString &remark,
                   const QString &password, ExportDone done);
