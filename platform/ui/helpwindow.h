#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QTextBrowser;

// The help window: one for the program, showing the HTML topics compiled in
// under ":/help/" (resources/help). Links between topics are followed.
class HelpWindow final : public QWidget
{
    Q_OBJECT

public:
    // Shows the topic ("BrowseVesk.htm") in the program's help window,
    // creating it on first use, and brings the window forward.
    static HelpWindow *showTopic(const QString &topic);
    // The open help window, if any.
    static HelpWindow *current();
    static bool topicExists(const QString &topic);

    QString topic() const { return m_topic; }
    QTextBrowser *browser() const { return m_browser; }

private:
    explicit HelpWindow(QWidget *parent = nullptr);
    void open(const QString &topic);

    QTextBrowser *m_browser = nullptr;
    QString m_topic;
};
