#pragma once

#include <QLineEdit>

class QAction;

// The search field of lists: up to 80 characters, "ПОИСК" while empty,
// Ctrl+F in the window puts the focus on it and Ctrl+E clears it. Accepting
// the text (Enter or leaving the field) gives the mask "*" + the upper-cased
// text + "*", in which "*" and "?" are wildcards; an empty text clears the
// mask. The clear button shows only while a mask is set. The mask is matched
// by the list in C++ (FieldText::wildcardMatch), never given to SQL.
class ListSearchField final : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 80;

    // `window` receives the Ctrl+F and Ctrl+E shortcuts (the field's own
    // window when null).
    explicit ListSearchField(QWidget *parent = nullptr, QWidget *window = nullptr);

    const QString &mask() const { return m_mask; }
    // Takes the typed text as the search (as Enter does).
    void accept();
    // Empties the field and the mask.
    void clearSearch();

Q_SIGNALS:
    void maskChanged(const QString &mask);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setMask(const QString &mask);
    void updateLook();

    QString m_mask;
    QAction *m_clear = nullptr;
};
