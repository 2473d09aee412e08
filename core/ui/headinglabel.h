#pragma once

#include <QLabel>

// A heading in a bold face larger than the program's by `factor`. Its face
// is taken from the program font each time it shows, so the program's scale
// is applied once, never twice.
class HeadingLabel final : public QLabel
{
    Q_OBJECT

public:
    HeadingLabel(const QString &text, double factor, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyFace();

    double m_factor;
};
