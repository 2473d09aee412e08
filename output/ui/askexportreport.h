#pragma once

#include <memory>

#include <QDialog>

#include "core/reportexporters.h"
#include "output/askexportmodel.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;

// "Выполнить экспорт отчета ?": the format, the pages, the target folder and
// name, and what to do with the finished file. It opens window-modal over
// the preview and returns at once; "Да" hands the work to the exporter of the
// tab, and `done` follows when that export is over ("Нет" at once).
class AskExportReport final : public QDialog
{
    Q_OBJECT

public:
    AskExportReport(const ExportRequest &request, ExportDone done, QWidget *parent = nullptr);
    ~AskExportReport() override;

    // The exporter "AskExportReport": the request's kind is the tab to show
    // (1 Word, 2 Writer, 3 XPS and PDF).
    static void start(const ExportRequest &request, ExportDone done);

    AskExportModel &model() { return m_model; }
    QTabBar *tabs() const { return m_tabs; }
    QRadioButton *formatButton(int position) const;
    QRadioButton *pageButton(int choice) const;
    QRadioButton *folderButton(int folder) const;
    QRadioButton *viewButton(int view) const;
    QSpinBox *firstPageField() const { return m_first; }
    QSpinBox *lastPageField() const { return m_last; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *chooseButton() const { return m_choose; }

    void accept() override;
    void reject() override;

    // The save dialog's choice, as if made in it.
    void fileChosen(const QString &fileName);

private:
    void showAll();
    void chooseFile();
    void finishWith(const ExportOutcome &outcome);

    AskExportModel m_model;
    ExportRequest m_request;
    ExportDone m_done;
    QTabBar *m_tabs = nullptr;
    QButtonGroup *m_formats = nullptr;
    QButtonGroup *m_pages = nullptr;
    QButtonGroup *m_folders = nullptr;
    QButtonGroup *m_views = nullptr;
    QSpinBox *m_first = nullptr;
    QSpinBox *m_last = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_choose = nullptr;
    bool m_updating = false;
};
