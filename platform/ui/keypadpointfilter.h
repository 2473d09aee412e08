#pragma once

#include <QObject>

class QWidget;

// Makes the keypad's decimal key type "." in a date or amount editor,
// whatever the keyboard layout gives for it (the Russian layout gives ",").
// An editor installs it on itself:
//
//   KeypadPointFilter::install(dateEdit);
//
// Other keys, and the main keyboard's comma, are left alone.
class KeypadPointFilter final : public QObject
{
    Q_OBJECT

public:
    explicit KeypadPointFilter(QObject *parent = nullptr);

    // Installs one filter owned by `editor` (a second call does nothing).
    static KeypadPointFilter *install(QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
