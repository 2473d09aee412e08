#pragma once

#include <memory>

#include <QPointer>
#include <QString>

#include "core/exportprogress.h"

class QProgressDialog;
class QWidget;

// The progress window of an export or a print job: title, a status line, the
// page being made with its percentage, and "Отменить". The job may report
// from a worker thread; the window is updated on the GUI thread.
class ExportProgressDialog final : public ExportProgress
{
public:
    static std::shared_ptr<ExportProgressDialog> create(const QString &title, QWidget *parent = nullptr);
    ~ExportProgressDialog() override;

    void setTitle(const QString &title) override;
    void setStatus(const QString &text) override;
    void setPages(int done, int total) override;
    void finish() override;

    QProgressDialog *dialog() const;

private:
    ExportProgressDialog() = default;
    void post(std::function<void(QProgressDialog &)> change);
    void showText();

    QPointer<QProgressDialog> m_dialog;
    QString m_status;
    QString m_pageLine;
    int m_lastPercent = -1;
};
