/*
 * Shows compiled-in help pages in a window that is made on demand. The guarded pointer goes null
 * when the window is destroyed, so the next request builds a new one, while an open window is
 * reused and loads the other topic.
 */
#include "helpwindow.h"

#include <QApplication>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QPointer<HelpWindow> g_window;
}

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Closing destroys the window, which is what empties g_window; a merely hidden window would
    // stay the current one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Справка"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setSearchPaths({u":/help"_s});
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    resize(640, 480);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        m_topic = url.fileName();
        // A page without a title leaves the previous window title standing.
        if (!m_browser->documentTitle().isEmpty())
            setWindowTitle(u"Справка - "_s + m_browser->documentTitle());
    });
}

bool HelpWindow::topicExists(const QString &topic)
{
    return !topic.isEmpty() && QFile::exists(u":/help/"_s + topic);
}

HelpWindow *HelpWindow::current()
{
    return g_window.data();
}

HelpWindow *HelpWindow::showTopic(const QString &topic)
{
    if (!g_window)
        g_window = new HelpWindow(QApplication::activeWindow());
    g_window->open(topic);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window.data();
}

void HelpWindow::open(const QString &topic)
{
    // Stored here because setHtml() below emits no sourceChanged, so a missing topic would
    // otherwise leave the old name in m_topic.
    m_topic = topic;
    if (topicExists(topic)) {
        m_browser->setSource(QUrl(u"qrc:/help/"_s + topic));
    } else {
        m_browser->setHtml(u"<p>Раздел справки «%1» не найден.</p>"_s.arg(topic.toHtmlEscaped()));
    }
}
