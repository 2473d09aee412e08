#pragma once

#include <QList>
#include <QMutex>

#include "platform/messagebox.h"

// Answers message boxes in tests. It installs itself for its lifetime and
// puts the previous handler back when destroyed. Every box is recorded; each
// takes the next scripted answer. A box with no answer left fails the test
// (and takes the default) unless answerDefaultWhenEmpty() is set; scripted
// answers that no box took fail the test at destruction.
class ScriptedMessageBox final : public MessageBoxHandler
{
public:
    ScriptedMessageBox();
    ~ScriptedMessageBox() override;
    ScriptedMessageBox(const ScriptedMessageBox &) = delete;
    ScriptedMessageBox &operator=(const ScriptedMessageBox &) = delete;

    // Queues the answer of the next box (MessageAnswer::Yes, a button number, ...).
    ScriptedMessageBox &answer(int answer);
    void answerDefaultWhenEmpty(bool on = true);

    int show(const MessageRequest &request) override;

    QList<MessageRequest> requests() const;
    qsizetype count() const;
    // The last box shown; an empty request when none was.
    MessageRequest last() const;
    qsizetype pendingAnswers() const;
    void clear();

private:
    mutable QMutex m_mutex;
    MessageBoxHandler *m_previous = nullptr;
    QList<MessageRequest> m_requests;
    QList<int> m_answers;
    bool m_defaultWhenEmpty = false;
};
