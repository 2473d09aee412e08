#pragma once

#include <array>

#include <QString>
#include <QtGlobal>

// One tax of the setting variant (SET:NAME_NALOG_n, SET:PROCENT_NALOG_n,
// SET:NALOG_VID_n).
struct TemplateTax
{
    QString name;      // trailing blanks are dropped when it is written
    double rate = 0.0; // per cent; above 100 it stands for (rate - 100) / rate
    quint8 kind = 0;   // non-zero: the tax is included in the amount; 0: added on top
};

using TemplateTaxes = std::array<TemplateTax, 3>;

// Fills the tax placeholders of a purpose text:
//   "$Имя_налога_N_12345$" the name of tax N,
//   "$Проц_N$"             its rate ("   20.00 %", or "20 / 120" above 100),
//   "$Сумма_N_12345$"      its amount computed from `amount` (kopecks), "200,00".
// The text is worked in a buffer of 1000 characters; the result comes back
// without leading and trailing blanks.
QString FillTemplate(const QString &text, qint64 amount, const TemplateTaxes &taxes);
