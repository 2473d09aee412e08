#pragma once

#include <QDialog>

class QSpinBox;

// "Переход на страницу": a page number from 1 to the page count.
class AskJumpToPage final : public QDialog
{
    Q_OBJECT

public:
    AskJumpToPage(int currentPage, int pageCount, QWidget *parent = nullptr);
    int page() const;
    QSpinBox *pageField() const { return m_page; }

private:
    QSpinBox *m_page = nullptr;
};
