#include "platform/ui/programicon.h"

#include <QFile>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace ProgramIcon {

QIcon named(const QString &designName)
{
    QString base = designName.trimmed();
    if (base.startsWith(u'~'))
        base.remove(0, 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0)
        base.truncate(dot);
    base = base.toLower();
    if (base.isEmpty())
        return {};
    static const QHash<QString, QString> theme{
        {u"cut"_s, u"edit-clear"_s},          {u"backspace"_s, u"edit-clear-rtl"_s},
        {u"ok"_s, u"dialog-ok"_s},            {u"cancel"_s, u"dialog-cancel"_s},
        {u"below"_s, u"go-down"_s},           {u"repeat"_s, u"view-refresh"_s},
        {u"check"_s, u"checkbox-checked"_s},  {u"uncheck"_s, u"checkbox"_s},
        {u"minus"_s, u"list-remove"_s},       {u"plus2"_s, u"list-add"_s},
        {u"exclude"_s, u"process-stop"_s},    {u"fix"_s, u"changes-prevent"_s},
        {u"flag1"_s, u"emblem-important"_s},  {u"flag2"_s, u"emblem-favorite"_s},
        {u"flag3"_s, u"emblem-default"_s},    {u"flag4"_s, u"emblem-ok-symbolic"_s},
        {u"calendar"_s, u"x-office-calendar"_s}, {u"period"_s, u"x-office-calendar"_s},
        {u"z_calcul"_s, u"accessories-calculator"_s}, {u"calc"_s, u"accessories-calculator"_s},
        {u"lock1"_s, u"changes-prevent"_s},   {u"select"_s, u"object-select"_s},
        {u"z_view1"_s, u"document-print-preview"_s}, {u"pen3"_s, u"document-edit"_s},
        {u"keyboard"_s, u"input-keyboard"_s}, {u"gotoweb"_s, u"web-browser"_s},
        {u"z_about"_s, u"help-about"_s},      {u"flag_r"_s, u"emblem-important"_s},
        {u"travel"_s, u"document-properties"_s},
        {u"openfold"_s, u"document-open"_s},  {u"z_view"_s, u"document-print-preview"_s},
        {u"z_excel"_s, u"x-office-spreadsheet"_s}, {u"z_ooc1"_s, u"x-office-spreadsheet"_s},
    };
    const QString own = u":/icons/"_s + base + u".svg"_s;
    QIcon fallback = QFile::exists(own) ? QIcon(own) : QIcon();
    const QString themed = theme.value(base);
    if (!themed.isEmpty())
        return QIcon::fromTheme(themed, fallback);
    return fallback;
}

} // namespace ProgramIcon
