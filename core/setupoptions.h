#pragma once

#include <array>

#include <QString>
#include <QtGlobal>

// The ten one-digit option flags of a setting variant (SET:SOTA), by
// position 1 to 10: 3 office suite, 7 report line width, 8 big calculator
// and calendar, 9 text printed without a second signature; the others are
// kept as they were read. A blank or any other non-digit reads as 0.
//
// The flags are always written as ten digits, so the stored text (and the
// export of a variant, which copies it) carries every option.
class SetupOptions
{
public:
    static constexpr int Count = 10;

    static constexpr int OfficeSuite = 3;
    static constexpr int LineWidth = 7;
    static constexpr int BigCalendar = 8;
    static constexpr int SecondSignature = 9;

    SetupOptions() = default;
    static SetupOptions read(const QString &sota);
    // The digit at one position of a stored text (1-based).
    static int digit(const QString &sota, int position);

    int at(int position) const;
    void set(int position, int value);
    // The ten digits.
    QString text() const;

private:
    std::array<quint8, Count> m_digits{};
};
