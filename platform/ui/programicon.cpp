/*
 * Turns a design name into an icon in two steps: the name is reduced to a lower-case key with a
 * list of theme names, and those are tried against the current icon theme before a picture file is
 * used. A picture found in neither place comes back as a null icon. setUpTheme chooses the theme
 * these lookups search, so it affects only icons asked for after it.
 */
#include "platform/ui/programicon.h"

#include <QFile>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace ProgramIcon {

QIcon themed(const QStringList &themeNames, const QString &own)
{
    for (const QString &name : themeNames) {
        // Both forms of one name are tried before the next name: for backspace that is
        // edit-clear-rtl, edit-clear-rtl-symbolic, then edit-clear.
        for (const QString &candidate : {name, QString(name + u"-symbolic"_s)})
            if (QIcon::hasThemeIcon(candidate))
                return QIcon::fromTheme(candidate);
    }
    // The existence test keeps a path with no picture behind it from becoming an icon.
    if (!own.isEmpty() && QFile::exists(own))
        return QIcon(own);
    return {};
}

QIcon named(const QString &designName)
{
    // Trimmed first, so a blank before the tilde does not hide it. "~fix.ico" becomes "fix.ico",
    // then "fix", which gives the theme icon changes-prevent or else :/icons/fix.svg.
    QString base = designName.trimmed();
    if (base.startsWith(u'~'))
        base.remove(0, 1);
    // Only the last dot counts, so "a.b.ico" gives "a.b"; a dot in first place is kept, since
    // cutting there would leave nothing.
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0)
        base.truncate(dot);
    base = base.toLower();
    if (base.isEmpty())
        return {};
    // Standard pictures by their theme names, the first one the theme has.
    static const QHash<QString, QStringList> theme{
        {u"cut"_s, {u"edit-clear"_s}},
        {u"backspace"_s, {u"edit-clear-rtl"_s, u"edit-clear"_s}},
        {u"ok"_s, {u"dialog-ok"_s, u"object-select"_s}},
        {u"cancel"_s, {u"dialog-cancel"_s, u"window-close"_s, u"process-stop"_s}},
        {u"below"_s, {u"go-down"_s}},
        {u"above"_s, {u"go-up"_s}},
        {u"repeat"_s, {u"view-refresh"_s}},
        {u"z_refresh"_s, {u"view-refresh"_s}},
        {u"check"_s, {u"checkbox-checked"_s, u"object-select"_s}},
        {u"uncheck"_s, {u"checkbox"_s, u"edit-clear"_s}},
        {u"true"_s, {u"object-select"_s}},
        {u"false"_s, {u"process-stop"_s}},
        {u"minus"_s, {u"list-remove"_s}},
        {u"plus2"_s, {u"list-add"_s}},
        {u"add"_s, {u"list-add"_s, u"document-new"_s}},
        {u"insert"_s, {u"list-add"_s, u"document-new"_s}},
        {u"edit"_s, {u"document-edit"_s, u"document-properties"_s}},
        {u"change"_s, {u"document-edit"_s, u"document-properties"_s}},
        {u"delete"_s, {u"edit-delete"_s}},
        {u"copy"_s, {u"edit-copy"_s}},
        {u"exclude"_s, {u"process-stop"_s}},
        {u"fix"_s, {u"changes-prevent"_s}},
        {u"flag1"_s, {u"emblem-important"_s}},
        {u"flag2"_s, {u"emblem-favorite"_s}},
        {u"flag3"_s, {u"emblem-default"_s}},
        {u"flag4"_s, {u"emblem-ok"_s}},
        {u"calendar"_s, {u"x-office-calendar"_s}},
        {u"period"_s, {u"x-office-calendar"_s}},
        {u"z_calcul"_s, {u"accessories-calculator"_s}},
        {u"calc"_s, {u"accessories-calculator"_s}},
        {u"lock1"_s, {u"changes-prevent"_s}},
        {u"select"_s, {u"object-select"_s}},
        {u"z_smsel"_s, {u"object-select"_s}},
        {u"start"_s, {u"go-next"_s, u"media-playback-start"_s}},
        {u"z_view1"_s, {u"document-print-preview"_s}},
        {u"z_view"_s, {u"document-print-preview"_s, u"document-properties"_s}},
        {u"z_excel"_s, {u"x-office-spreadsheet"_s, u"document-save-as"_s}},
        {u"pen3"_s, {u"document-edit"_s, u"accessories-text-editor"_s}},
        {u"z_color"_s, {u"preferences-color"_s, u"applications-graphics"_s}},
        {u"keyboard"_s, {u"input-keyboard"_s}},
        {u"gotoweb"_s, {u"web-browser"_s}},
        {u"z_about"_s, {u"help-about"_s}},
        {u"flag_r"_s, {u"emblem-important"_s}},
        {u"travel"_s, {u"document-properties"_s}},
        {u"default"_s, {u"edit-undo"_s, u"document-revert"_s}},
        {u"print"_s, {u"document-print"_s}},
        {u"print32"_s, {u"document-print"_s}},
        {u"enterprise"_s, {u"go-home"_s, u"user-home"_s}},
        {u"client1"_s, {u"x-office-address-book"_s, u"avatar-default"_s}},
        {u"grclient"_s, {u"system-users"_s, u"folder"_s}},
        {u"openfold"_s, {u"document-open"_s, u"folder-open"_s}},
        {u"z_view"_s, {u"document-print-preview"_s, u"document-open"_s}},
        {u"z_excel"_s, {u"x-office-spreadsheet"_s}},
        {u"z_ooc1"_s, {u"x-office-spreadsheet"_s}},
    };
    // A name outside the table gives an empty list, so only the program's own picture is tried.
    return themed(theme.value(base), u":/icons/"_s + base + u".svg"_s);
}

void setUpTheme()
{
    // hicolor is the common fallback theme, so finding only that counts as having no theme.
    const QString name = QIcon::themeName();
    if (!name.isEmpty() && name != u"hicolor"_s)
        return;
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(u"/usr/share/icons"_s))
        paths.append(u"/usr/share/icons"_s);
    // The list starts from the existing paths, so folders Qt already searches keep their place in
    // front.
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(u"Adwaita"_s);
}

} // namespace ProgramIcon
