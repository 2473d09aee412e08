#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "platform/daynumber.h"

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
struct SetUp;
class TableManagers;
class WindowProcedure;

// The commands of the document form for the purpose of payment and the
// budget indicators: purpose templates, the VAT line, clearing the purpose,
// the budget code look-up (with its rule on leaving field 104), the payment
// basis and type pop-ups and the tax period dialog. The form keeps its
// controls and hands them over; every command ends by showing the changed
// field and putting the focus on it. Keypad "+" in field 104 opens the code
// list, in field 107 the tax period dialog; the "+" is not typed.
//
// The purpose editor shows LF between lines; the purpose is worked and
// stored with CR LF (PurposeText::fromEditor / toEditor), at most 800
// characters of it: typing past them is cut at once, and the length shown
// beside the purpose counts the stored form (a line break counts two).
//
//   auto *commands = new VeskPurposeCommands(this, controls, {
//       [this] { return amountInKopecks(); }, [this] { return documentDate(); }, {}});
class VeskPurposeCommands final : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QPlainTextEdit *purpose = nullptr;   // LOC:REMARK
        QLabel *length = nullptr;            // LOC:CR (optional)
        QLineEdit *nds = nullptr;            // LOC:NDS, "20.00 %"
        QLineEdit *p104 = nullptr;           // budget classification code
        QLineEdit *p105 = nullptr;
        QLineEdit *p106 = nullptr;           // payment basis
        QLineEdit *p107 = nullptr;           // tax period indicator
        QLineEdit *p108 = nullptr;
        QLineEdit *p109 = nullptr;
        QLineEdit *p110 = nullptr;           // payment type
        // The buttons (optional; the commands are public slots too).
        QAbstractButton *callRemark = nullptr;   // ?CALLREMARK
        QAbstractButton *clearRemark = nullptr;  // ?CLEARREMARK
        QAbstractButton *plusNds = nullptr;      // ?PLUSNDS
        QAbstractButton *callLookup = nullptr;   // ?CALLLOOKUP:2
        QAbstractButton *b106 = nullptr;         // ?B106
        QAbstractButton *bnk = nullptr;          // ?BNK
        QAbstractButton *b110 = nullptr;         // ?B110
    };
    struct Document
    {
        std::function<qint64()> amount;         // VES:S1, kopecks
        std::function<DayNumber()> date;        // VES:DATEX
        // The setting variant; the form's own (CoreWindowResources) when empty.
        std::function<const SetUp &()> setUp;
    };
    // Shows a pop-up and returns the action chosen (null when closed).
    using MenuRunner = std::function<QAction *(QMenu &menu)>;

    VeskPurposeCommands(WindowProcedure *form, const Controls &controls, Document document);
    ~VeskPurposeCommands() override;

    // In view mode the commands do nothing and the buttons are disabled.
    void setViewOnly(bool viewOnly);
    bool isViewOnly() const { return m_viewOnly; }
    // While a picker or the tax period dialog is open.
    bool isPicking() const { return m_picking; }
    void setMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }

    // The VAT rate as the field shows it ("20.00 %") and back.
    static QString ndsText(double rate);
    static double ndsRate(const QString &text);

    void insertTemplate();
    void clearPurpose();
    void addVatLine();
    // ?CALLLOOKUP:2 and keypad "+" in field 104.
    void lookUpKbk();
    // Leaving field 104: a code not in the directory opens the list; true
    // when the code may stay as it is (blank and untouched, or found).
    bool acceptKbk();
    void pickBasis();
    void pickType();
    void askTaxPeriod();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectButtons();
    void pickKbk(const QString &code);
    void pickFromMenu(QLineEdit *field, bool basis);
    void setPurpose(const QString &stored);
    QString storedPurpose() const;
    void purposeChanged();
    void updateLength();
    const SetUp &setUp() const;
    TableManagers *tables() const;

    QPointer<WindowProcedure> m_form;
    Controls m_c;
    Document m_doc;
    MenuRunner m_menuRunner;
    bool m_viewOnly = false;
    bool m_picking = false;
};
