#pragma once

#include <QString>
#include <QStringView>

// The purpose of payment and the seven budget indicators, packed at fixed
// character positions into the 1000 characters of VES:REMARK_1:
//
//   1-800 purpose (REMARK)       801-840 KBK (P104)        841-880 OKTMO (P105)
//   881-890 basis (P106)         891-910 tax period (P107) 911-940 basis document number (P108)
//   941-960 basis document date (P109)                     961-970 payment type (P110)
//   971-1000 reserved: kept as they stand in the stored block.
//
// Every reader and writer of documents goes through these positions.
struct PurposeBlock
{
    static constexpr int Length = 1000;
    static constexpr int PurposeWidth = 800;
    static constexpr int P104Width = 40;
    static constexpr int P105Width = 40;
    static constexpr int P106Width = 10;
    static constexpr int P107Width = 20;
    static constexpr int P108Width = 30;
    static constexpr int P109Width = 20;
    static constexpr int P110Width = 10;
    // 0-based offsets of the budget indicators and of the reserved tail.
    static constexpr int BudgetFrom = 800;
    static constexpr int ReservedFrom = 970;

    QString REMARK;
    QString P104;
    QString P105;
    QString P106;
    QString P107;
    QString P108;
    QString P109;
    QString P110;

    // Each slot copied into its field unchanged, trailing blanks included, so
    // every field has its slot's width. A shorter block reads as padded with
    // blanks, a longer one as cut to 1000 characters.
    static PurposeBlock split(QStringView remark1);

    // The fields written into their slots, each padded with blanks or cut to
    // its width; positions 971-1000 are taken from `stored` (the block as it
    // was read). Always 1000 characters.
    QString join(QStringView stored = {}) const;

    // A budget payment is one whose budget indicators are not all blank.
    bool isBudgetPayment() const;
    // The same test on a stored block: positions 801-970 not all blank.
    static bool isBudgetPayment(QStringView remark1);
};
