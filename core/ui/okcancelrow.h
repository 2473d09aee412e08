#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// The row that ends the program's small dialogs: "Да" (the default button)
// and "Нет" with their pictures, pushed to the right.
struct OkCancelRow
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

OkCancelRow addOkCancelRow(QBoxLayout *layout, QWidget *parent, const QString &okTip = QStringLiteral("Выполнить операцию"),
                           const QString &cancelTip = QStringLiteral("Отказаться от выполнения операции"));
