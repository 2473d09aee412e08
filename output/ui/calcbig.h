#pragma once

#include <QHash>

#include "output/calcbigengine.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The big-button calculator "CalcBig": worked by mouse, touch or keyboard,
// it answers its caller with the value (a double) when it closes: the total
// after OK (response 1), the initial value otherwise (response 2).
//
// Text parameters: window title, goods text, goods caption, result caption
// ("Сумма" when blank), initial value, pack size, start on packs ("1").
//
//   callProcedure(u"CalcBig"_s, Request::None, {}, [](const ProcedureResult &r) {
//       double v = std::any_cast<double>(r.value); ... },
//       {QString(), QString(), QString(), u"Высота"_s, QString::number(9)});
class CalcBig final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit CalcBig(const ProcedureCall &call, QWidget *parent = nullptr);
    ~CalcBig() override;

    const CalcBigEngine &engine() const { return m_engine; }
    // Presses a key as its button does.
    void press(const QString &key);
    // The text shown in a field (hidden characters in password display).
    QString shownText(int field) const;

protected:
    bool setUp() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void show3();
    void close3();

    CalcBigEngine m_engine;
    bool m_password = false;
    bool m_answered = false;
    QLineEdit *m_fields[3] = {nullptr, nullptr, nullptr};
    QRadioButton *m_radios[3] = {nullptr, nullptr, nullptr};
    QHash<QString, QPushButton *> m_buttons;
};
