/*
 * Stands in for the message-box handler while it lives, recording each request and replying from a
 * queue of scripted answers, first in, first out. A box without an answer, or an answer without a
 * box, fails the test. One mutex guards the queue, the requests and the default switch.
 */
#include "support/scriptedmessagebox.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

ScriptedMessageBox::ScriptedMessageBox() : m_previous(setMessageBoxHandler(this)) {}

ScriptedMessageBox::~ScriptedMessageBox()
{
    setMessageBoxHandler(m_previous);
    // Answers left over mean that an expected box was not shown.
    if (!m_answers.isEmpty())
        ADD_FAILURE() << m_answers.size() << " scripted message-box answer(s) were never taken";
}

ScriptedMessageBox &ScriptedMessageBox::answer(int answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.append(answer);
    return *this;
}

void ScriptedMessageBox::answerDefaultWhenEmpty(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_defaultWhenEmpty = on;
}

int ScriptedMessageBox::show(const MessageRequest &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // The default is returned either way, so the caller goes on even after the failure is
    // recorded.
    if (!m_defaultWhenEmpty)
        ADD_FAILURE() << "unexpected message box \"" << request.caption.toStdString() << "\": "
                      << request.text.toStdString();
    return request.effectiveDefault();
}

QList<MessageRequest> ScriptedMessageBox::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

qsizetype ScriptedMessageBox::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

MessageRequest ScriptedMessageBox::last() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.isEmpty() ? MessageRequest() : m_requests.constLast();
}

qsizetype ScriptedMessageBox::pendingAnswers() const
{
    QMutexLocker lock(&m_mutex);
    return m_answers.size();
}

// Also drops untaken answers, so the destructor will not report them.
void ScriptedMessageBox::clear()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_answers.clear();
}
