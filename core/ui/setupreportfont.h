/*
 * A settings window that pairs a line edit for the typeface name with a colour number and three
 * sample labels; callers reach the field, the colour and the samples through small accessors.
 */
#pragma once

#include "platform/ui/windowprocedure.h"

class QLabel;
class QLineEdit;

// "Изменить шрифт по умолчанию для отчетов ?": the typeface and colour every
// report starts from.
class SetupReportFont final : public WindowProcedure
{
    Q_OBJECT

public:
    static constexpr char ProcedureName[] = "SetupReportFont";

    explicit SetupReportFont(const ProcedureCall &call, QWidget *parent = nullptr);

    QLineEdit *fontField() const { return m_name; }
    qint32 fontColor() const { return m_color; }
    void setFontColor(qint32 color);
    // i must be 0, 1 or 2, as it indexes m_samples directly.
    QLabel *sample(int i) const { return m_samples[i]; }
    void restoreDefault();
    void save();

protected:
    bool setUp() override;
    void tearDown() override;

private:
    void showSamples();
    void chooseFont();

    QLineEdit *m_name = nullptr;
    QLabel *m_samples[3] = {};
    qint32 m_color = 0;
};
