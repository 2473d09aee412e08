#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ListView;
class QLineEdit;

// The editors of a directory edited right in its list rows: one entry field
// over each edited column of the current row (or of a new row just below
// it). Enter asks to store the row, Up and Down to store it and go on in the
// row above or below, Esc drops the edit, Tab and Shift+Tab go from one
// edited column to the next. The window stores the row and ends the edit.
class InPlaceRowEdit final : public QObject
{
    Q_OBJECT

public:
    struct Column
    {
        int field = 0;          // the row source's field under the editor
        int maxLength = 0;      // characters the editor takes
        int background = -1;    // 0xBBGGRR
        bool required = false;  // an empty value keeps the edit open
        QString name;           // object name of the editor ("CHE:NAME")
    };

    InPlaceRowEdit(ListView *list, QList<Column> columns, QObject *parent = nullptr);
    ~InPlaceRowEdit() override;

    // Opens the editors with `values` (one per column), over the current row
    // or, for a new row, just below it; the focus goes to column `focus`.
    void start(const QStringList &values, bool newRow, int focus = 0);
    void stop();
    bool isEditing() const { return m_editing; }
    bool isNewRow() const { return m_newRow; }

    QStringList values() const;
    QLineEdit *editor(int column) const { return m_editors.value(column); }
    int focusedColumn() const;
    // The first required column left empty, or -1.
    int missingRequired() const;

Q_SIGNALS:
    // `move`: 0 Enter, -1 Up, +1 Down.
    void storeRequested(int move);
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    ListView *m_list = nullptr;
    QList<Column> m_columns;
    QList<QLineEdit *> m_editors;
    bool m_editing = false;
    bool m_newRow = false;
};
