#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class ReportPreviewModel;

// "Печать выбранных страниц": the pages to print and the odd and even
// choices. "Сброс" puts back the defaults; "Нет" leaves the model as it was.
class AskPagesToPrint final : public QDialog
{
    Q_OBJECT

public:
    AskPagesToPrint(ReportPreviewModel &model, QWidget *parent = nullptr);

    QLineEdit *pagesField() const { return m_pages; }
    QCheckBox *oddBox() const { return m_odd; }
    QCheckBox *evenBox() const { return m_even; }

    void accept() override;
    void done(int result) override;

private:
    void showValues();

    ReportPreviewModel &m_model;
    QLineEdit *m_pages = nullptr;
    QCheckBox *m_odd = nullptr;
    QCheckBox *m_even = nullptr;
    bool m_placed = false;
};
