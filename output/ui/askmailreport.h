#pragma once

#include <memory>

#include <QDialog>

#include "core/reportexporters.h"
#include "output/mailreport.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTemporaryDir;

// "Отправить отчет по e-mail ?": the previewed report as an attachment in
// one of twelve formats. It opens window-modal over the preview; "Да" makes
// the attachment in a folder of its own, sends, removes the folder, and
// closes after a successful send (the remembered values are stored then);
// a failure keeps the dialog and its entries for another attempt.
class AskMailReport final : public QDialog
{
    Q_OBJECT

public:
    AskMailReport(const ExportRequest &request, ExportDone done, QWidget *parent = nullptr);
    ~AskMailReport() override;

    // The exporter "AskMailReport".
    static void start(const ExportRequest &request, ExportDone done);

    MailReportModel &model() { return m_model; }
    QLineEdit *fromField() const { return m_from; }
    QLineEdit *toField() const { return m_to; }
    QLineEdit *copyField() const { return m_copy; }
    QLineEdit *subjectField() const { return m_subject; }
    QPlainTextEdit *textField() const { return m_text; }
    QCheckBox *embedBox() const { return m_embed; }
    QCheckBox *receiptBox() const { return m_receipt; }
    QCheckBox *dateBox() const { return m_date; }
    QLabel *sheetsLabel() const { return m_sheets; }
    QRadioButton *formatButton(int value) const;
    QList<QPushButton *> pickButtons() const { return m_picks; }
    // True while an attachment is made or the message is sent.
    bool busy() const { return m_busy; }

    void accept() override;
    void reject() override;

private:
    void takeFields();
    void showEmbed();
    void makeAttachments();
    void send(const QStringList &files);
    void endAttempt();

    MailReportModel m_model;
    ExportRequest m_request;
    ExportDone m_done;
    std::shared_ptr<QTemporaryDir> m_folder;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_copy = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QCheckBox *m_receipt = nullptr;
    QCheckBox *m_date = nullptr;
    QCheckBox *m_embed = nullptr;
    QLabel *m_sheets = nullptr;
    QButtonGroup *m_formats = nullptr;
    QList<QPushButton *> m_picks;
    bool m_busy = false;
};
