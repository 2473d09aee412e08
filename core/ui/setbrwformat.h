#pragma once

#include <memory>

#include "core/brwformateditor.h"
#include "platform/ui/windowprocedure.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class ListSearchField;

// The list layout editor "SetBrwFormat", opened by a right click on a list's
// headers with the list's BrwGroup (a BrwGroup * as the payload). Every
// change shows at once in the list behind it; "Да" keeps them, "Нет" or Esc
// puts the list back. It uses "AskColor" for colours and "CalcBig" as a
// number pad.
class SetBrwFormat final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit SetBrwFormat(const ProcedureCall &call, QWidget *parent = nullptr);
    ~SetBrwFormat() override;

    BrwFormatEditor *editor() const { return m_editor.get(); }
    QTableWidget *columnsList() const { return m_columns; }
    QPushButton *control(const QString &name) const;
    QCheckBox *lookSwitch() const { return m_fsetup; }
    QSpinBox *spin(const QString &name) const;
    // The row of the editor the columns list stands on, -1 none.
    int currentRow() const;
    void setCurrentRow(int row);

    // "Да" and "Нет".
    void acceptChanges();
    void rejectChanges();

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showRows(int keepRow);
    void showLook();
    void lookEdited();
    void askColor(int which);
    void askCalculator(const QString &caption, QSpinBox *spin, int lo, int hi, int def);
    void headerColor();
    void editWidth();
    void act(const std::function<bool(int)> &change);
    bool columnKey(QKeyEvent *event);

    std::unique_ptr<BrwFormatEditor> m_editor;
    bool m_decided = false;
    bool m_showingLook = false;
    QTableWidget *m_columns = nullptr;
    ListSearchField *m_search = nullptr;
    QComboBox *m_view = nullptr;
    QCheckBox *m_fsetup = nullptr;
    QSpinBox *m_hline = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QSpinBox *m_grid = nullptr;
    QSpinBox *m_bar = nullptr;
    QSpinBox *m_wheel = nullptr;
    QFrame *m_gridBox = nullptr;
    QFrame *m_barBox = nullptr;
    QRadioButton *m_fonts[5] = {};
    QList<QPushButton *> m_controls;
    QList<QWidget *> m_lookControls;
};
