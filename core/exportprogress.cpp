/*
 * Supplies empty notification bodies, so an implementation overrides just what it displays.
 */
#include "core/exportprogress.h"

ExportProgress::~ExportProgress() = default;

void ExportProgress::setTitle(const QString &)
{
}

void ExportProgress::setStatus(const QString &)
{
}

void ExportProgress::setPages(int, int)
{
}

void ExportProgress::finish()
{
}
