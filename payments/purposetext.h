#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QtGlobal>

#include "payments/filltemplate.h"

struct Remark;
struct SetUp;

// The commands of the document form that change the purpose of payment, as
// texts in, texts out. The purpose is worked in its stored form: lines end in
// CR LF and it holds at most 800 characters.
namespace PurposeText {

constexpr int Width = 800;
constexpr int VatLineWidth = 60;

// The taxes of a setting variant, for FillTemplate.
TemplateTaxes taxesOf(const SetUp &setUp);

// `addition` (without trailing blanks) after `purpose` (without trailing
// blanks), with CR LF between them unless the purpose is empty or already
// ends with a line break; cut to 800 characters.
QString append(const QString &purpose, const QString &addition);

// The purpose after the template is chosen: its text in place of the purpose
// when its insertion mode is "Заменить", else appended; then, when the
// template asks for it, its tax placeholders filled for `amount` (kopecks).
QString applyTemplate(const QString &purpose, const Remark &tpl, qint64 amount, const TemplateTaxes &taxes);

// The VAT line for an amount (kopecks) at `rate` per cent, taken as
// included in the amount, with the amount printed in style `formats`
// (SET:FORMATS). A rate above 100 is the computed rate (rate − 100) / rate.
// nullopt when the amount is not above 0 (there is nothing to compute).
std::optional<QString> vatLine(qint64 amount, double rate, quint8 formats);
// The VAT amount that line names.
qint64 vatAmount(qint64 amount, double rate);

// The purpose as an editor shows it (LF between lines) and back.
QString toEditor(const QString &stored);
QString fromEditor(const QString &shown);

// A stored purpose cut to 800 characters; a cut that would leave half of a
// CR LF drops the CR too, so the text never ends in a broken line break.
QString cutToWidth(const QString &stored);
// The editor's text cut so that its stored form holds 800 characters: a
// line break counts two, as it is stored.
QString fitEditor(const QString &shown);
// The length of the purpose without trailing blanks, counted on its stored
// form (what the form shows beside the purpose).
qsizetype storedLength(const QString &shown);

// The items of the payment basis (field 106) and payment type (field 110)
// pop-ups: the caption, the value it sets, and whether a separator comes
// before it.
struct Choice
{
    QString caption;
    QString value;
    bool separatorBefore = false;
};
const QList<Choice> &basisChoices();
const QList<Choice> &typeChoices();

} // namespace PurposeText
