/*
 * Shows a request as a modal QMessageBox and turns the pressed button into an answer counted from
 * 1. The buttons are added in caption order and kept in a list, so the answer, the default button
 * and the escape button all go by place in that list. A box that ends without one of them gives
 * MessageAnswer::None. With no application object, or on another thread, the text goes to stderr
 * and the default is returned at once.
 */
#include "platform/ui/widgetmessagebox.h"

#include <cstdio>

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QThread>

#include "platform/ui/contentfit.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int WidgetMessageBox::show(const MessageRequest &request)
{
    // qApp is null until the application is made, so it is tested before its thread is asked for.
    // Widgets may be used on that thread only.
    if (!qApp || QThread::currentThread() != qApp->thread()) {
        const QString line = u"[message box off the GUI thread] "_s + request.caption + u": "_s + request.text + u'\n';
        std::fputs(line.toUtf8().constData(), stderr);
        return request.effectiveDefault();
    }

    // exec() runs a nested event loop in which the parent window may be destroyed and take the box
    // with it. The QPointer then turns null, which is tested before the box is touched again.
    QPointer<QMessageBox> box = new QMessageBox(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowTitle(request.caption);
    // File names and values may hold "<": never read the text as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.displayText());
    box->setIcon(iconOf(request.icon));
    if (request.fixedPitch) {
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s))
            label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }

    const QStringList captions = request.buttonCaptions();
    QList<QPushButton *> buttons;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (request.buttons == MessageButtons::YesNo)
            role = i == 0 ? QMessageBox::YesRole : QMessageBox::NoRole;
        // The box may arrange its buttons by role, differently on each platform. This list keeps
        // the caption order, so the answer does not depend on the arrangement.
        buttons.append(box->addButton(captions.at(i), role));
    }
    // The default counts from 1 and the list from 0: default 2 picks buttons.at(1). The value must
    // lie between 1 and the number of captions.
    box->setDefaultButton(buttons.at(request.effectiveDefault() - 1));
    // A short text under a long caption: the box keeps the caption whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(ContentFit::captionWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    // Escape and the close button mean "No" for a question and the only
    // button of a single-button box; a box of several own buttons needs a
    // choice.
    if (request.buttons == MessageButtons::YesNo)
        box->setEscapeButton(buttons.at(MessageAnswer::No - 1));
    else if (buttons.size() == 1)
        box->setEscapeButton(buttons.first());

    box->exec();
    if (!box)
        return MessageAnswer::None;
    // A null or unlisted button gives -1 and so None; the first button gives 0 and so answer 1.
    const qsizetype pressed = buttons.indexOf(qobject_cast<QPushButton *>(box->clickedButton()));
    delete box;
    return pressed >= 0 ? int(pressed) + 1 : MessageAnswer::None;
}

void installWidgetMessageBox()
{
    // The static object lives until the process ends, so the registered pointer stays valid, and a
    // second call registers the same object.
    static WidgetMessageBox handler;
    setMessageBoxHandler(&handler);
}
