#pragma once

#include <QDialog>

class QSpinBox;

// "Изменить отображение на экране": pages side by side and one under
// another; OK is refused while the grid is larger than the report.
class AskPagesAcrossDown final : public QDialog
{
    Q_OBJECT

public:
    AskPagesAcrossDown(int across, int down, int pageCount, QWidget *parent = nullptr);
    int across() const;
    int down() const;
    QSpinBox *acrossField() const { return m_across; }
    QSpinBox *downField() const { return m_down; }

    void accept() override;

private:
    QSpinBox *m_across = nullptr;
    QSpinBox *m_down = nullptr;
    int m_pageCount = 0;
};
